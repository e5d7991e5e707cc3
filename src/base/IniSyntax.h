#pragma once

#include <optional>
#include <string_view>

// The syntax of the working copy's INI text as the program's reader (IniFile)
// applies it, for code that walks the text itself (the check of a whole database
// in one pass). A rule changed here must change in the reader as well; the
// database check's tests compare the two on many texts.
namespace qm::ini {

// The profile functions' blanks: besides space and tab also vertical tab, form
// feed and 0x1A (Ctrl-Z, which some editors leave at the end of a text file).
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

// Blanks dropped on both sides, and a CR at the end (the line end's CR, or a stray one).
inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

inline char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A header line: optional blanks, '[', the name, ']' (the rest of the line does not
// count). Returns the name without the blanks around it.
inline std::optional<std::string_view> headerName(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '[')
        return std::nullopt;
    const size_t close = line.find(']', i + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimmed(line.substr(i + 1, close - i - 1));
}

// The text after a line's first '=' up to a NUL byte (the profile functions read a
// value as a C string), without the blanks around it.
inline std::string_view rawValueOf(std::string_view afterEquals)
{
    return trimmed(afterEquals.substr(0, afterEquals.find('\0')));
}

// Without one pair of enclosing quotation marks (' or ").
inline std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// A key's value as the reader returns it, before the cut at its maximum length.
inline std::string_view valueOf(std::string_view afterEquals)
{
    return unquoted(rawValueOf(afterEquals));
}

}  // namespace qm::ini
