#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace korvane {

// A non-owning view of a byte range through which the parsers walk the data of a
// code. Counts and positions are not checked: the caller keeps them within the view.
struct StringRef {
    const char* begin = nullptr;
    const char* end = nullptr;

    constexpr StringRef() = default;
    constexpr StringRef(const char* first, const char* last) : begin(first), end(last) {}
    constexpr explicit StringRef(std::string_view text)
        : begin(text.data()), end(text.data() + text.size()) {}

    constexpr std::size_t size() const { return static_cast<std::size_t>(end - begin); }
    constexpr bool empty() const { return begin == end; }
    constexpr std::string_view view() const { return {begin, size()}; }
    std::string str() const { return std::string(begin, end); }

    constexpr StringRef prefix(std::size_t n) const { return {begin, begin + n}; }
    constexpr StringRef dropPrefix(std::size_t n) const { return {begin + n, end}; }
    constexpr StringRef suffix(std::size_t n) const { return {end - n, end}; }
    constexpr StringRef dropSuffix(std::size_t n) const { return {begin, end - n}; }
    // `to` is a position, not a length.
    constexpr StringRef slice(std::size_t from, std::size_t to) const { return {begin + from, begin + to}; }
    constexpr std::pair<StringRef, StringRef> splitAt(std::size_t n) const { return {prefix(n), dropPrefix(n)}; }

    // The searches return pointers into the view, or null.
    const char* find(char ch) const;
    const char* find(char ch, const char* from) const;
    const char* findFirstOf(StringRef set) const;
    const char* findFirstOf(StringRef set, const char* from) const;
};

}  // namespace korvane
