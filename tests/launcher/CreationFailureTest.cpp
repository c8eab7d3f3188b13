// The text a failed creation leaves in the trace and the log: the code,
// what it means, and the library only when there is one to name.
#include <gtest/gtest.h>

#include "launcher/CreationFailure.h"
#include "platform/ErrorCodes.h"

namespace {

TEST(CreationFailure, NamesTheLibraryOnlyWhenThereIsOne)
{
    const struct {
        platform::HRESULT result;
        std::string library;
        std::string text;
    } cases[] = {
        {platform::kHRESULT_MOD_NOT_FOUND, "/opt/k/AppRun.so",
         "AppRun could not be created: 0x8007007E (component library not found beside the executable); "
         "library: /opt/k/AppRun.so"},
        // No folder to name it in (a start from a deleted executable, say).
        {platform::kHRESULT_MOD_NOT_FOUND, "",
         "AppRun could not be created: 0x8007007E (component library not found beside the executable)"},
        {platform::kREGDB_E_CLASSNOTREG, "",
         "AppRun could not be created: 0x80040154 (class not declared in the executable's manifest (or the "
         "manifest's dependent assembly is missing))"},
        {static_cast<platform::HRESULT>(0x80004005u), "",
         "AppRun could not be created: 0x80004005 (the component's class factory or the system refused the "
         "creation)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreationFailureText(c.result, c.library), c.text);
}

} // namespace
