// What the judged walk learns during a start, so that each folder is
// walked, looked at and judged once: the accounts it trusts, the file
// systems that keep no access lists, and the folders judged fit to walk
// through, held open by the path the walk reached them by.
//
// Nothing another account does can change a folder once judged (only its
// owner, the user or root, may change its mode, list or entries), so a
// judgement holds for the start. The folders are held only while nothing
// is handed to another library or the loader (ForgetFolders at each hand-
// over, and whenever a descriptor is wanting), so that they never take a
// descriptor the library or the component would need.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/posix/AccessList.h"
#include "platform/posix/Accounts.h"
#include "platform/posix/Descriptor.h"

namespace platform::posix {

struct JudgedFolder {
    Descriptor fd{-1}; // O_PATH
    struct stat info {};
    std::optional<bool> othersMayWrite; // asked at most once
};

class JudgedFolders {
public:
    // The set of the walks of a platform::JudgedWalks scope, while one is
    // open (platform/FileIdentity.h); else null, and each walk has a set of
    // its own, so that a change made between two walks is seen.
    static JudgedFolders* OfTheStart();

    const Accounts& Trusted() const { return accounts_; }

    // The folder the walk reached by this path (absolute, as the walk
    // spells it), when judged fit to walk through already.
    JudgedFolder* Find(const std::string& where);
    JudgedFolder& Keep(const std::string& where, JudgedFolder folder);

    // Whether another account may write the folder, sticky bit or not.
    bool OthersMayWrite(JudgedFolder& folder);
    // The same for a file open for reading.
    bool OthersMayWrite(int readableFd, const struct stat& info);

    // Closes every folder held but the one given.
    void ForgetFolders(int keep = -1);

private:
    Accounts accounts_;
    AccessListReader lists_;
    std::map<std::string, JudgedFolder> folders_;
};

} // namespace platform::posix
