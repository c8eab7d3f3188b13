// A reader for the little of XML that manifests use: elements, attributes,
// character references, comments, declarations and CDATA. It checks that
// elements nest and close, which is all activation needs of the rest.
#include "platform/Manifest.h"

#include <cstdio>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/Utf.h"

namespace platform {
namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character or entity reference's text; anything unknown stays as written.
std::string Unescaped(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The longest reference read is "&#x" and eight digits and ";":
        // looking no further keeps a run of '&' without ';' from being
        // searched to its end each time.
        const std::size_t semicolon = value[i] == '&' ? value.substr(i, 12).find(';') : std::string_view::npos;
        const std::size_t end = semicolon == std::string_view::npos ? semicolon : i + semicolon;
        if (end == std::string_view::npos) {
            text += value[i];
            continue;
        }
        const std::string_view name = value.substr(i + 1, end - i - 1);
        char32_t code = 0;
        bool known = true;
        if (name == "amp")
            code = '&';
        else if (name == "lt")
            code = '<';
        else if (name == "gt")
            code = '>';
        else if (name == "quot")
            code = '"';
        else if (name == "apos")
            code = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            known = !digits.empty() && digits.size() <= 8;
            for (char c : digits) {
                const int digit = c >= '0' && c <= '9'                ? c - '0'
                                  : hex && c >= 'a' && c <= 'f'       ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                                                      : -1;
                known = known && digit >= 0;
                code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit < 0 ? 0 : digit);
            }
            known = known && code != 0 && code <= 0x10FFFF && !IsSurrogate(code);
        } else {
            known = false;
        }
        if (!known) {
            text += value[i];
            continue;
        }
        AppendUtf8(text, code);
        i = end;
    }
    return text;
}

struct Attribute {
    std::string_view name;
    std::string_view value; // as written, references not undone
};

struct Tag {
    std::string_view name;
    std::vector<Attribute> attributes;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name/>
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }

    // Moves past everything up to the next tag and reads it. False at the
    // end of the text or on anything malformed (then Failed() says so).
    bool NextTag(Tag& tag)
    {
        for (;;) {
            const std::size_t open = text_.find('<', position_);
            if (open == std::string_view::npos) {
                position_ = text_.size();
                return false;
            }
            position_ = open;
            if (Skip("<?", "?>") || Skip("<!--", "-->") || Skip("<![CDATA[", "]]>") || Skip("<!", ">")) {
                if (failed_)
                    return false;
                continue;
            }
            return ReadTag(tag);
        }
    }

    bool Failed() const { return failed_; }

private:
    // Skips a construct that starts with the opener, up to its closer.
    bool Skip(std::string_view opener, std::string_view closer)
    {
        if (text_.substr(position_, opener.size()) != opener)
            return false;
        const std::size_t end = text_.find(closer, position_ + opener.size());
        if (end == std::string_view::npos) {
            failed_ = true;
            position_ = text_.size();
        } else {
            position_ = end + closer.size();
        }
        return true;
    }

    void SkipSpace()
    {
        while (position_ < text_.size() && IsSpace(text_[position_]))
            ++position_;
    }

    std::string_view Name()
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && !IsSpace(text_[position_]) && text_[position_] != '/' &&
               text_[position_] != '>' && text_[position_] != '=' && text_[position_] != '<')
            ++position_;
        return text_.substr(start, position_ - start);
    }

    bool Fail()
    {
        failed_ = true;
        return false;
    }

    bool ReadTag(Tag& tag)
    {
        tag.attributes.clear(); // keeps its room: a manifest has many tags
        tag.closing = false;
        tag.selfClosing = false;
        ++position_; // '<'
        if (position_ < text_.size() && text_[position_] == '/') {
            tag.closing = true;
            ++position_;
        }
        tag.name = Name();
        if (tag.name.empty())
            return Fail();
        for (;;) {
            SkipSpace();
            if (position_ >= text_.size())
                return Fail();
            const char c = text_[position_];
            if (c == '>') {
                ++position_;
                return true;
            }
            if (c == '/' && !tag.closing && text_.substr(position_, 2) == "/>") {
                position_ += 2;
                tag.selfClosing = true;
                return true;
            }
            if (tag.closing)
                return Fail();
            Attribute attribute;
            attribute.name = Name();
            SkipSpace();
            if (attribute.name.empty() || position_ >= text_.size() || text_[position_] != '=')
                return Fail();
            ++position_;
            SkipSpace();
            if (position_ >= text_.size() || (text_[position_] != '"' && text_[position_] != '\''))
                return Fail();
            const char quote = text_[position_++];
            const std::size_t end = text_.find(quote, position_);
            if (end == std::string_view::npos)
                return Fail();
            attribute.value = text_.substr(position_, end - position_);
            if (attribute.value.find('<') != std::string_view::npos)
                return Fail();
            position_ = end + 1;
            tag.attributes.push_back(attribute);
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

std::optional<std::string_view> AttributeOf(const Tag& tag, std::string_view name)
{
    for (const Attribute& attribute : tag.attributes)
        if (attribute.name == name)
            return attribute.value;
    return std::nullopt;
}

} // namespace

std::string GuidText(const GUID& guid)
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::optional<std::string> FindClassFile(std::string_view manifest, const GUID& clsid)
{
    const std::string wanted = GuidText(clsid);
    Reader reader(manifest);
    std::vector<std::string_view> open; // the elements around the current one
    bool assemblySeen = false;          // the first top-level "assembly" counts
    bool inAssembly = false;
    std::optional<std::string_view> fileName;
    std::optional<std::string> found;
    for (Tag tag; reader.NextTag(tag);) {
        if (tag.closing) {
            if (open.empty() || open.back() != tag.name)
                return std::nullopt;
            open.pop_back();
            if (open.empty())
                inAssembly = false;
            continue;
        }
        if (open.empty() && tag.name == "assembly" && !assemblySeen) {
            assemblySeen = true;
            inAssembly = true;
        }
        if (inAssembly && open.size() == 1 && tag.name == "file")
            fileName = AttributeOf(tag, "name");
        if (inAssembly && open.size() == 2 && open[1] == "file" && tag.name == "comClass" && !found && fileName) {
            // Identifiers compare without regard to letter case, as Windows does.
            const std::optional<std::string_view> id = AttributeOf(tag, "clsid");
            if (id && SameIgnoringAsciiCase(Unescaped(*id), wanted))
                found = Unescaped(*fileName);
        }
        if (!tag.selfClosing)
            open.push_back(tag.name);
    }
    if (reader.Failed() || !open.empty() || !assemblySeen)
        return std::nullopt;
    return found;
}

} // namespace platform
