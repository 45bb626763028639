#pragma once

#include "base/KbVector2.h"
#include "imaging/BcScanline.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class KbIImage;

// The scanlines of one code location in one frame: parallel scanlines over the
// location, oriented by the code direction hint and sampled on the luminance,
// every fifth of them also on each chroma plane of a YUV frame, and the copies
// readers add. Pointers handed out stay valid as long as the collection. Most readings
// need only every other scanline: the others are sampled when first asked for.
class BcScanlineCollectionDefault {
public:
    // One scanline per pixel of code height, at least min(maxScanlines, 5) and
    // at most maxScanlines, each 1.2 times the code length.
    BcScanlineCollectionDefault(std::shared_ptr<KbIImage> image, std::shared_ptr<BcBarcodeLocation> location,
                                int codeDirectionHint, int maxScanlines = 51, int bandWidth = 3);

    BcScanlineCollectionDefault(const BcScanlineCollectionDefault&) = delete;
    BcScanlineCollectionDefault& operator=(const BcScanlineCollectionDefault&) = delete;

    const std::shared_ptr<KbIImage>& image() const { return image_; }
    // The location the collection was built for (its identity tells whether to rebuild).
    const std::shared_ptr<BcBarcodeLocation>& location() const { return location_; }
    int codeDirectionHint() const { return codeDirectionHint_; }
    int maxScanlines() const { return maxScanlines_; }
    int minScanlines() const { return minScanlines_; }
    int bandWidth() const { return bandWidth_; }

    // The luminance scanlines in placement order.
    const std::list<BcScanline>& scanlines() const;
    // Scanlines 0, 2, 4, ... of the luminance scanlines.
    std::vector<const BcScanline*> everyOtherScanline() const;
    // The scanlines sampled on the chroma planes.
    const std::vector<BcScanline>& colourPlaneScanlines() const { return colourPlaneScanlines_; }
    // The luminance scanlines within half the central ratio (0.6 unless set) of the code
    // height of its centre line.
    std::vector<const BcScanline*> centralScanlines() const;
    float centralRatio() const { return centralRatio_; }
    void setCentralRatio(float ratio) { centralRatio_ = ratio; }
    // Up to `count` central scanlines, marked ones first, each group nearest to
    // `point` first (the location's centre for a negative coordinate).
    std::vector<const BcScanline*> selectScanlines(std::size_t count, KbVector2<int> point) const;
    // Up to `count` marked scanlines among the added ones, in the order added.
    std::vector<const BcScanline*> successfulScanlines(std::size_t count) const;

    // Keeps a copy of a reader's scanline and returns the copy.
    const BcScanline* addScanline(const BcScanline& scanline);
    static const BcScanline* appendScanlineCopy(std::list<BcScanline>& list, const BcScanline& scanline);
    void markSuccessful(const BcScanline* scanline);
    void setUseCount(const BcScanline* scanline, int count);
    bool isSuccessful(const BcScanline* scanline) const;
    // Orders by the squared distance of each scanline's midpoint from `point`.
    void sortScanlinesByDistance(std::vector<const BcScanline*>& scanlines, KbVector2<int> point) const;

    // Whether a reading direction points against the hint's (none and
    // horizontal point right, vertical up; image y grows downwards).
    static bool pointsAgainstHint(int codeDirectionHint, const KbVector2<float>& direction);

private:
    void build();
    void addColourPlaneScanlines(const std::vector<BcScanlineSegment>& segments);
    // Samples the scanlines between those of everyOtherScanline, once.
    void sampleSkippedScanlines() const;

    std::shared_ptr<KbIImage> image_;
    std::shared_ptr<BcBarcodeLocation> location_;
    int32_t codeDirectionHint_;
    int32_t maxScanlines_;
    int32_t bandWidth_;
    int32_t spacing_ = 1;
    int32_t minScanlines_;
    float centralRatio_ = 0.6f;
    // Sampled in part until sampleSkippedScanlines; the nodes stay where they are.
    mutable std::list<BcScanline> scanlines_;
    mutable bool skippedSampled_ = false;
    std::vector<BcScanline> colourPlaneScanlines_;
    std::list<BcScanline> addedScanlines_;
    // The collection's own copy of the location, reading along the hint.
    std::shared_ptr<BcBarcodeLocation> orientedLocation_;
    std::map<const BcScanline*, int> useCounts_;
};
