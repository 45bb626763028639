/*
 * Checks the bit matrix and the transition depths computed from it against pictures written as
 * text, hand-worked tables and slower reference code. A depth counts colour changes on the way in
 * from the border, starting at 0 on a light border sample and 1 on a dark one. The depth tests set
 * step and direction first, then call compute and read the result by row and column, whereas the
 * bit matrix is addressed by x and y. Pseudo-random images come from fixed seeds, so a failure
 * repeats from run to run.
 */
#include "base/KbBitMatrix.h"
#include "base/KbComputeTransitionDepth.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Rows of 'X' (set) and '.' (clear).
KbBitMatrix parse(const std::vector<std::string>& rows) {
    // The first row sets the width, so the other rows must be at least as long. An empty list
    // gives a 0 by 0 matrix.
    KbBitMatrix bits(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            if (rows[y][x] == 'X')
                bits.set(x, y);
    return bits;
}

// Inverse of parse, so that a failed comparison prints as a picture.
std::vector<std::string> show(const KbBitMatrix& bits) {
    std::vector<std::string> rows(bits.height, std::string(bits.width, '.'));
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            if (bits.get(x, y))
                rows[y][x] = 'X';
    return rows;
}

using Rows = std::vector<std::string>;

}  // namespace

// Angles that are no multiple of 90 fall back to a quarter turn: 100 acts as 90, and 405 is 45
// past a full turn and acts as 0. Negative angles count the other way, so -90 equals 270. Odd
// quarter turns swap the sides, here from 3 by 2 to 2 by 3.
TEST(BitMatrix, RotatesByQuarterTurnsClockwise) {
    const KbBitMatrix bits = parse({"X..", "XX."});
    struct Case {
        int angle;
        Rows expected;
    };
    const Case cases[] = {
        {0, {"X..", "XX."}},       {90, {"XX", "X.", ".."}},  {180, {".XX", "..X"}},
        {270, {"..", ".X", "XX"}}, {-90, {"..", ".X", "XX"}}, {100, {"XX", "X.", ".."}},
        {405, {"X..", "XX."}},     {-360, {"X..", "XX."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(bits.rotated(c.angle)), c.expected) << c.angle;
}

// Mirroring sends x to 32 - x in a row of 33: 0 goes to 32, 31 to 1, 32 to 0, and 16 stays. The
// width is one more than 32 so that the row spills into a second word and bits must cross between
// the two.
TEST(BitMatrix, MirrorsAcrossWordBoundaries) {
    KbBitMatrix bits(33, 1);
    for (int x : {0, 16, 31, 32})
        bits.set(x, 0);
    bits.mirrorHorizontally();
    std::vector<int> set;
    for (int x = 0; x < 33; ++x)
        if (bits.get(x, 0))
            set.push_back(x);
    EXPECT_EQ(set, (std::vector<int>{0, 1, 16, 32}));
    EXPECT_EQ(bits.rowSize, 2);

    KbBitMatrix rows = parse({"X..", "...", "..X"});
    rows.mirrorVertically();
    EXPECT_EQ(show(rows), (Rows{"..X", "...", "X.."}));
    // A single column is its own mirror image, so nothing may move.
    KbBitMatrix narrow = parse({"X", "."});
    narrow.mirrorHorizontally();
    EXPECT_EQ(show(narrow), (Rows{"X", "."}));
}

// Resampling to the same size must return the same picture, and doubling a side must keep the edge
// between dark and light in the middle.
TEST(BitMatrix, ResamplesBilinearly) {
    const KbBitMatrix bits = parse({"X.X.", ".XX.", "XXX."});
    EXPECT_EQ(show(bits.resampled(4, 3)), show(bits));
    EXPECT_EQ(show(parse({"X.", "X."}).resampled(4, 4)), (Rows{"XX..", "XX..", "XX..", "XX.."}));
    // One-pixel sides have no second sample to blend with.
    EXPECT_EQ(show(parse({"X."}).resampled(4, 1)), (Rows{"XX.."}));
    EXPECT_EQ(show(parse({"X", "."}).resampled(1, 4)), (Rows{"X", "X", ".", "."}));
}

// A pixel is set when the set pixels in its window reach the share given, rounded to a whole
// count: half of 3 by 3 is 4.5, so 5 are needed. The first picture has 3 + 2 = 5 set pixels round
// (2, 2), the second 3 + 1 = 4. The output starts empty and takes the size of the source.
TEST(BitMatrix, MajorityFilterCountsTheClampedWindow) {
    KbBitMatrix output;
    const KbBitMatrix five = parse({".....", ".XXX.", ".XX..", ".....", "....."});
    EXPECT_TRUE(five.majorityFilter({3, 3}, 0.5f, output).get(2, 2));  // 4.5 rounds to 5
    EXPECT_EQ(output.width, 5);
    const KbBitMatrix four = parse({".....", ".XXX.", ".X...", ".....", "....."});
    EXPECT_FALSE(four.majorityFilter({3, 3}, 0.5f, output).get(2, 2));
    // At the corner the border pixel counts four times, its neighbour twice.
    EXPECT_FALSE(parse({"X..", "...", "..."}).majorityFilter({3, 3}, 0.5f, output).get(0, 0));
    // The window at (0, 0) covers columns and rows -1, 0 and 1, with -1 clamped to 0. The corner
    // alone gives 4, short of 5; with its right neighbour it is 4 + 2 = 6.
    EXPECT_TRUE(parse({"XX.", "...", "..."}).majorityFilter({3, 3}, 0.5f, output).get(0, 0));
}

// A cell is two characters wide, and each row ends with a newline. A matrix without rows prints
// nothing at all.
TEST(BitMatrix, PrintsCells) {
    std::ostringstream text;
    parse({"X.", ".X"}).print(text);
    EXPECT_EQ(text.str(), "[]__\n__[]\n");
    std::ostringstream empty;
    KbBitMatrix().print(empty);
    EXPECT_EQ(empty.str(), "");
}

// In the ring of 3 by 3 the border is dark and has depth 1, and entering the light centre is one
// more change, so 2. With step 2 a side of 5 gives three samples, at 0, 2 and 4.
TEST(TransitionDepth, CountsColourChangesFromTheBorder) {
    struct Case {
        Rows bits;
        int step;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {{"...", "...", "..."}, 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{"XXX", "X.X", "XXX"}, 1, {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}}},
        {{"XXXXXXX", "X.....X", "X.XXX.X", "X.X.X.X", "X.XXX.X", "X.....X", "XXXXXXX"},
         1,
         {{1, 1, 1, 1, 1, 1, 1},
          {1, 2, 2, 2, 2, 2, 1},
          {1, 2, 3, 3, 3, 2, 1},
          {1, 2, 3, 4, 3, 2, 1},
          {1, 2, 3, 3, 3, 2, 1},
          {1, 2, 2, 2, 2, 2, 1},
          {1, 1, 1, 1, 1, 1, 1}}},
        // Sampled every second pixel: the odd rows and columns are not seen.
        {{"X.X.X", "XXXXX", "X...X", "XXXXX", "X.X.X"}, 2, {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}}},
        // A white pocket open to the bottom is reached by the bottom-up pass.
        {{"XXXXX", "XX.XX", "XX.XX", "XX.XX", "XX.XX"}, 1,
         {{1, 1, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        KbComputeTransitionDepth depth;
        depth.setStep(c.step);
        KbMatrix<unsigned char> result;
        ASSERT_TRUE(depth.compute(parse(c.bits), result));
        // The sizes are asserted before the loops, since a result larger than the table would
        // index past its end.
        ASSERT_EQ(result.rows(), c.expected.size());
        ASSERT_EQ(result.cols(), c.expected[0].size());
        for (size_t r = 0; r < result.rows(); ++r)
            for (size_t col = 0; col < result.cols(); ++col)
                EXPECT_EQ(result(r, col), c.expected[r][col]) << c.bits[0] << " at " << r << "," << col;
    }
}

// With a single direction only the top-down pass runs, and it does not treat the bottom row as
// border. The pocket is then entered through the dark top row, 1 + 1 = 2, even at its open end.
// The bottom-up pass starts from that open end and lowers both samples to 0.
TEST(TransitionDepth, SingleDirectionMissesPocketsOpenToTheBottom) {
    KbComputeTransitionDepth depth;
    depth.setSingleDirection(true);
    KbMatrix<unsigned char> result;
    const KbBitMatrix pocket = parse({"XXX", "X.X", "X.X"});
    ASSERT_TRUE(depth.compute(pocket, result));
    EXPECT_EQ(result(1, 1), 2);
    EXPECT_EQ(result(2, 1), 2);
    depth.setSingleDirection(false);
    ASSERT_TRUE(depth.compute(pocket, result));
    EXPECT_EQ(result(1, 1), 0);
    EXPECT_EQ(result(2, 1), 0);
}

// Rows many samples wide are swept several samples at a time: the depths carry from one
// group of samples to the next, both ways and in both passes.
TEST(TransitionDepth, WideRowsCarryDepthsAcross) {
    // Squares nested one pixel apart, dark outside: the depth is the square's number.
    constexpr int side = 37;
    KbBitMatrix squares(side, side);
    // Distance to the nearest side: 0 on the edge, 18 in the centre of 37. Even squares are dark,
    // so depths run from 1 on the edge to 19 in the centre.
    const auto ring = [&](int x, int y) { return std::min({x, y, side - 1 - x, side - 1 - y}); };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (ring(x, y) % 2 == 0)
                squares.set(x, y);
    // The same object computes all three images, so nothing of one image may linger into the next.
    KbComputeTransitionDepth depth;
    KbMatrix<unsigned char> result;
    ASSERT_TRUE(depth.compute(squares, result));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_EQ(result(y, x), ring(x, y) + 1) << x << "," << y;

    // Light pockets open to the bottom, every third column of a wide dark block: the
    // bottom-up pass finds them at the border.
    constexpr int width = 48, height = 6;
    KbBitMatrix pockets(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y == 0 || x % 3 != 1)
                pockets.set(x, y);
    ASSERT_TRUE(depth.compute(pockets, result));
    // Row 0 is dark right across and closes the pockets at the top, so the formula below holds
    // only from row 1 on.
    for (int y = 1; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(result(y, x), x % 3 == 1 ? 0 : 1) << x << "," << y;

    // Light channels inside dark, each open to the top border through one slot at its end:
    // the channels are reached from the slots, leftwards from one, rightwards from the other.
    constexpr int channelRow = 3;
    // The first channel spans x 5 to 20 with its slot at 20, so its zeros must travel leftwards;
    // the second spans 28 to 35 with its slot at 28, so they travel rightwards. Both lie in row 3
    // and the slots fill the rows above it.
    const auto light = [&](int x, int y) {
        if (y == channelRow)
            return (x >= 5 && x <= 20) || (x >= 28 && x <= 35);
        return y < channelRow && (x == 20 || x == 28);
    };
    KbBitMatrix channel(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!light(x, y))
                channel.set(x, y);
    ASSERT_TRUE(depth.compute(channel, result));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(result(y, x), light(x, y) ? 0 : 1) << x << "," << y;
}

// Stopping after the top-down pass is sound only when the full depths stay within the
// limit as well; otherwise the depths are those compute gives. Blobs of every size, bars
// and random pixels, with limits round their depths.
TEST(TransitionDepth, StopsEarlyOnlyWhereNoDepthExceedsTheLimit) {
    constexpr int width = 40, height = 30;
    uint32_t state = 12345;
    // A linear congruential generator that wraps modulo 2^32. The upper half is returned because
    // the low bits of such a generator repeat after short periods, and the callers use a single
    // bit.
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 16; };
    std::vector<KbBitMatrix> images;
    // Each square of blob by blob pixels is dark or light as a whole. The inner loops cut the last
    // squares at the image's edge, as 40 is not divisible by 3.
    for (const int blob : {1, 2, 3, 5, 8}) {
        KbBitMatrix random(width, height);
        for (int y = 0; y < height; y += blob)
            for (int x = 0; x < width; x += blob)
                if (next() % 2)
                    for (int yy = y; yy < std::min(y + blob, height); ++yy)
                        for (int xx = x; xx < std::min(x + blob, width); ++xx)
                            random.set(xx, yy);
        images.push_back(random);
    }
    // Bars three pixels wide on light ground, clear of the border: their depth is 1 and that of
    // the gaps 0, which makes this a shallow image.
    KbBitMatrix bars(width, height);
    for (int y = 5; y < height - 5; ++y)
        for (int x = 4; x < width - 4; ++x)
            if ((x / 3) % 2 == 0)
                bars.set(x, y);
    images.push_back(bars);

    int shallow = 0, computed = 0;
    for (const KbBitMatrix& image : images)
        for (const int step : {1, 2}) {
            KbComputeTransitionDepth depth;
            depth.setStep(step);
            KbMatrix<unsigned char> full;
            ASSERT_TRUE(depth.compute(image, full));
            const unsigned char deepest = *std::max_element(full.data(), full.data() + full.rows() * full.cols());
            // No depth lies below 0, so a limit of -1 can never be met and must always lead to the
            // full computation.
            for (const int limit : {-1, 1, 2, 3, 4, 6, 8}) {
                KbMatrix<unsigned char> result;
                const auto outcome = depth.computeUnlessShallow(image, limit, result);
                // The check runs one way only: a shallow outcome proves that the depths keep to
                // the limit, but a computed outcome may also occur when they do. On a shallow
                // outcome the result is not looked at.
                if (outcome == KbComputeTransitionDepth::Outcome::shallow) {
                    ++shallow;
                    EXPECT_LE(deepest, limit) << step << " " << limit;
                    continue;
                }
                ASSERT_EQ(outcome, KbComputeTransitionDepth::Outcome::computed);
                ++computed;
                ASSERT_TRUE(std::equal(full.data(), full.data() + full.rows() * full.cols(), result.data()));
            }
        }
    // Both outcomes must have occurred, or one of the two branches above would have tested
    // nothing.
    EXPECT_GT(shallow, 0);
    EXPECT_GT(computed, 0);
}

// Rows are swept many samples at a time; a plain sample-by-sample sweep of the same two
// passes must give the same depths for every row width round those groups, both ways.
TEST(TransitionDepth, MatchesASampleBySampleSweep) {
    // Each pass carries one line of depths from row to row, and the smaller depth of the two
    // passes counts. The bottom-up pass starts afresh from the bottom row and not from the first
    // pass's depths, so a route that goes both up and down is not followed. In the ring XXX, X.X,
    // XXX the line starts as 1 1 1, and the second row makes it 1 2 1.
    const auto reference = [](const KbBitMatrix& bits, int step, bool singleDirection) {
        // Rounded up, so that a partial last step still gives a sample: a width of 97 at step 3
        // gives 33 columns, the last at pixel 96.
        const int columns = (bits.width + step - 1) / step, rows = (bits.height + step - 1) / step;
        const auto colour = [&](int r, int c) { return int(bits.get(c * step, r * step)); };
        auto depth = std::vector<std::vector<int>>(size_t(rows), std::vector<int>(size_t(columns)));
        const auto pass = [&](int first, int last, int direction, bool lower) {
            auto line = std::vector<int>(size_t(columns));
            for (int c = 0; c < columns; ++c)
                line[size_t(c)] = colour(first, c);
            for (int r = first;; r += direction) {
                // Coming from the row swept before costs 1 where the colour changes; the first row
                // is border and keeps its own colour as its depth.
                if (r != first)
                    for (int c = 0; c < columns; ++c)
                        line[size_t(c)] += colour(r, c) ^ colour(r - direction, c);
                // The left and right ends are border in every row, so they restart from their
                // colour whatever the line carried there.
                line[0] = colour(r, 0);
                line[size_t(columns - 1)] = colour(r, columns - 1);
                // Both sweeps are needed: the first brings shorter ways in from the left, the
                // second from the right.
                for (int c = 1; c < columns; ++c)
                    line[size_t(c)] = std::min(line[size_t(c)], line[size_t(c - 1)] + (colour(r, c) ^ colour(r, c - 1)));
                for (int c = columns - 2; c >= 0; --c)
                    line[size_t(c)] = std::min(line[size_t(c)], line[size_t(c + 1)] + (colour(r, c) ^ colour(r, c + 1)));
                // The first pass must store without comparing, since depth is still all zeros and
                // a minimum would keep those.
                for (int c = 0; c < columns; ++c)
                    depth[size_t(r)][size_t(c)] = lower ? std::min(depth[size_t(r)][size_t(c)], line[size_t(c)]) : line[size_t(c)];
                if (r == last)
                    break;
            }
        };
        pass(0, rows - 1, 1, false);
        if (!singleDirection)
            pass(rows - 1, 0, -1, true);
        return depth;
    };
    uint32_t state = 777;
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 16; };
    for (const int width : {3, 17, 18, 33, 34, 50, 97})
        for (const int blob : {1, 2, 3}) {
            KbBitMatrix image(width, 23);
            for (int y = 0; y < image.height; y += blob)
                for (int x = 0; x < width; x += blob)
                    if (next() % 2)
                        for (int yy = y; yy < std::min(y + blob, image.height); ++yy)
                            for (int xx = x; xx < std::min(x + blob, width); ++xx)
                                image.set(xx, yy);
            for (const int step : {1, 2, 3})
                for (const bool singleDirection : {false, true}) {
                    KbComputeTransitionDepth depth;
                    depth.setStep(step);
                    depth.setSingleDirection(singleDirection);
                    KbMatrix<unsigned char> result;
                    // A width of 3 gives fewer than three columns at steps 2 and 3, which compute
                    // refuses, so there is nothing to compare.
                    if (!depth.compute(image, result))
                        continue;
                    const auto expected = reference(image, step, singleDirection);
                    for (size_t r = 0; r < result.rows(); ++r)
                        for (size_t c = 0; c < result.cols(); ++c)
                            ASSERT_EQ(result(r, c), expected[r][c])
                                << width << " wide, blob " << blob << ", step " << step << ", single "
                                << singleDirection << " at " << r << "," << c;
                }
        }
}

// Depths are computed only in the window within a plain ground: there they must be those of the
// whole image, and outside it the ground's colour bit. Random blobs at unaligned places (the
// window then starts mid-word), touching the image's edges or not, on light and on dark ground,
// sampled at several steps.
TEST(TransitionDepth, WindowWithinAPlainGroundHoldsTheWholeImagesDepths) {
    // All four bounds are inclusive. The image is 101 by 41, so a right of 100 and a bottom of 40
    // touch its edges.
    struct Case {
        int left, top, right, bottom;  // where the blobs lie, in pixels
    };
    const Case cases[] = {{37, 5, 90, 30}, {0, 0, 20, 12}, {70, 20, 100, 40}, {3, 1, 99, 39}, {45, 17, 46, 18}};
    uint32_t state = 4242;
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 16; };
    for (const bool darkGround : {false, true})
        for (const Case& c : cases)
            for (const int step : {1, 2, 3}) {
                KbBitMatrix image(101, 41);
                for (int y = 0; y < image.height; ++y)
                    for (int x = 0; x < image.width; ++x) {
                        // The generator advances only for pixels inside the bounds, because &&
                        // stops at the first bound that fails.
                        const bool blob = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom &&
                                          (next() >> 3) % 2 == 0;
                        // On dark ground the sense is reversed: ground pixels are set and blob
                        // pixels stay clear.
                        if (blob != darkGround)
                            image.set(x, y);
                    }
                SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " step " + std::to_string(step) +
                             (darkGround ? " dark" : " light"));
                KbComputeTransitionDepth depth;
                depth.setStep(step);
                KbMatrix<unsigned char> whole;
                ASSERT_TRUE(depth.compute(image, whole));
                const auto window = depth.windowWithinPlainGround(image);
                const int ground = darkGround ? 1 : 0;
                // Sampling can miss a small blob, or chance can leave it out. All depths then
                // equal the ground's colour bit, and no window may be reported.
                const bool plain = std::all_of(whole.data(), whole.data() + whole.rows() * whole.cols(),
                                               [&](unsigned char d) { return d == ground; });
                if (plain) {
                    EXPECT_FALSE(window);
                    continue;
                }
                ASSERT_TRUE(window);
                // The window is counted in samples, not pixels. The storage starts at 99, so a
                // sample left unwritten shows up as a mismatch instead of passing as a depth of 0.
                std::vector<unsigned char> storage(size_t(window->width) * size_t(window->height), 99);
                KbMatrix<unsigned char> inWindow(storage.data(), size_t(window->height), size_t(window->width),
                                                 size_t(window->width));
                int deepest = -1;
                // The limit of -1 rules out a shallow outcome, so the whole window must be filled
                // in.
                ASSERT_EQ(depth.computeWindowUnlessShallow(image, *window, -1, inWindow, deepest),
                          KbComputeTransitionDepth::Outcome::computed);
                int wholeDeepest = 0;
                for (int r = 0; r < int(whole.rows()); ++r)
                    for (int col = 0; col < int(whole.cols()); ++col) {
                        wholeDeepest = std::max<int>(wholeDeepest, whole(r, col));
                        const bool inside = col >= window->x && col < window->x + window->width && r >= window->y &&
                                            r < window->y + window->height;
                        // Subtracting the window's corner turns whole-image sample positions into
                        // window positions.
                        const int expected = inside ? inWindow(r - window->y, col - window->x) : ground;
                        ASSERT_EQ(whole(r, col), expected) << r << "," << col;
                    }
                EXPECT_EQ(deepest, wholeDeepest);
            }
}

// At least three samples are needed each way: a width of 4 at step 2 gives only columns 0 and 2. A
// step of 0 is refused too. The 9 must survive both refusals, so a refused call leaves the
// caller's result alone.
TEST(TransitionDepth, RefusesTooFewSamples) {
    KbComputeTransitionDepth depth;
    KbMatrix<unsigned char> result(1, 1);
    result(0, 0) = 9;
    depth.setStep(2);
    EXPECT_FALSE(depth.compute(KbBitMatrix(4, 9), result));  // two columns of samples
    depth.setStep(0);
    EXPECT_FALSE(depth.compute(KbBitMatrix(9, 9), result));
    EXPECT_EQ(result(0, 0), 9);
}
