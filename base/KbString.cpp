/*
 * Byte-wise text helpers that know nothing of multi-byte encodings and keep no state between
 * calls. The splitters walk along a text by moving the start of a view and copy only the pieces
 * they emit. Trimming, lowercasing and replacing change the caller's string in place.
 */
#include "base/KbString.h"

#include <algorithm>
#include <cctype>
// GCC 12 reports a false maybe-uninitialized inside <regex> when optimising with sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {
// std::isspace is undefined for negative values other than EOF, so a byte such as 0xE9 must pass
// through unsigned char first.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

// Pieces already in the vector stay. With ',' the text "a,,b," adds "a", "" and "b": after the
// last comma the view is empty and the loop ends.
void kbSplit(std::string_view text, char delimiter, std::vector<std::string>& pieces) {
    while (!text.empty()) {
        const size_t end = text.find(delimiter);
        pieces.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

void kbSplitByString(std::string_view text, std::string_view separator,
                     std::vector<std::string>& pieces) {
    pieces.clear();
    // An empty separator would be found at offset 0 each time and remove nothing, so the loop
    // below would never end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return;
    }
    for (size_t end; (end = text.find(separator)) != std::string_view::npos;) {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    pieces.emplace_back(text);
}

bool kbStartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool kbEndsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string kbReplaceExtension(std::string_view path, std::string_view extension) {
    const size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a directory: "a.b/c" with ".txt" becomes "a.b/c.txt",
    // not "a.txt".
    if (dot != std::string_view::npos && path.find('/', dot) == std::string_view::npos)
        path = path.substr(0, dot);
    std::string result(path);
    result += extension;
    return result;
}

void kbTrimLeft(std::string& text) {
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
}

void kbTrimRight(std::string& text) {
    // base() points just past the last non-blank character; for a wholly blank text it is begin(),
    // so everything goes.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
}

void kbTrim(std::string& text) {
    // Trimming the right end first leaves fewer characters to shift when the left end is erased.
    kbTrimRight(text);
    kbTrimLeft(text);
}

void kbToLower(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void kbReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement,
                  int count) {
    if (pattern.empty())
        return;
    // A negative count only moves further from 0, so the failed search ends the loop instead.
    for (size_t position = 0; count != 0 && position <= text.size(); --count) {
        position = text.find(pattern, position);
        if (position == std::string::npos)
            return;
        text.replace(position, pattern.size(), replacement);
        position += replacement.size();
    }
}

bool kbRegexMatch(const std::string& text, const char* pattern) {
    if (pattern == nullptr)
        return false;
    try {
        return std::regex_match(text, std::regex(pattern));
    } catch (const std::regex_error&) {
        return false;
    }
}
