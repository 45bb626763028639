#pragma once

#include "base/KbImageDescription.h"
#include "base/KbImagePlane.h"
#include "base/KbImageType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class KbColorModel : uint8_t { Yuv = 0, Rgb = 1, Rgba = 2, Gray = 3 };

// The planes of one image, one record per colour component, and the buffers
// that die with them.
class KbImagePlanes {
public:
    using OwnedBuffers = std::vector<std::unique_ptr<unsigned char[]>>;

    KbImagePlanes() = default;
    // The layout builder: the planes the description's layout puts into the
    // block at data. With takeOwnership the block (allocated with new[]) is
    // freed with the planes, also when the layout has none. The description
    // is trusted; check it first with kbFitsInMemory where it comes from outside.
    KbImagePlanes(const KbImageDescription& description, unsigned char* data, bool takeOwnership);
    // Planes given one by one; the layout is 1 for gray and 13 for YUV.
    KbImagePlanes(KbColorModel colorModel, std::vector<KbImagePlane> planes,
                  OwnedBuffers ownedBuffers);

    KbImagePlanes(KbImagePlanes&&) = default;
    KbImagePlanes& operator=(KbImagePlanes&&) = default;

    const std::vector<KbImagePlane>& planes() const { return planes_; }
    size_t size() const { return planes_.size(); }
    bool empty() const { return planes_.empty(); }
    const KbImagePlane& operator[](size_t index) const { return planes_[index]; }
    KbImageType layout() const { return layout_; }
    KbColorModel colorModel() const { return colorModel_; }

    // The first plane of the component; null when there is none.
    const KbImagePlane* find(KbImageComponent component) const;

private:
    std::vector<KbImagePlane> planes_;
    KbImageType layout_ = KbImageType::None;
    KbColorModel colorModel_ = KbColorModel::Yuv;
    OwnedBuffers ownedBuffers_;
};

// Whether every sample of the plane lies inside a block of size bytes when
// the plane's first sample is offset bytes into it (the plane's own data
// pointer is not looked at). Negative strides never fit.
bool kbPlaneFits(const KbImagePlane& plane, uint64_t offset, uint64_t size);

// Whether the planes the layout builder makes of the description lie inside
// its memorySize bytes; false for a layout without planes and for sizes that
// do not fit the plane records.
bool kbFitsInMemory(const KbImageDescription& description);
