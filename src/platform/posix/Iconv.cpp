#include "platform/posix/Iconv.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/UniqueHandle.h"

namespace platform::posix {
namespace {

struct ConverterTraits {
    using Handle = iconv_t;
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    static void Close(iconv_t handle) { iconv_close(handle); }
};
using Converter = UniqueHandle<ConverterTraits>;

// Opening a conversion loads its tables, which costs more than most of the
// conversions themselves; each thread keeps the ones it has opened. Null
// when iconv has no such conversion (that is tried again next time), with
// errno saying why.
Converter* ConverterFor(const char* from, const char* to)
{
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> open;
    std::unique_ptr<Converter>& converter = open[{from, to}];
    if (!converter || !converter->IsOpen()) {
        const iconv_t handle = iconv_open(to, from);
        const int error = errno;
        converter = std::make_unique<Converter>(handle);
        errno = error;
    }
    if (!converter->IsOpen())
        return nullptr;
    iconv(converter->Get(), nullptr, nullptr, nullptr, nullptr); // back to the initial state
    return converter.get();
}

enum class Form { AsciiBased, Utf16, Other };

Form FormOf(const char* charset)
{
    if (std::strcmp(charset, "CP932") == 0 || strcasecmp(charset, "UTF-8") == 0)
        return Form::AsciiBased;
    return std::strcmp(charset, "UTF-16LE") == 0 ? Form::Utf16 : Form::Other;
}

// Text of ASCII alone reads the same in all these charsets, which spares
// the start-up loading conversion modules for its paths; nullopt otherwise.
// With a replacement, what is not ASCII becomes that, once per input unit,
// instead.
std::optional<std::string> ConvertAscii(const char* from, const char* to, std::string_view input,
                                        std::optional<std::string_view> replacement = std::nullopt)
{
    const Form source = FormOf(from);
    const Form target = FormOf(to);
    if (source == Form::Other || target == Form::Other)
        return std::nullopt;
    const std::size_t unit = source == Form::Utf16 ? 2 : 1;
    if (input.size() % unit != 0)
        return std::nullopt;
    std::string output;
    output.reserve(input.size() / unit * (target == Form::Utf16 ? 2 : 1));
    for (std::size_t i = 0; i < input.size(); i += unit) {
        const bool ascii = static_cast<unsigned char>(input[i]) < 0x80 && (unit == 1 || input[i + 1] == 0);
        if (!ascii && !replacement)
            return std::nullopt;
        if (!ascii)
            output += *replacement;
        else if (target == Form::Utf16)
            output.append({input[i], '\0'});
        else
            output += input[i];
    }
    return output;
}

struct Character {
    std::size_t bytes;
    std::size_t units;
};

// The character at the front of input as UTF-16 counts it: the bytes it
// takes and the units it makes (2 for one beyond the first plane). Input
// that cannot be read there counts as one unit of unitSize bytes.
Character FrontCharacter(const char* from, std::string_view input, std::size_t unitSize)
{
    Converter* const decoder = ConverterFor(from, "UTF-16LE");
    if (decoder == nullptr)
        return {std::min(unitSize, input.size()), 1};
    // Room for one unit, then for a pair: filled exactly, it holds one
    // character (two would not fit where one unit was too little).
    for (std::size_t room : {std::size_t{2}, std::size_t{4}}) {
        char buffer[4];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = buffer;
        std::size_t outLeft = room;
        iconv(decoder->Get(), nullptr, nullptr, nullptr, nullptr);
        iconv(decoder->Get(), &in, &inLeft, &out, &outLeft);
        if (outLeft == 0 && in != input.data())
            return {static_cast<std::size_t>(in - input.data()), room / 2};
    }
    return {std::min(unitSize, input.size()), 1};
}

} // namespace

std::optional<std::string> TryConvertCharset(const char* from, const char* to, std::string_view input,
                                             std::size_t unitSize, std::string_view replacement)
{
    if (auto ascii = ConvertAscii(from, to, input))
        return ascii;
    Converter* const found = ConverterFor(from, to);
    if (found == nullptr) {
        // The conversion's tables could not be loaded for want of a
        // descriptor, where Windows' conversion cannot fail at all: ASCII
        // still comes through, and the rest as the replacement.
        if (errno == EMFILE || errno == ENFILE)
            return ConvertAscii(from, to, input, replacement);
        return std::nullopt;
    }
    Converter& converter = *found;
    std::string output;
    char buffer[256];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter.Get(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // A character that cannot be written goes out as one replacement per
        // UTF-16 unit, as Windows' conversions count; input that cannot be
        // read, as one per unit of input.
        const Character skip = FrontCharacter(from, {in, inLeft}, unitSize);
        in += skip.bytes;
        inLeft -= skip.bytes;
        for (std::size_t unit = 0; unit < skip.units; ++unit)
            output += replacement;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter.Get(), nullptr, nullptr, &out, &outLeft);
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return output;
}

bool OpenConverter(const char* from, const char* to)
{
    // The decoder is what a conversion that meets a bad spot opens next.
    return ConverterFor(from, to) != nullptr && ConverterFor(from, "UTF-16LE") != nullptr;
}

std::string ConvertCharset(const char* from, const char* to, std::string_view input, std::size_t unitSize,
                           std::string_view replacement)
{
    std::optional<std::string> output = TryConvertCharset(from, to, input, unitSize, replacement);
    if (!output)
        throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    return std::move(*output);
}

} // namespace platform::posix
