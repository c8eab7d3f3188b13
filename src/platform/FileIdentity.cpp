#include "platform/FileIdentity.h"

namespace platform {

std::string DescribeStanding(const FileCheck& check)
{
    const char* what = "";
    switch (check.standing) {
    case FileStanding::PlainFile: what = "a plain file"; break;
    case FileStanding::Absent: what = "missing"; break;
    case FileStanding::DanglingLink: what = "a link to nothing"; break;
    case FileStanding::PermissionDenied: what = "permission denied"; break;
    case FileStanding::ReadOnly: what = "read-only"; break;
    case FileStanding::SecondName: what = "a file with a second name (a snapshot or backup), left alone"; break;
    case FileStanding::NotAPlainFile: what = "not a plain file"; break;
    case FileStanding::AnotherAccount: what = "refused: another account could have put it there"; break;
    case FileStanding::TooLarge: what = "over the size limit"; break;
    case FileStanding::NameTooLong: what = "name too long"; break;
    case FileStanding::OtherError: what = "cannot be used"; break;
    case FileStanding::Folder: what = "a folder"; break;
    }
    return check.reason.empty() ? what : std::string(what) + " (" + check.reason + ")";
}

} // namespace platform
