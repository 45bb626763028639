#include "parser/RegexMatch.h"

#include <pthread.h>

#include <cstddef>
#include <exception>
// GCC 12 warns of an uninitialised std::function inside <regex> that its own code
// initialises (a false positive of the optimiser).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <utility>

namespace korvane {

namespace {

// Compiling recurses once per nested group and per term of the pattern.
constexpr std::size_t kMaxPatternLength = 4096;
// The backtracking matcher, needed only for back-references, recurses once per
// input byte or more.
constexpr std::size_t kMaxBacktrackingInput = 4096;
// The breadth-first matcher recurses through chains of empty transitions, which
// the library limits to its bound on pattern states; this stack holds the longest.
constexpr std::size_t kMatcherStack = std::size_t{64} << 20;

RegexMatch match(std::string_view pattern, std::string_view text) {
    if (pattern.size() > kMaxPatternLength)
        return {RegexOutcome::patternTooLong, {}};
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
    try {
        if (backtracking)
            regex.assign(pattern.begin(), pattern.end(), std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return {RegexOutcome::invalidPattern, {}};
    }
    if (backtracking && text.size() > kMaxBacktrackingInput)
        return {RegexOutcome::inputTooLong, {}};

    std::match_results<std::string_view::const_iterator> found;
    if (!std::regex_match(text.begin(), text.end(), found, regex))
        return {RegexOutcome::noMatch, {}};
    RegexMatch matched{RegexOutcome::matched, {}};
    for (const auto& group : found)
        matched.groups.push_back(group.str());
    return matched;
}

struct MatchJob {
    std::string_view pattern;
    std::string_view text;
    RegexMatch result;
    std::exception_ptr error;
};

void* runMatchJob(void* argument) {
    MatchJob& job = *static_cast<MatchJob*>(argument);
    try {
        job.result = match(job.pattern, job.text);
    } catch (...) {
        job.error = std::current_exception();
    }
    return nullptr;
}

// Runs the job on a thread whose stack is large enough, or, when no such thread
// can be had, on the caller's.
void runWithLargeStack(MatchJob& job) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        runMatchJob(&job);
        return;
    }
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, kMatcherStack) == 0 &&
                         pthread_create(&thread, &attributes, runMatchJob, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    else
        runMatchJob(&job);
}

}  // namespace

RegexMatch matchWholeText(std::string_view pattern, std::string_view text) {
    MatchJob job{pattern, text, {}, nullptr};
    runWithLargeStack(job);
    if (job.error)
        std::rethrow_exception(job.error);
    return std::move(job.result);
}

}  // namespace korvane
