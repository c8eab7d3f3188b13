// Whether the windows a Windows test makes the system show (the fatal-error
// box) can be shown. Under Wine they are X windows: with no X server
// reachable the box never appears, and such a test says it was skipped
// rather than fail. (The POSIX layer's box is a line on standard error: no
// display there.)
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Why no display is reachable, as a test skipped for it says it ("no
// display: " and the words of the Unix side's X client
// (xdpyinfo, as scripts/install-deps.sh installs it, connecting as Wine's
// X11 driver does: through DISPLAY and XAUTHORITY)); nothing when one is, on
// Windows itself and natively, and where the question cannot be put (the
// tool missing): there the test runs and shows what happens.
std::optional<std::string> WhyNoDisplay();

} // namespace testsupport
