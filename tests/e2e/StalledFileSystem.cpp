#include "e2e/StalledFileSystem.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace {

constexpr std::uint64_t kRoot = FUSE_ROOT_ID;
constexpr std::uint64_t kFile = 2;

fuse_attr AttributesOf(std::uint64_t node)
{
    fuse_attr attr{};
    attr.ino = node;
    attr.mode = node == kRoot ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    attr.nlink = node == kRoot ? 2 : 1;
    attr.blksize = 4096;
    return attr;
}

void Reply(int device, std::uint64_t unique, int error, const void* body = nullptr, std::size_t size = 0)
{
    fuse_out_header header{};
    header.len = static_cast<std::uint32_t>(sizeof header + size);
    header.error = -error;
    header.unique = unique;
    iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(body), size}};
    (void)!writev(device, parts, body != nullptr ? 2 : 1);
}

} // namespace

StalledFileSystem::StalledFileSystem(const std::filesystem::path& folder) : folder_(folder)
{
    if (geteuid() != 0) {
        whyNot_ = "mounting a FUSE file system needs root";
        return;
    }
    device_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device_ < 0) {
        whyNot_ = std::string("/dev/fuse: ") + std::strerror(errno);
        return;
    }
    const std::string options =
        "fd=" + std::to_string(device_) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("kestova-stalled", folder.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot_ = std::string("mounting FUSE: ") + std::strerror(errno);
        close(device_);
        device_ = -1;
        return;
    }
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        whyNot_ = "no pipe";
        umount2(folder.c_str(), MNT_DETACH);
        return;
    }
    server_ = std::thread([this] { Serve(); });
}

int StalledFileSystem::OpenForInheriting()
{
    if (inherited_ < 0)
        inherited_ = open(File().c_str(), O_RDONLY);
    return inherited_;
}

StalledFileSystem::~StalledFileSystem()
{
    if (inherited_ >= 0)
        close(inherited_);
    if (device_ < 0)
        return;
    if (server_.joinable()) {
        umount2(folder_.c_str(), MNT_DETACH);
        (void)!write(stop_[1], "x", 1);
        server_.join();
        close(stop_[0]);
        close(stop_[1]);
    }
    // Closing the device ends the connection: a call still waiting on it
    // fails instead of waiting on.
    close(device_);
}

void StalledFileSystem::Serve()
{
    std::vector<char> buffer(1 << 20);
    // A call waiting on a request the server has read cannot be killed:
    // polls are answered late, past the test's deadline, so that a start
    // that asked ends and the test fails instead of waiting for ever.
    std::vector<std::pair<std::uint64_t, std::chrono::steady_clock::time_point>> held;
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(held, [&](const auto& poll) {
            if (now < poll.second + kPollAnsweredAfter)
                return false;
            fuse_poll_out answer{};
            Reply(device_, poll.first, 0, &answer, sizeof answer);
            return true;
        });
        pollfd waits[2] = {{device_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(waits, 2, held.empty() ? -1 : 1000) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        const ssize_t got = read(device_, buffer.data(), buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT))
            continue;
        if (got < static_cast<ssize_t>(sizeof(fuse_in_header)))
            return;
        fuse_in_header in{};
        std::memcpy(&in, buffer.data(), sizeof in);
        const char* body = buffer.data() + sizeof in;
        switch (in.opcode) {
        case FUSE_INIT: {
            fuse_init_in asked{};
            std::memcpy(&asked, body, sizeof asked);
            fuse_init_out init{};
            init.major = FUSE_KERNEL_VERSION;
            init.minor = FUSE_KERNEL_MINOR_VERSION;
            init.max_readahead = asked.max_readahead;
            init.max_background = 16;
            init.congestion_threshold = 12;
            init.max_write = 4096;
            init.time_gran = 1;
            Reply(device_, in.unique, 0, &init, sizeof init);
            break;
        }
        case FUSE_LOOKUP: {
            if (in.nodeid != kRoot || std::strcmp(body, "file") != 0) {
                Reply(device_, in.unique, ENOENT);
                break;
            }
            fuse_entry_out entry{};
            entry.nodeid = kFile;
            entry.generation = 1;
            entry.attr = AttributesOf(kFile);
            Reply(device_, in.unique, 0, &entry, sizeof entry);
            break;
        }
        case FUSE_GETATTR: {
            fuse_attr_out attr{};
            attr.attr = AttributesOf(in.nodeid);
            Reply(device_, in.unique, 0, &attr, sizeof attr);
            break;
        }
        case FUSE_OPEN:
        case FUSE_OPENDIR: {
            fuse_open_out opened{};
            opened.fh = 1;
            Reply(device_, in.unique, 0, &opened, sizeof opened);
            break;
        }
        case FUSE_READ:
        case FUSE_READDIR:
            Reply(device_, in.unique, 0, "", 0);
            break;
        case FUSE_FLUSH:
        case FUSE_RELEASE:
        case FUSE_RELEASEDIR:
        case FUSE_DESTROY:
            Reply(device_, in.unique, 0);
            break;
        case FUSE_POLL:
            ++polls_;
            held.emplace_back(in.unique, std::chrono::steady_clock::now());
            break;
        case FUSE_INTERRUPT:
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
            break; // these take no answer
        default:
            Reply(device_, in.unique, ENOSYS);
            break;
        }
    }
}

} // namespace e2e
