/*
 * Turns an image description into plane records, one per colour component, that point into a
 * single memory block. layoutPlan works out each plane's offset, row length, sample stride and
 * subsampling without touching memory. The layout constructor binds that plan to a real block,
 * while kbFitsInMemory measures the same plan against the described memory size, so the check and
 * the build cannot disagree. For descriptions from outside, the check has to come first, because
 * the constructor does no range checks.
 */
#include "base/KbImagePlanes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// A plane of a layout, placed by its byte offset from the block start.
struct PlanePlacement {
    KbImageComponent component;
    uint64_t offset;
    // Kept at 64 bits so that kbFitsInMemory can reject a length beyond int before planeOf narrows
    // it.
    uint64_t rowBytes;
    int pixelStride;
    int xShift;
    int yShift;
};

struct LayoutPlan {
    KbColorModel colorModel;
    std::vector<PlanePlacement> planes;
};

// A zero row length in a description means "not given", and the packed length takes its place.
uint64_t orDefault(uint64_t value, uint64_t fallback) { return value != 0 ? value : fallback; }

// The offsets are byte positions within a pixel, in the order R, G, B, A. ARGB passes {1, 2, 3,
// 0}: red in byte 1, alpha in byte 0.
LayoutPlan interleavedRgb(const KbImageDescription& d, KbColorModel model, int pixelStride,
                          const int (&offsets)[4]) {
    const uint64_t rowBytes = orDefault(d.firstPlaneRowBytes, pixelStride * d.width);
    LayoutPlan plan{model, {}};
    const KbImageComponent components[] = {KbImageComponent::Red, KbImageComponent::Green,
                                           KbImageComponent::Blue, KbImageComponent::Alpha};
    // Rgb has no alpha plane, so its fourth offset is never used.
    const int count = model == KbColorModel::Rgb ? 3 : 4;
    for (int i = 0; i < count; ++i)
        plan.planes.push_back({components[i], uint64_t(offsets[i]), rowBytes, pixelStride, 0, 0});
    return plan;
}

LayoutPlan biPlanar420(const KbImageDescription& d, bool cbFirst) {
    const uint64_t lumaBytes = d.width * d.height;
    // Chroma never starts before width x height bytes of luma. At 640x480 an offset of 0 therefore
    // becomes 307200.
    const uint64_t chroma = std::max(d.secondPlaneOffset, lumaBytes);
    const uint64_t chromaRowBytes = orDefault(d.secondPlaneRowBytes, d.width);
    // Both chroma components share the same rows and lie one byte apart, hence their sample stride
    // of 2. With Cb first at 640x480, Cb starts at 307200 and Cr at 307201.
    const uint64_t cb = cbFirst ? chroma : chroma + 1;
    const uint64_t cr = cbFirst ? chroma + 1 : chroma;
    return {KbColorModel::Yuv,
            {{KbImageComponent::Y, d.firstPlaneOffset, orDefault(d.firstPlaneRowBytes, d.width), 1, 0, 0},
             {KbImageComponent::Cb, cb, chromaRowBytes, 2, 1, 1},
             {KbImageComponent::Cr, cr, chromaRowBytes, 2, 1, 1}}};
}

// Luminance and chroma share the rows of a packed layout, so they share the
// row length too: the second plane's row bytes, which is the one field the
// packed layouts read.
LayoutPlan packed422(const KbImageDescription& d, uint64_t y, uint64_t u, uint64_t v) {
    // Two pixels take four bytes: two luminance samples and one of each chroma.
    const uint64_t rowBytes = orDefault(d.secondPlaneRowBytes, 2 * d.width);
    return {KbColorModel::Yuv,
            {{KbImageComponent::Y, y, rowBytes, 2, 0, 0},
             {KbImageComponent::Cb, u, rowBytes, 4, 1, 0},
             {KbImageComponent::Cr, v, rowBytes, 4, 1, 0}}};
}

// Empty for a layout that has no planes. The dimensions are multiplied unchecked, so
// kbFitsInMemory bounds them before calling this.
std::optional<LayoutPlan> layoutPlan(const KbImageDescription& d) {
    switch (d.layout) {
    case KbImageType::Gray8U:
        return LayoutPlan{KbColorModel::Gray,
                          {{KbImageComponent::Y, d.firstPlaneOffset,
                            orDefault(d.firstPlaneRowBytes, d.width), 1, 0, 0}}};
    case KbImageType::RGB8U:
        return interleavedRgb(d, KbColorModel::Rgb, 3, {0, 1, 2, 0});
    case KbImageType::RGBA8U:
        return interleavedRgb(d, KbColorModel::Rgba, 4, {0, 1, 2, 3});
    case KbImageType::ARGB8U:
        return interleavedRgb(d, KbColorModel::Rgba, 4, {1, 2, 3, 0});
    case KbImageType::YCbCr420BiPlanar:
        return biPlanar420(d, true);
    case KbImageType::YCrCb420BiPlanar:
        return biPlanar420(d, false);
    case KbImageType::Yuv420Planar: {
        // Always tightly packed: the description's offsets and row bytes are not read.
        const uint64_t lumaBytes = d.width * d.height;
        // At 640x480, Cb starts at 307200 and Cr at 384000, each with rows of 320 bytes.
        return LayoutPlan{KbColorModel::Yuv,
                          {{KbImageComponent::Y, 0, d.width, 1, 0, 0},
                           {KbImageComponent::Cb, lumaBytes, d.width >> 1, 1, 1, 1},
                           {KbImageComponent::Cr, lumaBytes + lumaBytes / 4, d.width >> 1, 1, 1, 1}}};
    }
    case KbImageType::Yuyv422:
        // Byte order Y, Cb, Y, Cr: pixels 2 and 3 have luminance at bytes 4 and 6 and share Cb at
        // 5 and Cr at 7.
        return packed422(d, 0, 1, 3);
    case KbImageType::Uyvy422:
        return packed422(d, 1, 0, 2);
    default:
        return std::nullopt;
    }
}

// The casts keep their values only for sizes within int. A null block gives null planes, which is
// enough for kbFitsInMemory, as it needs just the geometry.
KbImagePlane planeOf(const PlanePlacement& plan, const KbImageDescription& d, unsigned char* data) {
    return KbImagePlane(plan.component, static_cast<int>(d.width), static_cast<int>(d.height),
                        static_cast<int>(plan.rowBytes), plan.pixelStride, plan.xShift, plan.yShift,
                        data == nullptr ? nullptr : data + plan.offset);
}

}  // namespace

KbImagePlanes::KbImagePlanes(const KbImageDescription& description, unsigned char* data,
                             bool takeOwnership)
    : layout_(description.layout) {
    // Done before the layout is looked up, so that the early return below still leaves the block
    // owned.
    if (takeOwnership)
        ownedBuffers_.emplace_back(data);
    const std::optional<LayoutPlan> plan = layoutPlan(description);
    if (!plan)
        return;
    colorModel_ = plan->colorModel;
    for (const PlanePlacement& plane : plan->planes)
        planes_.push_back(planeOf(plane, description, data));
}

KbImagePlanes::KbImagePlanes(KbColorModel colorModel, std::vector<KbImagePlane> planes,
                             OwnedBuffers ownedBuffers)
    : planes_(std::move(planes)), colorModel_(colorModel), ownedBuffers_(std::move(ownedBuffers)) {
    // Rgb and Rgba lists keep the default layout, None.
    if (colorModel == KbColorModel::Gray)
        layout_ = KbImageType::Gray8U;
    else if (colorModel == KbColorModel::Yuv)
        layout_ = KbImageType::PlaneList;
}

// The result points into planes_, so it must not be used after this object is destroyed or
// assigned to.
const KbImagePlane* KbImagePlanes::find(KbImageComponent component) const {
    const auto found = std::find_if(planes_.begin(), planes_.end(),
                                    [component](const KbImagePlane& p) { return p.component == component; });
    return found == planes_.end() ? nullptr : &*found;
}

bool kbPlaneFits(const KbImagePlane& plane, uint64_t offset, uint64_t size) {
    // A plane without pixels has no sample to place, so an offset right at the end of the block is
    // accepted.
    if (plane.width <= 0 || plane.height <= 0)
        return offset <= size;
    // Negative values would turn into huge unsigned ones in the arithmetic below.
    if (plane.rowBytes < 0 || plane.pixelStride < 0 || plane.xShift < 0 || plane.yShift < 0)
        return false;
    // With strides and shifts not negative, the last row and column hold the sample farthest into
    // the block, so testing that one covers the rest.
    const uint64_t lastRow = uint64_t(plane.height - 1) >> plane.yShift;
    const uint64_t lastColumn = uint64_t(plane.width - 1) >> plane.xShift;
    uint64_t end = 0;
    uint64_t rowPart = 0;
    uint64_t columnPart = 0;
    // Samples are one byte, so end is the index of the last byte and must stay below size. A
    // 640x480 plane with 640-byte rows ends at 479 * 640 + 639 = 307199 and just fits 307200
    // bytes. The overflow checks stop a wrapped sum from passing as a small one.
    return !__builtin_mul_overflow(lastRow, uint64_t(plane.rowBytes), &rowPart) &&
           !__builtin_mul_overflow(lastColumn, uint64_t(plane.pixelStride), &columnPart) &&
           !__builtin_add_overflow(offset, rowPart, &end) &&
           !__builtin_add_overflow(end, columnPart, &end) && end < size;
}

bool kbFitsInMemory(const KbImageDescription& description) {
    constexpr uint64_t intMax = std::numeric_limits<int>::max();
    // Comes before layoutPlan, so that width times height cannot overflow 64 bits there and the
    // dimensions survive the casts in planeOf.
    if (description.width > intMax || description.height > intMax)
        return false;
    const std::optional<LayoutPlan> plan = layoutPlan(description);
    if (!plan)
        return false;
    return std::all_of(plan->planes.begin(), plan->planes.end(), [&](const PlanePlacement& plane) {
        // The row length is tested first because planeOf narrows it to int.
        return plane.rowBytes <= intMax &&
               kbPlaneFits(planeOf(plane, description, nullptr), plane.offset, description.memorySize);
    });
}
