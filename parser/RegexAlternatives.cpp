/*
 * Rewrites a regex pattern so that an alternative already seen in the same group is left out. A
 * recursive descent moves one cursor through the pattern: disjunction() collects alternatives,
 * alternative() collects their terms, and group() calls disjunction() again for what stands in
 * parentheses. Text is rebuilt from the inside out, so an outer comparison sees groups that are
 * already reduced. A failure at any depth travels up as nothing, and the caller then gets the
 * pattern unchanged.
 */
#include "parser/RegexAlternatives.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

namespace {

struct Piece {
    std::string text;
    bool capturing = false;  // holds a capturing group
};

// Reads a pattern back as its alternatives, group by group; gives up (nothing) on any
// form it does not know, so that only patterns it fully understood are rewritten.
class AlternativeReader {
public:
    explicit AlternativeReader(std::string_view pattern) : pattern_(pattern) {}

    std::optional<std::string> rewritten() {
        std::optional<Piece> whole = disjunction();
        // A stray ")" ends the outermost disjunction early, as in "a)", which stops at 1 of 2
        // bytes, so leftover input counts as failure.
        if (!whole || at_ != pattern_.size())
            return std::nullopt;
        return std::move(whole->text);
    }

private:
    // The alternatives up to the ")" that closes the current group, or to the end.
    std::optional<Piece> disjunction() {
        Piece result;
        std::vector<std::string> kept;
        while (true) {
            std::optional<Piece> next = alternative();
            if (!next)
                return std::nullopt;
            result.capturing = result.capturing || next->capturing;
            // Dropping a capturing group would renumber the groups after it, so "(a)|(a)" stays
            // whole. The reduced texts are compared: in "(?:a|a)|(?:a)" the first alternative has
            // become "(?:a)", the second repeats it, and "(?:a)" is left.
            const bool repeated =
                !next->capturing && std::find(kept.begin(), kept.end(), next->text) != kept.end();
            if (!repeated) {
                // Asks kept and not the text, because the first alternative may be empty: "|a"
                // must keep its bar.
                if (!kept.empty())
                    result.text += '|';
                result.text += next->text;
                kept.push_back(std::move(next->text));
            }
            if (!atChar('|'))
                return result;
            ++at_;
        }
    }

    std::optional<Piece> alternative() {
        Piece result;
        while (at_ < pattern_.size() && !atChar('|') && !atChar(')')) {
            const char c = pattern_[at_];
            bool understood = true;
            // An escape is taken as two bytes, so "\|" or "\)" does not end the alternative; a
            // lone backslash at the end fails.
            if (c == '\\')
                understood = copy(result.text, 2);
            else if (c == '[')
                understood = bracket(result.text);
            else if (c == '(')
                understood = group(result);
            else
                copy(result.text, 1);
            if (!understood)
                return std::nullopt;
        }
        return result;
    }

    bool bracket(std::string& out) {
        copy(out, 1);
        if (atChar('^'))
            copy(out, 1);
        while (at_ < pattern_.size()) {
            const char c = pattern_[at_];
            if (c == ']')
                return copy(out, 1);
            // Class names such as "[:alpha:]" hold a "]" of their own.
            if (c == '[' && at_ + 1 < pattern_.size() && std::string_view(":.=").find(pattern_[at_ + 1]) != std::string_view::npos)
                return false;
            if (!copy(out, c == '\\' ? 2 : 1))
                return false;
        }
        return false;
    }

    bool group(Piece& out) {
        copy(out.text, 1);
        if (atChar('?')) {
            if (at_ + 1 >= pattern_.size() || std::string_view(":=!").find(pattern_[at_ + 1]) == std::string_view::npos)
                return false;
            copy(out.text, 2);
        } else {
            out.capturing = true;
        }
        std::optional<Piece> inner = disjunction();
        // disjunction() also stops at the end of the pattern, in which case the group was never
        // closed.
        if (!inner || !atChar(')'))
            return false;
        out.text += inner->text;
        out.capturing = out.capturing || inner->capturing;
        return copy(out.text, 1);
    }

    bool atChar(char c) const { return at_ < pattern_.size() && pattern_[at_] == c; }

    // Copies the next `count` bytes; false where the pattern ends first.
    bool copy(std::string& out, std::size_t count) {
        if (at_ + count > pattern_.size())
            return false;
        out.append(pattern_.substr(at_, count));
        at_ += count;
        return true;
    }

    std::string_view pattern_;
    // Only moves forward, so one reader serves one call of rewritten().
    std::size_t at_ = 0;
};

}  // namespace

std::string withoutRepeatedAlternatives(std::string_view pattern) {
    return AlternativeReader(pattern).rewritten().value_or(std::string(pattern));
}

}  // namespace korvane
