#include "platform/posix/JudgedFolders.h"

#include <memory>

#include "platform/FileIdentity.h"

namespace platform::posix {

namespace {

// The set of the open platform::JudgedWalks scope.
std::unique_ptr<JudgedFolders>& Start()
{
    static std::unique_ptr<JudgedFolders> start;
    return start;
}

} // namespace

JudgedFolders* JudgedFolders::OfTheStart()
{
    return Start().get();
}

JudgedFolder* JudgedFolders::Find(const std::string& where)
{
    const auto found = folders_.find(where);
    return found == folders_.end() ? nullptr : &found->second;
}

JudgedFolder& JudgedFolders::Keep(const std::string& where, JudgedFolder folder)
{
    return folders_.insert_or_assign(where, std::move(folder)).first->second;
}

bool JudgedFolders::OthersMayWrite(JudgedFolder& folder)
{
    if (!folder.othersMayWrite)
        folder.othersMayWrite = posix::OthersMayWrite(folder.fd.Get(), folder.info, false, accounts_, lists_);
    return *folder.othersMayWrite;
}

bool JudgedFolders::OthersMayWrite(int readableFd, const struct stat& info)
{
    return posix::OthersMayWrite(readableFd, info, true, accounts_, lists_);
}

void JudgedFolders::ForgetFolders(int keep)
{
    std::erase_if(folders_, [keep](const auto& entry) { return entry.second.fd.Get() != keep; });
}

} // namespace platform::posix

namespace platform {

JudgedWalks::JudgedWalks() : outermost_(posix::Start() == nullptr)
{
    if (outermost_)
        posix::Start() = std::make_unique<posix::JudgedFolders>();
}

JudgedWalks::~JudgedWalks()
{
    if (outermost_)
        posix::Start().reset();
}

} // namespace platform
