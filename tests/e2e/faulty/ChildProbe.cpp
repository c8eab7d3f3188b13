// A component named like the host's whose class-object entry starts a
// program of its own, as a host component may, and then gives no class. The
// program sends itself SIGXFSZ: it writes "survived" into the file that
// KESTOVA_APPRUN_OUTPUT names only when the signal is ignored there, which
// is what the launcher's parent chose for the launcher and its children.
#include <cstdlib>

#include "launcher/AppRun.h"

extern "C" platform::HRESULT KL_COM_CALL DllGetClassObject(const platform::GUID&, const platform::GUID&,
                                                          void** out)
{
    *out = nullptr;
    std::system("kill -s XFSZ $$ && echo survived > \"$KESTOVA_APPRUN_OUTPUT\"");
    return platform::kCLASS_E_CLASSNOTAVAILABLE;
}
