// A build without the logging library (no log4cxx for mingw yet): the
// stand-in. Once kl_log_binding is built as KestovaLog.dll, this is where
// the launcher loads it, by its full path in the executable's folder, and
// takes the table from its one export (KestovaLogGetBinding); UsableLogBinding
// then refuses a module of an older build.
#include "logging/LogBinding.h"

const KestovaLogBinding* LoadLogBinding()
{
    return &StandInLogBinding();
}
