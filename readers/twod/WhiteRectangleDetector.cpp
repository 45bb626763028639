/*
 * Searches outwards from a small window for the rectangle a symbol fills. The window first grows
 * evenly, then its borders are pushed out one by one until they stand on white, and it is trimmed
 * at white rows and columns inside. Diagonal cuts moving in from the corners then find one black
 * point per corner. Running into the image edge, a mostly black window or a corner without a black
 * point ends the search with nothing.
 */
#include "readers/twod/WhiteRectangleDetector.h"

#include "readers/twod/PixelLine.h"

#include <algorithm>

namespace zxing {

namespace {

// A border segment of this length counts as black from this many set pixels on.
int blackThreshold(int length) {
    // Lengths below 96 need 2 set pixels, 96 needs 3 and 320 needs 10.
    return std::max(length >> 5, 2);
}

} // namespace

WhiteRectangleDetector::WhiteRectangleDetector(const BitMatrix& image)
    : WhiteRectangleDetector(image, defaultInitSize, image.getWidth() / 2, image.getHeight() / 2) {}

WhiteRectangleDetector::WhiteRectangleDetector(const BitMatrix& image, int initSize, int x, int y)
    : image_(image), width_(image.getWidth()), height_(image.getHeight()), leftInit_(x - (initSize >> 1)),
      rightInit_(x + (initSize >> 1)), downInit_(y + (initSize >> 1)), upInit_(y - (initSize >> 1)) {}

bool WhiteRectangleDetector::isValid() const {
    return upInit_ >= 0 && leftInit_ >= 0 && downInit_ < height_ && rightInit_ < width_;
}

// Both a and b are read, and the caller must keep the segment inside the image. An empty range
// counts 0 pixels and so is not black.
bool WhiteRectangleDetector::containsBlackPoint(int a, int b, int fixed, bool horizontal) const {
    int count = 0;
    for (int i = a; i <= b; ++i)
        if (horizontal ? image_.get(i, fixed) : image_.get(fixed, i))
            ++count;
    return count >= blackThreshold(b - a);
}

std::optional<std::vector<Ref<ResultPoint>>> WhiteRectangleDetector::detect() {
    if (!isValid())
        return std::nullopt;
    int left = leftInit_;
    int right = rightInit_;
    int up = upInit_;
    int down = downInit_;
    // Both tests capture the window by reference, so they follow its borders as these move.
    auto column = [&](int x) { return containsBlackPoint(up, down, x, false); };
    auto row = [&](int y) { return containsBlackPoint(left, right, y, true); };

    // Even growth until a black column and a black row have been met.
    bool vertical = false;
    bool horizontal = false;
    while (left > 0 && right < width_ - 1 && up > 0 && down < height_ - 1) {
        --left;
        --up;
        ++right;
        ++down;
        // Growth stops at the image edge, so the window saved here still passes isValid.
        leftInit_ = left;
        upInit_ = up;
        rightInit_ = right;
        downInit_ = down;
        vertical = column(right) || vertical;
        vertical = column(left) || vertical;
        horizontal = row(up) || horizontal;
        horizontal = row(down) || horizontal;
        if (vertical && horizontal)
            break;
    }
    // The evenly grown window is kept because the trimming below looks for white inside it, not in
    // the strips the borders are pushed through later.
    const int up1 = up;
    const int down1 = down;
    const int left1 = left;
    const int right1 = right;

    // Push each border out until it runs through white after black.
    bool rightBlack = vertical;
    bool leftBlack = vertical;
    bool bottomBlack = horizontal;
    bool topBlack = horizontal;
    bool anyPass = false;
    // Moves one border: while it is black or black has not been met yet.
    auto pushBorder = [](int& border, auto inside, auto isBlack, int step, bool& sawBlack, bool& found) {
        // Ends on a white line or just outside the image; inside is asked first, so no line beyond
        // the edge is read. sawBlack carries over to later rounds, while found tells of black met
        // in this one.
        while (inside(border)) {
            if (isBlack(border)) {
                border += step;
                found = true;
                sawBlack = true;
            } else if (!sawBlack) {
                border += step;
            } else {
                break;
            }
        }
    };
    // Moving one border lengthens the lines tested for its neighbours, which may turn black again,
    // so rounds repeat until one meets no black.
    for (;;) {
        bool found = false;
        pushBorder(right, [&](int x) { return x < width_; }, column, 1, rightBlack, found);
        if (right >= width_)
            return std::nullopt;
        pushBorder(down, [&](int y) { return y < height_; }, row, 1, bottomBlack, found);
        if (down >= height_)
            return std::nullopt;
        pushBorder(left, [&](int x) { return x >= 0; }, column, -1, leftBlack, found);
        if (left < 0)
            return std::nullopt;
        pushBorder(up, [&](int y) { return y >= 0; }, row, -1, topBlack, found);
        if (up < 0)
            return std::nullopt;
        if (!found)
            break;
        anyPass = true;
    }
    if (!anyPass)
        return std::nullopt;

    // Trim at the white row or column nearest the window's edge.
    std::optional<int> whiteRow;
    // A white row in the upper half replaces an earlier pick; one in the lower half is taken just
    // when none came before. With up 0, down 100 and white rows 10, 30 and 70, row 30 is chosen
    // and becomes up.
    for (int y = up1; y < down1; ++y)
        if (!row(y) && (!whiteRow || (y - up) < (down - y)))
            whiteRow = y;
    if (whiteRow) {
        if ((*whiteRow - up) < (down - *whiteRow))
            up = *whiteRow;
        else
            down = *whiteRow;
    }
    // The column test now covers just the rows left after the trim above.
    std::optional<int> whiteColumn;
    for (int x = left1; x < right1; ++x)
        if (!column(x) && (!whiteColumn || (x - left) < (right - x)))
            whiteColumn = x;
    if (whiteColumn) {
        if ((*whiteColumn - left) < (right - *whiteColumn))
            left = *whiteColumn;
        else
            right = *whiteColumn;
    }

    // A window mostly black is no symbol on white.
    const int w = right - left;
    const int h = down - up;
    int64_t black = 0;
    for (int y = up; y < down; ++y)
        for (int x = left; x < right; ++x)
            black += image_.get(x, y) ? 1 : 0;
    // At 30 by 30 pixels, 600 black ones pass and 601 do not. A width below 2 would leave the
    // corner loops nothing to try.
    if (black > (2 * int64_t(w) * h) / 3 || w < 2)
        return std::nullopt;

    Ref<ResultPoint> z, t, x, y;
    // The cut across the corner moves inwards with i: for left 10 and down 50, i = 3 runs from
    // (10, 47) to (13, 50). The first hit therefore lies on the cut closest to the corner.
    for (int i = 1; z.empty() && i < w; ++i)
        z = getBlackPointOnSegment(float(left), float(down - i), float(left + i), float(down));
    if (z.empty())
        return std::nullopt;
    for (int i = 1; t.empty() && i < w; ++i)
        t = getBlackPointOnSegment(float(left), float(up + i), float(left + i), float(up));
    if (t.empty())
        return std::nullopt;
    for (int i = 1; x.empty() && i < w; ++i)
        x = getBlackPointOnSegment(float(right), float(up + i), float(right - i), float(up));
    if (x.empty())
        return std::nullopt;
    for (int i = 1; y.empty() && i < w; ++i)
        y = getBlackPointOnSegment(float(right), float(down - i), float(right - i), float(down));
    if (y.empty())
        return std::nullopt;
    return centerEdges(y, z, x, t);
}

// Scans from a towards b, so of several black pixels the one nearest a is returned.
Ref<ResultPoint> WhiteRectangleDetector::getBlackPointOnSegment(float aX, float aY, float bX, float bY) const {
    const PixelLine line(image_, KbVector2<float>{aX, aY}, KbVector2<float>{bX, bY});
    for (int n = 0; n < line.stepCount(); ++n)
        if (line.isBlackAt(n))
            return new ResultPoint(line.getXAt(n), line.getYAt(n));
    return {};
}

std::vector<Ref<ResultPoint>> WhiteRectangleDetector::centerEdges(const Ref<ResultPoint>& y, const Ref<ResultPoint>& z,
                                                                  const Ref<ResultPoint>& x,
                                                                  const Ref<ResultPoint>& t) {
    auto copy = [](const Ref<ResultPoint>& p) { return Ref<ResultPoint>(new ResultPoint(p->getX(), p->getY())); };
    return {copy(t), copy(z), copy(x), copy(y)};
}

} // namespace zxing
