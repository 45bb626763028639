#include "parser/RegexMatch.h"

#include "parser/LargeStackRunner.h"
#include "parser/RegexAlternatives.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
// GCC 12 warns of an uninitialised std::function inside <regex> that its own code
// initialises (a false positive of the optimiser).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <utility>

namespace korvane {

namespace {

// Compiling recurses once per nested group and per term of the pattern.
constexpr std::size_t kMaxPatternLength = 4096;
// The backtracking matcher, needed only for back-references, recurses once per
// input byte or more.
constexpr std::size_t kMaxBacktrackingInput = 4096;
// The library reads the numbers of back-references and repetition counts into a
// signed integer without checking for overflow; nine digits always fit.
constexpr std::size_t kMaxNumberDigits = 9;
// Reads and moves of the matcher over the text, a measure of its work: far more
// than the texts of codes need, and well under a second of work.
constexpr std::uint64_t kStepBudget = 1'000'000;
// The backtracking matcher's honest work is a walk through the pattern at every position
// of the text, plus, for a back-reference, a comparison from every pair of positions.
// Patterns whose work grows faster than that (nested choices under a repeat, above all
// among empty alternatives) only end by the budget, so their budget is scaled to the text.
constexpr std::uint64_t kBacktrackingStepsPerPositionPair = 64;
constexpr std::uint64_t kBacktrackingStepsPerPatternByteAndPosition = 2;

// The backtracking matcher recurses once per state on its path, and a path through a
// repeated group of many alternatives passes them all for every byte it takes. The step
// budget bounds that depth, but frames grow several times under sanitizers; the match
// ends as too much work where less than this share of the thread's stack is left, which
// holds the walk through a whole pattern of alternatives between two reads.
constexpr std::size_t kStackReserveShare = 4;

struct StepBudgetExceeded {};

std::uint64_t backtrackingStepBudget(std::size_t patternLength, std::size_t textLength) {
    const std::uint64_t positions = textLength + 1;
    const std::uint64_t scaled = positions * (kBacktrackingStepsPerPositionPair * positions +
                                              kBacktrackingStepsPerPatternByteAndPosition * (patternLength + 1));
    return std::min(kStepBudget, scaled);
}

// The lowest frame address at which the matcher may still go deeper; 0 where the stack's
// bounds are unknown.
std::uintptr_t lowestSafeFrame() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<std::uintptr_t>(lowest) + size / kStackReserveShare : 0;
}

struct StepBudget {
    std::uint64_t stepsLeft = kStepBudget;
    std::uintptr_t lowestFrame = 0;
    // The backtracking matcher also walks states that neither read nor move, such as
    // empty alternatives inside a repeat, and it saves and restores a position at each;
    // there copies are charged too, or those walks would never run down the budget.
    bool chargesCopies = false;
};

// A position in the text that charges every read and move to a budget, so that a
// match which would take exponential time ends early instead of hanging the host.
class BudgetedIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    BudgetedIterator() = default;
    BudgetedIterator(const char* at, StepBudget* budget) : at_(at), budget_(budget) {}
    BudgetedIterator(const BudgetedIterator& other) : at_(other.at_), budget_(other.budget_) { chargeCopy(); }
    BudgetedIterator& operator=(const BudgetedIterator& other) {
        at_ = other.at_;
        budget_ = other.budget_;
        chargeCopy();
        return *this;
    }

    reference operator*() const {
        charge();
        return *at_;
    }
    BudgetedIterator& operator++() {
        charge();
        ++at_;
        return *this;
    }
    BudgetedIterator operator++(int) {
        BudgetedIterator before = *this;
        ++*this;
        return before;
    }
    BudgetedIterator& operator--() {
        charge();
        --at_;
        return *this;
    }
    BudgetedIterator operator--(int) {
        BudgetedIterator before = *this;
        --*this;
        return before;
    }
    bool operator==(const BudgetedIterator& other) const { return at_ == other.at_; }

    const char* position() const { return at_; }

private:
    void charge() const {
        if (budget_->stepsLeft == 0 ||
            reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < budget_->lowestFrame)
            throw StepBudgetExceeded{};
        --budget_->stepsLeft;
    }
    // The matcher copies positions that were never set (empty sub-matches) as well.
    void chargeCopy() const {
        if (budget_ != nullptr && budget_->chargesCopies)
            charge();
    }

    const char* at_ = nullptr;
    StepBudget* budget_ = nullptr;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the pattern holds what the library mishandles although the ECMAScript grammar
// refuses it or it cannot be read safely: a back-reference or a repetition count with more
// digits than the library reads safely, or a quantifier on a quantifier ("a**"), whose
// nested loops over an empty match take exponential time without moving over the text.
// Escapes and bracket contents are skipped, so literal digits and characters do not count.
bool hasUnsafeSyntax(std::string_view pattern) {
    const auto digitsFrom = [&](std::size_t at) {
        std::size_t end = at;
        while (end < pattern.size() && isDigit(pattern[end]))
            ++end;
        return end - at;
    };
    enum class After { atom, quantifier, lazyQuantifier } after = After::atom;
    bool inBrackets = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (inBrackets) {
            if (c == '\\')
                ++i;
            inBrackets = c != ']';
            continue;
        }
        if (c == '\\') {
            // A back-reference starts with 1 to 9; \0 is the null character.
            if (i + 1 < pattern.size() && pattern[i + 1] != '0' && digitsFrom(i + 1) > kMaxNumberDigits)
                return true;
            ++i;
            after = After::atom;
        } else if (c == '*' || c == '+' || (c == '{' && digitsFrom(i + 1) > 0)) {
            if (after != After::atom)
                return true;
            if (c == '{') {
                const std::size_t lower = digitsFrom(i + 1);
                const std::size_t comma = i + 1 + lower;
                const std::size_t upper =
                    comma < pattern.size() && pattern[comma] == ',' ? digitsFrom(comma + 1) : 0;
                if (lower > kMaxNumberDigits || upper > kMaxNumberDigits)
                    return true;
                i = std::min(pattern.find('}', i), pattern.size() - 1);
            }
            after = After::quantifier;
        } else if (c == '?') {
            // After a quantifier it makes that quantifier lazy; after "(" it opens a group form.
            if (after == After::lazyQuantifier)
                return true;
            after = after == After::quantifier ? After::lazyQuantifier : After::quantifier;
        } else {
            inBrackets = c == '[';
            after = After::atom;
        }
    }
    return false;
}

RegexMatch match(std::string_view pattern, std::string_view text) {
    if (pattern.size() > kMaxPatternLength)
        return {RegexOutcome::patternTooLong, {}};
    if (hasUnsafeSyntax(pattern))
        return {RegexOutcome::invalidPattern, {}};
    std::regex regex;
    bool backtracking = false;
    try {
        // The library's polynomial mode needs a stack as deep as the pattern, not the text.
        regex.assign(pattern.begin(), pattern.end(), std::regex::ECMAScript | std::regex_constants::__polynomial);
    } catch (const std::regex_error& error) {
        if (error.code() != std::regex_constants::error_complexity)
            return {RegexOutcome::invalidPattern, {}};
        backtracking = true;  // it refuses back-references
    }
    // Only the backtracking matcher walks repeated alternatives again at every turn.
    const std::string backtrackingPattern = backtracking ? withoutRepeatedAlternatives(pattern) : std::string();
    try {
        if (backtracking)
            regex.assign(backtrackingPattern.begin(), backtrackingPattern.end(), std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return {RegexOutcome::invalidPattern, {}};
    }
    if (backtracking && text.size() > kMaxBacktrackingInput)
        return {RegexOutcome::inputTooLong, {}};

    StepBudget budget{.stepsLeft = backtracking ? backtrackingStepBudget(backtrackingPattern.size(), text.size())
                                                : kStepBudget,
                      .lowestFrame = lowestSafeFrame(),
                      .chargesCopies = backtracking};
    const BudgetedIterator begin(text.data(), &budget);
    const BudgetedIterator end(text.data() + text.size(), &budget);
    std::match_results<BudgetedIterator> found;
    try {
        if (!std::regex_match(begin, end, found, regex))
            return {RegexOutcome::noMatch, {}};
    } catch (const StepBudgetExceeded&) {
        return {RegexOutcome::tooMuchWork, {}};
    }
    RegexMatch matched{RegexOutcome::matched, {}};
    for (const auto& group : found)
        matched.groups.emplace_back(group.first.position(), group.second.position());
    return matched;
}

}  // namespace

RegexMatch matchWholeText(std::string_view pattern, std::string_view text) {
    RegexMatch result;
    runWithLargeStack([&] { result = match(pattern, text); });
    return result;
}

}  // namespace korvane
