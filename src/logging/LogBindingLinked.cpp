// The binding linked into the program (kl_log_binding): the table comes
// from the linked function, nothing is loaded.
#include "logging/LogBinding.h"

const KestovaLogBinding* LoadLogBinding()
{
    return KestovaLogGetBinding();
}
