// A build without the logging library: the stand-in.
#include "logging/LogBinding.h"

const KestovaLogBinding* LoadLogBinding()
{
    return &StandInLogBinding();
}
