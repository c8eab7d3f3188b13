// A file system mounted for a test (FUSE, spoken directly on /dev/fuse)
// whose server answers at once what a file needs to be opened, read and
// closed, and a poll only after kPollAnsweredAfter: a descriptor open on its
// file stalls whoever polls it (unkillably, once the server has the
// request), as any FUSE server that is busy or has lost its network stalls
// every call that must ask it. Mounting needs root and /dev/fuse.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace e2e {

inline constexpr std::chrono::seconds kPollAnsweredAfter{45};

class StalledFileSystem {
public:
    // Mounts on folder, which must exist and be empty.
    explicit StalledFileSystem(const std::filesystem::path& folder);
    ~StalledFileSystem();
    StalledFileSystem(const StalledFileSystem&) = delete;
    StalledFileSystem& operator=(const StalledFileSystem&) = delete;

    // Why it could not be mounted; nothing when it is.
    const std::optional<std::string>& WhyNot() const { return whyNot_; }
    // The one file it holds (empty).
    std::filesystem::path File() const { return folder_ / "file"; }
    // A descriptor on that file that a program started now inherits (no
    // close-on-exec), closed before the file system goes; -1 if it would
    // not open.
    int OpenForInheriting();
    // Polls asked of it so far.
    int Polls() const { return polls_; }

private:
    void Serve();

    std::filesystem::path folder_;
    std::optional<std::string> whyNot_;
    int device_ = -1;
    int inherited_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> polls_{0};
    std::thread server_;
};

} // namespace e2e
