/*
 * Picks the pairs that make up one GS1 DataBar Expanded symbol and turns them into the value list
 * for its decoder. The constructor hands the base reader the Expanded detector, decoder and shift
 * limit, and the two overrides supply the steps that differ. collectPairs tries the finder
 * sequences from short to long and accepts a set once isChecksumValid agrees; decodeFromPairs then
 * flattens that set in the same order.
 */
#include "readers/multiline/BcSharpDataBarExpandedReader.h"

#include "readers/multiline/BcGs1DataParser.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarExpanded.h"
#include "symbologies/decoders/BcSymbologyDecoderDataBarExpanded.h"

#include <set>
#include <span>

namespace {

constexpr int kMaxShiftSteps = 14;
constexpr int kChecksumModulus = 211;

// The finder values of the symbols of 2 to 11 pairs, in the order the pairs follow
// each other: twice the finder letter (A = 0), plus 1 for a mirrored finder.
constexpr uint8_t kSequence1[] = {0, 1};
// By the rule above, 0, 3, 2 stands for finder A, mirrored B, plain B.
constexpr uint8_t kSequence2[] = {0, 3, 2};
constexpr uint8_t kSequence3[] = {0, 5, 2, 7};
constexpr uint8_t kSequence4[] = {0, 9, 2, 7, 4};
constexpr uint8_t kSequence5[] = {0, 9, 2, 7, 6, 11};
constexpr uint8_t kSequence6[] = {0, 9, 2, 7, 8, 11, 10};
constexpr uint8_t kSequence7[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t kSequence8[] = {0, 1, 2, 3, 4, 5, 6, 9, 8};
constexpr uint8_t kSequence9[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11};
constexpr uint8_t kSequence10[] = {0, 1, 2, 3, 4, 5, 6, 9, 8, 11, 10};

// Keep these in ascending length: collectPairs gives up at the first sequence longer than the
// number of distinct finders, so a shorter one placed later would be missed.
constexpr std::span<const uint8_t> kFinderSequences[] = {kSequence1, kSequence2, kSequence3, kSequence4,
                                                         kSequence5, kSequence6, kSequence7, kSequence8,
                                                         kSequence9, kSequence10};

} // namespace

BcSharpDataBarExpandedReader::BcSharpDataBarExpandedReader(const BcActiveSymbologyManager& manager)
    : BcSharpDataBar14Reader(manager, symbologyBit(BcSymbology::databarExpanded),
                             std::make_unique<BcSharpSymbologyDetectorDataBarExpanded>(),
                             std::make_unique<BcSymbologyDecoderDataBarExpanded>(std::make_shared<BcGs1DataParser>()),
                             kMaxShiftSteps) {}

bool BcSharpDataBarExpandedReader::collectPairs(const PairVotes& votes,
                                                std::vector<BcDataBarSightedPair>& pairs) const {
    pairs.clear();
    std::set<int32_t> finders;
    for (const auto& [key, entry] : votes)
        finders.insert(entry.pair.finderValue);
    // Finder 0 opens every sequence and the shortest holds two finders.
    if (finders.size() < 2 || !finders.contains(0))
        return false;

    for (const std::span<const uint8_t> sequence : kFinderSequences) {
        if (sequence.size() > finders.size())
            return false;
        const bool allPresent = std::all_of(sequence.begin(), sequence.end(),
                                            [&](uint8_t finder) { return finders.contains(finder); });
        if (!allPresent)
            continue;
        pairs.clear();
        for (std::size_t position = 0; position < sequence.size(); ++position) {
            // Only the last pair of a symbol may lack its second character.
            const bool last = position + 1 == sequence.size();
            const BcDataBarSightedPair* best = nullptr;
            for (const auto& [key, entry] : votes) {
                if (entry.pair.finderValue != sequence[position] || entry.pair.votes < kMinPairVotes)
                    continue;
                if (!entry.pair.hasRight && !last)
                    continue;
                // On equal votes the earlier map entry stays, so the lower character values win:
                // votes of 3, 5, 5 choose the second entry.
                if (best == nullptr || entry.pair.votes > best->pair.votes)
                    best = &entry;
            }
            if (best == nullptr)
                return false;
            pairs.push_back(*best);
        }
        // A short sequence can be part of a longer symbol's finders, as 0, 1 is of 0 to 7, so a
        // failed checksum moves on to the next sequence.
        if (isChecksumValid(pairs))
            return true;
        pairs.clear();
    }
    return false;
}

bool BcSharpDataBarExpandedReader::isChecksumValid(const std::vector<BcDataBarSightedPair>& pairs) {
    if (pairs.empty())
        return false;
    // The first pair's left value is the check character: it is counted among the characters but
    // adds nothing to the sum.
    int sum = pairs.front().pair.rightChecksumWeight();
    int characters = 2;
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const BcDataBarPair& pair = pairs[i].pair;
        if (pair.hasLeft) {
            sum += pair.leftChecksumWeight();
            ++characters;
        }
        if (pair.hasRight) {
            sum += pair.rightChecksumWeight();
            ++characters;
        }
    }
    // The check value encodes the character count as well as the sum. Two full pairs and a half
    // one make 5 characters; with a sum of 500 the check value must be 211 * 1 + 78 = 289.
    return kChecksumModulus * (characters - 4) + sum % kChecksumModulus == pairs.front().pair.leftValue;
}

// Only loads the values, check character first; a missing second character is left out, not
// padded.
bool BcSharpDataBarExpandedReader::decodeFromPairs(const std::vector<BcDataBarSightedPair>& pairs) {
    if (pairs.size() < 2)
        return false;
    std::vector<int32_t> values;
    for (const BcDataBarSightedPair& sighted : pairs) {
        values.push_back(sighted.pair.leftValue);
        if (sighted.pair.hasRight)
            values.push_back(sighted.pair.rightValue);
    }
    decoder().setSymbolValues(std::move(values));
    return true;
}
