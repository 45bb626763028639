#pragma once

#include <cstdint>
#include <ostream>

// Three indices of a match; -1 where none is known.
struct BcIndexTriple {
    int64_t first = -1;
    int64_t second = -1;
    int64_t third = -1;
};

// Forgets all three indices.
void resetIndexTriple(BcIndexTriple& triple);

// One place where a pattern matched: how well (the confidence, a distance: lower is
// better), which pattern (its index) and where (its offset).
struct BcMatchCandidate {
    BcMatchCandidate(int32_t confidence, int32_t index, int32_t offset)
        : confidence(confidence), index(index), offset(offset) {}

    int32_t confidence;
    int32_t index;
    int32_t offset;
};

// "{cnf: <confidence>, off: <offset>, idx: <index>}".
std::ostream& operator<<(std::ostream& out, const BcMatchCandidate& candidate);
