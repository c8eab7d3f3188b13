#include "platform/TextFile.h"

namespace platform {

SharedTextFile::SharedTextFile(const std::string& path) : file_(OpenForRewriting(path, standing_)) {}

SharedTextFile::~SharedTextFile()
{
    Close();
}

bool SharedTextFile::Close()
{
    if (file_ == nullptr)
        return false;
    bool written = !failed_ && std::fflush(file_) == 0;
    written = EndRewriting(file_) && written;
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    return written;
}

void SharedTextFile::Write(std::string_view text)
{
    if (file_ != nullptr && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        failed_ = true;
}

} // namespace platform
