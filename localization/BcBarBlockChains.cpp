#include "localization/BcBarBlockChains.h"

#include "base/KbPixelMath.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

// Blocks of one code differ by less than 30 degrees (the cosine of 60 degrees between
// the doubled angles).
constexpr float sameOrientation = 0.5f;

int findRoot(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

// Whether either component is other than zero, told by the bits: most of a frame's blocks
// hold no bars, and two float comparisons a block cost more than all the joining.
bool holdsBars(const KbVector2<float>& orientation) {
    static_assert(sizeof orientation == sizeof(uint64_t), "two floats fill a 64-bit word");
    uint64_t bits = 0;
    std::memcpy(&bits, &orientation, sizeof bits);
    return (bits & 0x7fffffff7fffffffULL) != 0;
}

// Calls join(j) for each block j in [from, to], in order, whose orientation agrees with
// `orientation`. A block without bars has a zero orientation, which no block's agrees with.
template <typename Join>
void forAgreeing(const KbVector2<float>* orientations, int from, int to, KbVector2<float> orientation, Join join) {
    int j = from;
#if defined(__SSE2__)
    // Two blocks at a time, with the products and sums of kbDot, so that each block is
    // judged as it would be alone.
    const __m128 own = _mm_setr_ps(orientation.x, orientation.y, orientation.x, orientation.y);
    const __m128 limit = _mm_set1_ps(sameOrientation);
    for (; j < to; j += 2) {
        const __m128 products = _mm_mul_ps(_mm_loadu_ps(&orientations[j].x), own);
        const __m128 dots = _mm_add_ps(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 3, 0, 1)));
        const int agree = _mm_movemask_ps(_mm_cmpnlt_ps(dots, limit));
        if ((agree & 1) != 0)
            join(j);
        if ((agree & 4) != 0)
            join(j + 1);
    }
#endif
    for (; j <= to; ++j)
        if (!(kbDot(orientation, orientations[j]) < sameOrientation))
            join(j);
}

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

BcBarOrientations::BcBarOrientations(std::vector<KbVector2<float>>& storage, size_t count) : storage_(storage) {
    if (storage_.size() < count)
        storage_.resize(count);
}

BcBarOrientations::~BcBarOrientations() {
    for (const size_t block : set_)
        storage_[block] = {};
}

void BcBarOrientations::set(size_t block, KbVector2<float> orientation) {
    storage_[block] = orientation;
    set_.push_back(block);
}

std::vector<std::vector<int>> bcJoinBarBlocks(const BcBarOrientations& grid, int columns, int rows, int reach) {
    // Kept from frame to frame by each thread: fresh memory for a frame's blocks costs a
    // page fault per page on every frame, more than the joining itself. A block's parent
    // is set when it is visited; only blocks visited before are looked up.
    thread_local std::vector<int> parent;
    thread_local std::vector<int> chainOfRoot;
    // Grown only: every entry read is written first, and filling the rest on each frame
    // would cost more than the joining.
    const size_t blocks = size_t(columns) * size_t(rows);
    if (parent.size() < blocks)
        parent.resize(blocks);
    const std::vector<KbVector2<float>>& orientations = grid.all();
    std::vector<int> bars;
    bars.reserve(grid.setBlocks().size());
    for (const size_t block : grid.setBlocks())
        if (block < blocks && holdsBars(orientations[block]))
            bars.push_back(int(block));
    std::sort(bars.begin(), bars.end());
    bars.erase(std::unique(bars.begin(), bars.end()), bars.end());
    for (const int i : bars) {
        const int by = i / columns;
        const int bx = i % columns;
        parent[size_t(i)] = i;
        // The root of this block's chain so far: a block of a row of bars meets many of
        // the same chain, and joins only those whose root differs.
        int root = i;
        // Only the blocks already visited: rows above, and the left of this one.
        const auto join = [&](int j) {
            const int other = findRoot(parent, j);
            if (other != root)
                root = parent[size_t(root)] = other;
        };
        for (int ny = std::max(by - reach, 0); ny <= by; ++ny) {
            const int from = ny * columns + std::max(bx - reach, 0);
            const int to = ny * columns + (ny == by ? bx - 1 : std::min(bx + reach, columns - 1));
            forAgreeing(orientations.data(), from, to, orientations[size_t(i)], join);
        }
    }
    // The chains in the order of their roots, each one's blocks in theirs: the blocks are
    // visited in order, and a chain's root is one of its blocks.
    std::vector<int> roots;
    roots.reserve(bars.size());
    size_t count = 0;
    if (chainOfRoot.size() < blocks)
        chainOfRoot.resize(blocks);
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
