// The look at a component library before the loader maps it: a whole
// library passes, one that is cut, damaged or not a file does not.
#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/SharedObject.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using Elf = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;
using Segment = std::conditional_t<sizeof(void*) == 8, Elf64_Phdr, Elf32_Phdr>;

std::string Library()
{
    return testsupport::ReadFile(testsupport::ProgramFolder() / "AppRun.so");
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The library with its last loadable segment reaching one byte past the end.
std::string SegmentPastTheEnd()
{
    std::string bytes = Library();
    Elf header;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = header.e_phnum - 1; i >= 0; --i) {
        Segment segment;
        char* at = bytes.data() + header.e_phoff + static_cast<std::size_t>(i) * sizeof segment;
        std::memcpy(&segment, at, sizeof segment);
        if (segment.p_type == PT_LOAD) {
            segment.p_filesz = bytes.size() - segment.p_offset + 1;
            std::memcpy(at, &segment, sizeof segment);
            break;
        }
    }
    return bytes;
}

struct FileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool whole;
};

void PrintTo(const FileCase& file, std::ostream* out)
{
    *out << file.name;
}

class ComponentFile : public ::testing::TestWithParam<FileCase> {
protected:
    testsupport::TemporaryFolder folder;
};

// The file as the judged walk hands it over: opened for reading without
// waiting (a missing one is no descriptor at all).
TEST_P(ComponentFile, IsWholeOnlyWhenAllItsHeadersPromiseIsThere)
{
    const fs::path path = folder.Path() / "AppRun.so";
    GetParam().make(path);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_EQ(platform::posix::IsWholeSharedObject(fd), GetParam().whole);
    if (fd >= 0)
        close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ComponentFile,
    ::testing::Values(
        FileCase{"Whole", [](const fs::path& p) { Write(p, Library()); }, true},
        FileCase{"ThroughALink",
                 [](const fs::path& p) { fs::create_symlink(testsupport::ProgramFolder() / "AppRun.so", p); }, true},
        FileCase{"CutToOnePage", [](const fs::path& p) { Write(p, Library().substr(0, 4096)); }, false},
        FileCase{"CutByOneByte",
                 [](const fs::path& p) {
                     const std::string bytes = Library();
                     Write(p, bytes.substr(0, bytes.size() - 1));
                 },
                 false},
        FileCase{"HeaderAlone", [](const fs::path& p) { Write(p, Library().substr(0, sizeof(Elf))); }, false},
        FileCase{"SegmentPastTheEnd", [](const fs::path& p) { Write(p, SegmentPastTheEnd()); }, false},
        FileCase{"OtherWordSize",
                 [](const fs::path& p) {
                     std::string bytes = Library();
                     bytes[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
                     Write(p, bytes);
                 },
                 false},
        FileCase{"Empty", [](const fs::path& p) { Write(p, ""); }, false},
        FileCase{"Text", [](const fs::path& p) { Write(p, std::string(8192, 'x')); }, false},
        FileCase{"Missing", [](const fs::path&) {}, false},
        FileCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        // Opened without waiting for a writer: the check says no at once.
        FileCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

} // namespace
