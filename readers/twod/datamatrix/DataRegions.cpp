/*
 * Sharpens a located symbol region by region, walking from the top-right region to the bottom-left
 * one. For each region it measures the solid left and bottom edges in the image, takes the right
 * and top sides from the neighbouring nodes, and intersects the four lines to get the corners of a
 * perspective transform. That transform becomes a sampling block and also rewrites the region's
 * own node and the nodes below and to the left, so later regions start from better estimates. The
 * walk order therefore matters: a region reads nodes that earlier steps may have corrected.
 */
#include "readers/twod/datamatrix/DataRegions.h"

#include "readers/twod/datamatrix/ClampedPixel.h"
#include "readers/twod/datamatrix/DetectionBand.h"

#include <algorithm>
#include <cmath>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

float norm(Vec a) { return std::hypot(a.x, a.y); }
// A zero vector stays zero instead of dividing by zero; a line built from it then counts as
// parallel to any other.
Vec unit(Vec a) {
    const float n = norm(a);
    return n > 0 ? a * (1 / n) : Vec{0, 0};
}
float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

// Compares the shorter length with the longer: 10 and 9 give 0.9 and agree, 10 and 7 give 0.7 and
// do not.
bool lengthsAgree(float a, float b) {
    const float ratio = std::min(a, b) / std::max(a, b);
    // Two zero lengths compare as not-a-number: nothing to disagree with.
    return !(ratio < 0.8f);
}

// The region edge along `edge`, looked for in a band reaching a little more than a
// module from the outside line to the solid line's centre.
BandEdge measureEdge(const BitMatrix& image, const ImageSegment& edge, const ImageSegment& outside,
                     const ImageSegment& centre, bool inverted) {
    // With the lines as updateNodeCell sets them, half a module either side of the edge, this
    // vector is one module long and points into the region.
    const Vec across = centre.start - outside.start;
    DetectionBand band{edge.start, unit(edge.end - edge.start), unit(across), 1.1f * norm(across),
                       norm(edge.end - edge.start), uint8_t(inverted ? 0 : 1)};
    alignBandToLine(image, band);
    if (const BandEdge found = sampleBandProfile(image, band); found.found)
        return found;
    // The band's middle line lies half its width inside the first line of the solid row or column
    // the alignment found: past a row binarized a pixel thin, as the far side of a symbol seen
    // obliquely gives, it blocks the whole band. The middle line on that first line instead:
    band.origin = band.origin - band.across * (0.5f * band.width);
    return sampleBandProfile(image, band);
}

struct Line {
    Vec point;
    Vec direction;
};

Line lineOf(Vec start, Vec end) { return {start, unit(end - start)}; }

// The lines must not be parallel, since the divisor is then zero. From (0, 0) along (1, 0) and
// from (3, -2) along (0, 1), the quotient is 3 / 1 and the lines meet at (3, 0).
Vec meet(const Line& a, const Line& b) {
    return a.point + a.direction * (cross(b.point - a.point, b.direction) / cross(a.direction, b.direction));
}

// For unit directions the cross product is the sine of the angle between them, so its sign and the
// lines' order do not matter.
bool parallel(const Line& a, const Line& b) { return std::fabs(cross(a.direction, b.direction)) < 1e-5f; }

// Modules beside the region, expected to alternate starting dark (light for an
// inverted symbol); a uniform row matches exactly half.
int alternationMatches(const BitMatrix& image, const PerspectiveTransform& transform, bool inverted, int count,
                       Vec first, Vec step) {
    int matches = 0;
    for (int j = 0; j < count; ++j) {
        // Even positions are expected set in a normal symbol and clear in an inverted one.
        const bool expectSet = (j % 2 == 0) != inverted;
        if (isSetAt(image, transform.transform(first + step * float(j))) == expectSet)
            ++matches;
    }
    return matches;
}

} // namespace

bool updateNodeCell(const PerspectiveTransform& t, Vec p2, Vec p0, Vec p1, NodeCell& node) {
    const Vec origin = t.transform(p0);
    const Vec top = t.transform(p2);
    const Vec right = t.transform(p1);
    // Both lengths are checked against the old ones before anything is written, so a refusal
    // leaves the node as it was.
    if (!lengthsAgree(norm(origin - top), norm(node.left.end - node.left.start)) ||
        !lengthsAgree(norm(origin - right), norm(node.bottom.end - node.bottom.start)))
        return false;
    // One unit of the frame is a module: half a unit inward gives the centre line of the solid row
    // or column, half a unit outward the line just outside it.
    const Vec halfX{0.5f, 0};
    const Vec halfY{0, 0.5f};
    node.left = {origin, top};
    node.leftCentre = {t.transform(p0 + halfX), t.transform(p2 + halfX)};
    node.leftOf = {t.transform(p0 - halfX), t.transform(p2 - halfX)};
    node.bottom = {origin, right};
    node.bottomCentre = {t.transform(p0 + halfY), t.transform(p1 + halfY)};
    node.below = {t.transform(p0 - halfY), t.transform(p1 - halfY)};
    return true;
}

bool refineDataRegions(const BitMatrix& image, DataMatrixCandidate& candidate) {
    const Version& version = *candidate.version;
    // The two extra modules are the region's border, one on each side: 14 data rows make a region
    // of 16.
    const int sr = version.getDataRegionSizeRows() + 2;
    const int sc = version.getDataRegionSizeColumns() + 2;
    const float fr = float(sr);
    const float fc = float(sc);
    for (int ri = candidate.regionRows - 1; ri >= 0; --ri)
        for (int ci = candidate.regionColumns - 1; ci >= 0; --ci) {
            const NodeCell& node = candidate.node(ri, ci);
            const BandEdge leftEdge = measureEdge(image, node.left, node.leftOf, node.leftCentre, candidate.inverted);
            const BandEdge bottomEdge =
                measureEdge(image, node.bottom, node.below, node.bottomCentre, candidate.inverted);
            // A region without both edges is skipped and its node keeps the current estimate,
            // which its neighbours still use.
            if (!leftEdge.found || !bottomEdge.found)
                continue;
            const Line l1 = lineOf(leftEdge.start, leftEdge.end);
            const Line l2 = lineOf(bottomEdge.start, bottomEdge.end);
            // The right side is the left edge of the next node to the right and the top side the
            // bottom edge of the node above, so nodes are needed one past the last region in each
            // direction.
            const ImageSegment& rightSide = candidate.node(ri, ci + 1).left;
            const ImageSegment& topSide = candidate.node(ri + 1, ci).bottom;
            const Line r = lineOf(rightSide.start, rightSide.end);
            const Line t = lineOf(topSide.start, topSide.end);
            if (parallel(l1, l2) || parallel(r, l2) || parallel(l1, t) || parallel(r, t))
                continue;
            const Vec bl = meet(l1, l2);
            const Vec tl = meet(l1, t);
            const Vec tr = meet(r, t);
            const Vec br = meet(r, l2);
            // The region's frame counts modules from its bottom-left corner, with y growing
            // upward, unlike the image.
            const Ref<PerspectiveTransform> region = PerspectiveTransform::quadrilateralToQuadrilateral(
                0, 0, 0, fr, fc, fr, fc, 0, bl.x, bl.y, tl.x, tl.y, tr.x, tr.y, br.x, br.y);
            if (!isUsableTransform(*region))
                continue;
            // With 16 modules, fewer than eight matches skip the region.
            if (alternationMatches(image, *region, candidate.inverted, sc, {0.5f, fr + 0.5f}, {1, 0}) < sc / 2 ||
                alternationMatches(image, *region, candidate.inverted, sr, {-0.5f, 0.5f}, {0, 1}) < sr / 2)
                continue;
            // A disagreement here ends the whole refinement, unlike the skips above; blocks
            // already added stay in the candidate.
            if (!updateNodeCell(*region, {0, fr}, {0, 0}, {fc, 0}, candidate.node(ri, ci)))
                return false;
            // The same transform, extended one region height downward, predicts the node below
            // before its turn comes.
            if (ri >= 1 && !updateNodeCell(*region, {0, 0}, {0, -fr}, {fc, -fr}, candidate.node(ri - 1, ci)))
                return false;
            // Likewise one region width to the left, for the region the inner loop visits next.
            if (ci >= 1 && !updateNodeCell(*region, {-fc, fr}, {-fc, 0}, {0, 0}, candidate.node(ri, ci - 1)))
                return false;
            // Symbol rows count from the top but the region's y from its bottom, so the block
            // starts at its lowest row. With 32 symbol rows and regions of 16, region row 0 starts
            // at row 31 and region row 1 at 32 - 16 - 1 = 15.
            SamplingBlock block{ci * sc, version.getSymbolSizeRows() - ri * sr - 1, sc, sr, region, {}, {}};
            for (int j = 0; j < sc; ++j)
                block.xCentres.push_back(float(j) + 0.5f);
            for (int k = 0; k < sr; ++k)
                block.yCentres.push_back(float(k) + 0.5f);
            candidate.blocks.push_back(std::move(block));
        }
    // True also when regions were skipped, so it does not promise that a block was added.
    return true;
}

} // namespace zxing::datamatrix
