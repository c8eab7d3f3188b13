// The bare hand-off after the one lookup every start makes before it: the
// user's Documents folder, through the same call the launcher uses (under
// Wine it loads shell32 and its company). What the launcher does beyond
// these two is its own cost.
#include "fs/FileSystem.h"
#include "launcher/RunApplication.h"
#include "platform/Com.h"
#include "platform/Path.h"
#include "platform/Process.h"

int main()
{
    char documents[platform::kMAX_PATH] = {};
    GetDocumentsFolder(documents);
    if (platform::CoInitialize() < 0)
        return 1;
    const int result = RunApplication(platform::GetCommandLineA(), platform::kSW_SHOWDEFAULT);
    platform::CoUninitialize();
    return result;
}
