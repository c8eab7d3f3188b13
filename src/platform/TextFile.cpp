#include "platform/TextFile.h"

namespace platform {

void SharedTextFile::Write(std::string_view text)
{
    if (file_ != nullptr && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        failed_ = true;
}

} // namespace platform
