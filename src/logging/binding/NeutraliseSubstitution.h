// Substitution that would not end, neutralised value by value in a
// configuration someone else wrote, before the library reads it.
#pragma once

#include <cstddef>

#include <log4cxx/helpers/properties.h>

namespace binding {

// Each value whose "${...}" substitution would not end, would nest past the
// depth bound or would outgrow the work bound (logging/SubstitutionCost.h)
// is handed over with its references made literal; every other value goes
// as written. Gives how many were made literal.
std::size_t NeutraliseEndlessSubstitution(log4cxx::helpers::Properties& properties);

} // namespace binding
