// The component's own work inside Run, one per build of the test component:
// what it reports is added to Run's report (UTF-8 lines, each ending in LF).
#pragma once

#include <string>

std::string ComponentWork();
