#include "readers/twod/aztec/AztecBullsEyeSearch.h"

#include <array>
#include <limits>

namespace zxing::aztec {

namespace {

// The centre module's edge and the outer edges of the three rings around it.
constexpr int ringChanges = 4;
// Seven runs between the fourth changes either way: the centre module and three rings a side.
constexpr int coreModules = 2 * ringChanges - 1;
// The largest sum over the four lines of the mean squared difference of their runs from the
// module, in squared modules, that binarized modules of a pixel and a half still show.
constexpr float maximumSpread = 0.5f;

using Changes = std::array<int, ringChanges>;

// The distances from (x, y) to the first pixel of each new colour walking (dx, dy), at most limit.
bool changesAlong(const BitMatrix& image, int x, int y, int dx, int dy, int limit, Changes& at) {
    bool colour = image.get(x, y);
    int found = 0;
    for (int i = 1; i <= limit && found < ringChanges; ++i) {
        const int px = x + i * dx;
        const int py = y + i * dy;
        if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight())
            return false;
        if (image.get(px, py) != colour) {
            colour = !colour;
            at[size_t(found++)] = i;
        }
    }
    return found == ringChanges;
}

float square(float v) { return v * v; }

// How far the runs of a line through a centre module, changes a one way and b the other, are
// from equal and from centred, in squared modules per run.
float lineSpread(const Changes& a, const Changes& b) {
    const float module = float(a[ringChanges - 1] + b[ringChanges - 1] - 1) / float(coreModules);
    float sum = square(float(a[0] + b[0] - 1) - module);
    for (size_t i = 1; i < ringChanges; ++i)
        sum += square(float(a[i] - a[i - 1]) - module) + square(float(b[i] - b[i - 1]) - module);
    sum += square(float(a[ringChanges - 1] - b[ringChanges - 1]));
    return sum / (float(coreModules + 1) * module * module);
}

}  // namespace

std::optional<KbVector2<float>> findBullsEyeNear(const BitMatrix& image, KbVector2<float> seed, int radius) {
    // Rows, columns and both diagonals: a reference grid's crossing shows equal runs along its
    // two lines too, but not across the data between them.
    constexpr int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    const int cx = int(seed.x);
    const int cy = int(seed.y);
    float best = maximumSpread;
    std::optional<KbVector2<float>> found;
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, image.getHeight() - 1); ++y)
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, image.getWidth() - 1); ++x) {
            float spread = 0;
            for (const auto& d : directions) {
                Changes forward, backward;
                if (!changesAlong(image, x, y, d[0], d[1], radius, forward) ||
                    !changesAlong(image, x, y, -d[0], -d[1], radius, backward)) {
                    spread = best;
                    break;
                }
                spread += lineSpread(forward, backward);
                if (spread >= best)
                    break;
            }
            if (spread < best) {
                best = spread;
                found = KbVector2<float>{float(x), float(y)};
            }
        }
    return found;
}

}  // namespace zxing::aztec
