/*
 * Pins down the text a match candidate prints, where the constructor's second argument comes out
 * last as idx, and the -1 that a reset writes to each index.
 */
#include "localization/BcMatchCandidate.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(MatchCandidate, PrintsConfidenceOffsetAndIndexInThatOrder) {
    std::ostringstream text;
    text << BcMatchCandidate(1250, 7, -3);
    EXPECT_EQ(text.str(), "{cnf: 1250, off: -3, idx: 7}");
}

TEST(MatchCandidate, AResetTripleKnowsNoIndex) {
    BcIndexTriple triple{4, 5, 6};
    resetIndexTriple(triple);
    EXPECT_EQ(triple.first, -1);
    EXPECT_EQ(triple.second, -1);
    EXPECT_EQ(triple.third, -1);
}

}  // namespace
