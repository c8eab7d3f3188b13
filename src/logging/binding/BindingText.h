// The binding's side of the C interface: its texts and the caller's trace,
// in the library's own string type (UTF-8 or wide characters, as the
// library was built), through the library's own transcoding.
#pragma once

#include <string>

#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logstring.h>

#include "logging/binding/KestovaLogBinding.h"

namespace binding {

inline std::string Bytes(KestovaLogText text)
{
    return text.data != nullptr ? std::string(text.data, text.size) : std::string();
}

inline KestovaLogText TextOf(const std::string& text)
{
    return KestovaLogText{text.data(), text.size()};
}

inline log4cxx::LogString FromUtf8(const std::string& utf8)
{
    log4cxx::LogString text;
    log4cxx::helpers::Transcoder::decodeUTF8(utf8, text);
    return text;
}

inline std::string Utf8Of(const log4cxx::LogString& text)
{
    std::string utf8;
    log4cxx::helpers::Transcoder::encodeUTF8(text, utf8);
    return utf8;
}

// The caller's trace for one call: lines go to its sink, or nowhere.
class Trace {
public:
    explicit Trace(const KestovaLogTrace* trace) : trace_(trace != nullptr && trace->sink != nullptr ? trace : nullptr) {}

    bool IsOn() const { return trace_ != nullptr; }
    void Line(const std::string& utf8) const
    {
        if (trace_ != nullptr)
            trace_->sink(trace_->context, TextOf(utf8));
    }

private:
    const KestovaLogTrace* trace_;
};

} // namespace binding
