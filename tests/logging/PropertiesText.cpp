#include "logging/PropertiesText.h"

#include "platform/AnsiCharacters.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    // A double-byte character starts here whose trail byte is no line end.
    bool IsWholePair() const
    {
        return platform::CharacterLength(text_, position_) == 2 && !IsLineEnd(text_[position_ + 1]);
    }

    std::vector<PropertiesEntry> Entries()
    {
        while (SkipToEntry()) {
            ReadPart(entry_.key, true);
            if (position_ < text_.size() && !IsLineEnd(text_[position_])) {
                while (position_ < text_.size() && (IsBlank(text_[position_]) || text_[position_] == '=' ||
                                                    text_[position_] == ':'))
                    ++position_;
                ReadPart(entry_.value, false);
            }
            // A key cut short by the end of the text counts only when it
            // has something in it; a line always does.
            const bool atEnd = position_ >= text_.size();
            if (!atEnd)
                ++position_; // the line end
            if (!atEnd || !entry_.key.empty())
                entries_.push_back(std::move(entry_));
            entry_ = {};
        }
        return std::move(entries_);
    }

private:
    // Past blank lines, blanks and comment lines; false at the end.
    bool SkipToEntry()
    {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (IsBlank(c) || IsLineEnd(c)) {
                ++position_;
            } else if (c == '#' || c == '!') {
                while (position_ < text_.size() && !IsLineEnd(text_[position_]))
                    ++position_;
            } else {
                return true;
            }
        }
        return false;
    }

    // The key (up to a blank, '=' or ':') or the value (up to the line's
    // end), escapes and continuations resolved; stops before what ends it.
    void ReadPart(std::string& part, bool isKey)
    {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (IsLineEnd(c) || (isKey && (IsBlank(c) || c == '=' || c == ':')))
                return;
            if (IsWholePair()) {
                part.append(text_, position_, 2);
                position_ += 2;
            } else if (c == '\\') {
                ++position_;
                ReadEscape(part);
            } else {
                part += c;
                ++position_;
            }
        }
    }

    // What follows a backslash.
    void ReadEscape(std::string& part)
    {
        if (position_ >= text_.size())
            return;
        const char c = text_[position_];
        if (IsLineEnd(c)) {
            ++position_;
            if (c == '\r' && position_ < text_.size() && text_[position_] == '\n')
                ++position_;
            while (position_ < text_.size() && IsBlank(text_[position_]))
                ++position_;
            return;
        }
        if (IsWholePair()) {
            part.append(text_, position_, 2);
            position_ += 2;
            return;
        }
        switch (c) {
        case 't': part += '\t'; break;
        case 'n': part += '\n'; break;
        case 'r': part += '\r'; break;
        default: part += c; break;
        }
        ++position_;
    }

    const std::string& text_;
    std::size_t position_ = 0;
    PropertiesEntry entry_;
    std::vector<PropertiesEntry> entries_;
};

} // namespace

std::vector<PropertiesEntry> ParsePropertiesText(const std::string& text)
{
    return Reader(text).Entries();
}
