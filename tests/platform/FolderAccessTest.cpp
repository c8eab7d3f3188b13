// Who else may change a Windows folder, judged from its security
// descriptor: a table of the folders a start walks through on Windows,
// written as SDDL, judged on every target; under Windows (Wine) each is also
// made by the system's own converter and read back as the judged walk reads
// a folder's descriptor.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/FolderAccess.h"
#include "platform/Sddl.h"

#if defined(_WIN32)
#include <windows.h>

#include <sddl.h>

#include "platform/Utf.h"
#include "platform/win32/FolderSecurity.h"
#endif

namespace {

using platform::OthersMay;

constexpr char kUser[] = "S-1-5-21-1004336348-1177238915-682003330-1001";
// Wine's account for the Unix user it runs as.
constexpr char kWineUser[] = "S-1-5-21-0-0-0-1000";

struct FolderCase {
    const char* what;
    std::string sddl;
    OthersMay others;
    const char* user = kUser;
};

void PrintTo(const FolderCase& row, std::ostream* out)
{
    *out << row.what;
}

const std::string U = kUser;
const std::string TI = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

const FolderCase kFolders[] = {
    // Windows' own folders on the way to the user's Documents.
    {"a drive's root, where Authenticated Users may create folders",
     "O:" + TI + "G:" + TI +
         "D:PAI(A;;FA;;;BA)(A;OICIIO;GA;;;BA)(A;;FA;;;SY)(A;OICIIO;GA;;;SY)(A;OICI;0x1200a9;;;BU)"
         "(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)",
     OthersMay::Add},
    {"C:\\Users",
     "O:SYG:SYD:PAI(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;BU)(A;OICIIO;GXGR;;;BU)(A;;FA;;;SY)(A;OICIIO;GA;;;SY)"
     "(A;;FA;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;WD)(A;OICIIO;GXGR;;;WD)",
     OthersMay::Nothing},
    {"the user's profile folder", "O:SYG:SYD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + U + ")",
     OthersMay::Nothing},
    {"the user's Documents folder",
     "O:" + U + "G:" + U + "D:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;FA;;;" + U + ")", OthersMay::Nothing},
    {"C:\\Windows, TrustedInstaller's",
     "O:" + TI + "G:" + TI + "D:PAI(A;OICIIO;GA;;;CO)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;BA)"
         "(A;;0x1301bf;;;BA)(A;OICIIO;GXGR;;;BU)(A;;0x1200a9;;;BU)(A;CIIO;GA;;;" + TI + ")(A;;FA;;;" + TI +
         ")(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)",
     OthersMay::Nothing},
    // Without a Documents folder the log folder lies below a drive's root:
    // one made there with the rules the root hands down lets every user
    // change it; the folders this program makes get rules of their own.
    {"a folder made at a drive's root with the rules it hands down",
     "O:" + U + "G:" + U + "D:AI(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)(A;ID;FA;;;SY)(A;OICIIOID;GA;;;SY)"
         "(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)",
     OthersMay::Change},
    {"a folder this program makes", "O:" + U + "G:" + U + "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + U + ")",
     OthersMay::Nothing},
    // A Documents folder redirected to a file server: the share's root lets
    // every user add a folder of their own, and the user's is theirs alone.
    {"the root of a share for redirected folders",
     "O:BAG:DUD:PAI(A;;0x1000a5;;;AU)(A;OICIIO;FA;;;CO)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", OthersMay::Add},
    {"a Documents folder redirected to that share", "O:" + U + "G:DUD:AI(A;OICIID;FA;;;" + U + ")(A;OICIID;FA;;;SY)",
     OthersMay::Nothing},
    {"a redirected Documents folder on a share that gives Everyone full control",
     "O:" + U + "G:DUD:AI(A;OICIID;FA;;;WD)(A;OICIID;FA;;;" + U + ")", OthersMay::Change},
    // What others may do, right by right.
    {"Users may write (add files, delete none)", "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;GW;;;BU)",
     OthersMay::Add},
    {"Users may change the rules", "O:BAD:(A;;FA;;;BA)(A;;0x1200a9;;;BU)(A;;WD;;;BU)", OthersMay::Change},
    {"Users may take ownership", "O:BAD:(A;;FA;;;BA)(A;;WO;;;BU)", OthersMay::Change},
    {"Everyone may delete the folder itself", "O:" + U + "D:(A;;FA;;;" + U + ")(A;;SD;;;WD)", OthersMay::Change},
    {"Everyone may delete entries", "O:" + U + "D:(A;;FA;;;" + U + ")(A;;DT;;;WD)", OthersMay::Change},
    {"a group the user is in may modify",
     "O:" + U + "D:(A;;FA;;;" + U + ")(A;OICI;0x1301bf;;;S-1-5-21-1004336348-1177238915-682003330-1105)",
     OthersMay::Change},
    {"an account of the machine named by its alias", "O:" + U + "D:(A;;FA;;;" + U + ")(A;;FA;;;LA)",
     OthersMay::Change},
    {"an object entry letting Everyone delete entries",
     "O:" + U + "D:(A;;FA;;;" + U + ")(OA;;DT;bf967aba-0de6-11d0-a285-00aa003049e2;;WD)", OthersMay::Change},
    {"a conditional entry letting Everyone write",
     "O:" + U + "D:(A;;FA;;;" + U + ")(XA;;FW;;;WD;(@User.Project Any_of \"x)y\"))", OthersMay::Add},
    {"a deny entry for Everyone and the user alone allowed",
     "O:" + U + "D:(D;;FW;;;WD)(A;OICI;FA;;;" + U + ")(A;;FA;;;SY)", OthersMay::Nothing},
    {"Everyone full control for what is made below only", "O:" + U + "D:(A;OICIIO;FA;;;WD)(A;;FA;;;" + U + ")",
     OthersMay::Nothing},
    {"the creator and the owner standing for the user", "O:" + U + "D:(A;;FA;;;CO)(A;;FA;;;OW)(A;;FA;;;" + U + ")",
     OthersMay::Nothing},
    {"owned by another account", "O:S-1-5-21-1004336348-1177238915-682003330-1002D:(A;;FA;;;" + U + ")",
     OthersMay::Change},
    {"no access list at all", "O:" + U + "D:NO_ACCESS_CONTROL", OthersMay::Change},
    {"an empty access list", "O:" + U + "D:", OthersMay::Nothing},
    // Wine makes a descriptor up from the Unix owner and mode: the owner's
    // account or Anonymous, Everyone reading or writing by the others'
    // bits. It cannot show a folder others may only add to: a sticky folder
    // everyone may write reads as one everyone may change.
    {"Wine: the user's folder, 0755",
     "O:S-1-5-21-0-0-0-1000D:(A;OICI;FA;;;SY)(A;OICI;FA;;;S-1-5-21-0-0-0-1000)(A;OICI;0x1200a9;;;WD)",
     OthersMay::Nothing, kWineUser},
    {"Wine: the user's folder everyone may write, 0777 or 1777",
     "O:S-1-5-21-0-0-0-1000D:(A;OICI;FA;;;SY)(A;OICI;FA;;;S-1-5-21-0-0-0-1000)(A;OICI;0x1301ff;;;WD)",
     OthersMay::Change, kWineUser},
    {"Wine: another Unix account's folder", "O:AND:(A;OICI;FA;;;SY)(A;OICI;FA;;;AN)(A;OICI;0x1200a9;;;WD)",
     OthersMay::Change, kWineUser},
};

class Folder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(Folder, IsJudgedByWhatOtherAccountsMayDo)
{
    const std::optional<platform::SecurityFacts> facts = platform::ParseSddl(GetParam().sddl);
    ASSERT_TRUE(facts) << GetParam().sddl;
    const platform::FolderJudgement judged = platform::JudgeFolderAccess(*facts, GetParam().user);
    EXPECT_EQ(judged.others, GetParam().others) << judged.why;
    EXPECT_EQ(judged.why.empty(), judged.others == OthersMay::Nothing) << judged.why;
}

#if defined(_WIN32)
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The system's converter and the walk's reading of a binary descriptor
// give the facts the parser gives.
TEST_P(Folder, ReadsTheSameFromTheSystemsBinaryForm)
{
    const std::wstring text = platform::Utf8ToUtf16<wchar_t>(GetParam().sddl);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        GTEST_SKIP() << "this system's converter does not take it (error " << GetLastError() << ")";
    const std::optional<platform::SecurityFacts> read = platform::win32::FactsOfDescriptor(descriptor);
    LocalFree(descriptor);
    const std::optional<platform::SecurityFacts> parsed = platform::ParseSddl(GetParam().sddl);
    ASSERT_TRUE(read);
    ASSERT_TRUE(parsed);
    if (UnderWine() && !parsed->hasAccessList && read->hasAccessList)
        GTEST_SKIP() << "Wine's converter makes an empty list (which lets nobody in) of no list at all";
    EXPECT_EQ(platform::JudgeFolderAccess(*read, GetParam().user).others, GetParam().others);
    EXPECT_EQ(read->hasAccessList, parsed->hasAccessList);
    ASSERT_EQ(read->rules.size(), parsed->rules.size());
    for (std::size_t i = 0; i < read->rules.size(); ++i) {
        EXPECT_EQ(read->rules[i].kind, parsed->rules[i].kind) << i;
        EXPECT_EQ(read->rules[i].mask, parsed->rules[i].mask) << i;
        EXPECT_EQ(read->rules[i].flags, parsed->rules[i].flags) << i;
        // An alias of a machine's or domain's account the parser cannot
        // resolve: the system names the account.
        if (parsed->rules[i].account.rfind("S-", 0) == 0)
            EXPECT_EQ(read->rules[i].account, parsed->rules[i].account) << i;
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Rows, Folder, ::testing::ValuesIn(kFolders));

TEST(Sddl, TextThatIsNoDescriptorIsNotRead)
{
    for (const char* text : {"", "garbage", "D:(A;;FA;;;WD", "D:(A;;QQ;;;WD)", "D:(A;;FA;;)", "D:(A;XY;FA;;;WD)",
                             "D:A;;FA;;;WD)"})
        EXPECT_FALSE(platform::ParseSddl(text)) << text;
}

} // namespace
