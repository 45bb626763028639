/*
 * Computes each character's share of the checksum by multiplying its element widths by a row of
 * powers of 3 built at compile time, the row being chosen by the finder value.
 */
#include "readers/sharp1d/BcDataBarPair.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t kWeightRows = 23;
constexpr std::size_t kWeightColumns = 8;
constexpr int kWeightModulus = 211;

// The DataBar Expanded checksum weights: row r, column c holds 3^(8r + c) mod 211.
constexpr std::array<std::array<int, kWeightColumns>, kWeightRows> makeWeights() {
    std::array<std::array<int, kWeightColumns>, kWeightRows> weights{};
    int power = 1;
    for (auto& row : weights)
        for (int& weight : row) {
            // Reducing at every step keeps the product below 633. The power carries on from row to
            // row, so row 1 begins with 3^8 mod 211 = 20.
            weight = power;
            power = power * 3 % kWeightModulus;
        }
    return weights;
}

constexpr auto kWeights = makeWeights();

int weightedSum(const std::vector<int32_t>& widths, long long row) {
    if (widths.empty() || row < 0 || row >= static_cast<long long>(kWeightRows))
        return 0;
    int sum = 0;
    // Widths past the eighth are ignored, and the sum is not reduced modulo 211 here.
    for (std::size_t k = 0; k < widths.size() && k < kWeightColumns; ++k)
        sum += widths[k] * kWeights[static_cast<std::size_t>(row)][k];
    return sum;
}

} // namespace

// Finder 3 uses row 5 on the left and row 6 on the right. Finder 0 gives row -1 on the left, which
// contributes 0.
int BcDataBarPair::leftChecksumWeight() const { return weightedSum(leftWidths, 2LL * finderValue - 1); }

int BcDataBarPair::rightChecksumWeight() const { return weightedSum(rightWidths, 2LL * finderValue); }

std::string BcDataBarPair::toString() const {
    return "Finder: " + std::to_string(finderValue) + " (" + std::to_string(leftValue) + ", " +
           std::to_string(rightValue) + "), votes: " + std::to_string(votes);
}
