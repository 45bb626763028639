#include "localization/BcBarBlockChains.h"

#include "base/KbPixelMath.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Blocks of one code differ by less than 30 degrees (the cosine of 60 degrees between
// the doubled angles).
constexpr float sameOrientation = 0.5f;

int findRoot(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

bool holdsBars(KbVector2<float> orientation) { return orientation.x != 0.0f || orientation.y != 0.0f; }

} // namespace

bool BcBarChain::holds(KbVector2<float> point) const {
    const KbVector2<float> offset = point - centre;
    const KbVector2<float> across{-along.y, along.x};
    return std::fabs(kbDot(offset, along)) <= 0.5f * length && std::fabs(kbDot(offset, across)) <= 0.5f * height;
}

std::shared_ptr<BcBarcodeLocation> BcBarChain::location() const {
    const KbVector2<float> across{-along.y, along.x};
    std::vector<KbVector2<int>> corners;
    for (const auto& [sa, sc] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        const KbVector2<float> corner = centre + along * (0.5f * sa * length) + across * (0.5f * sc * height);
        corners.push_back({kbRoundToInt(corner.x), kbRoundToInt(corner.y)});
    }
    auto location = std::make_shared<BcBarcodeLocation>(corners);
    location->setKind(BcBarcodeLocation::kKind1d);
    location->setScore(1.0f);
    return location;
}

std::vector<std::vector<int>> bcJoinBarBlocks(const std::vector<KbVector2<float>>& orientations, int columns, int rows,
                                              int reach) {
    // Kept from frame to frame by each thread: fresh memory for a frame's blocks costs a
    // page fault per page on every frame, more than the joining itself. A block's parent
    // is set when it is visited; only blocks visited before are looked up.
    thread_local std::vector<int> parent;
    thread_local std::vector<int> chainOfRoot;
    parent.resize(orientations.size());
    std::vector<int> bars;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const int i = by * columns + bx;
            if (!holdsBars(orientations[size_t(i)]))
                continue;
            bars.push_back(i);
            parent[size_t(i)] = i;
            // The root of this block's chain so far: a block of a row of bars meets many of
            // the same chain, and joins only those whose root differs.
            int root = i;
            // Only the blocks already visited: rows above, and the left of this one. A
            // block without bars has a zero orientation, which no block's agrees with.
            const KbVector2<float> orientation = orientations[size_t(i)];
            for (int ny = std::max(by - reach, 0); ny <= by; ++ny) {
                const int from = ny * columns + std::max(bx - reach, 0);
                const int to = ny * columns + (ny == by ? bx - 1 : std::min(bx + reach, columns - 1));
                for (int j = from; j <= to; ++j) {
                    if (kbDot(orientation, orientations[size_t(j)]) < sameOrientation)
                        continue;
                    const int other = findRoot(parent, j);
                    if (other != root)
                        root = parent[size_t(root)] = other;
                }
            }
        }
    // The chains in the order of their roots, each one's blocks in theirs: the blocks are
    // visited in order, and a chain's root is one of its blocks.
    std::vector<int> roots;
    roots.reserve(bars.size());
    size_t count = 0;
    chainOfRoot.resize(orientations.size());
    for (const int i : bars) {
        roots.push_back(findRoot(parent, i));
        if (roots.back() == i)
            chainOfRoot[size_t(i)] = int(count++);
    }
    std::vector<std::vector<int>> chains(count);
    for (size_t k = 0; k < bars.size(); ++k)
        chains[size_t(chainOfRoot[size_t(roots[k])])].push_back(bars[k]);
    return chains;
}
