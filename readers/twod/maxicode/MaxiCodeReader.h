#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/Reader.h"
#include "readers/twod/maxicode/Decoder.h"
#include "readers/twod/maxicode/Detector.h"

#include <optional>
#include <vector>

class BcActiveSymbologyManager;

namespace zxing::maxicode {

// Reads one MaxiCode symbol per call, round the bull's-eye at the region's centre or
// else round the bull's-eyes that the region's rows cross.
class MaxiCodeReader : public Reader {
public:
    // The registry must outlive the reader.
    explicit MaxiCodeReader(const BcActiveSymbologyManager& registry) : registry_(&registry) {}

    // Null when no symbol was read. Throws std::out_of_range when the registry has
    // no MaxiCode settings. With the "mirrored" extension only the mirror image is
    // searched, and the corners are positions in it.
    Ref<Result> decode(const BitMatrix& image) override;
    // The grey picture the next image decoded was binarized from, where modules too small for
    // the binarization are sampled as well; an empty view where there is none.
    void setGrayView(const BcGrayView& view) { grey_ = view; }
    // Whether the last decode met a bull's-eye, read or not.
    bool sawBullsEye() const { return sawBullsEye_; }
    // A new location: from now on until the next, a grid that the fits read nothing round is not
    // fitted again at a later look, and the grey is not searched again for rings the same way. A
    // reader never told of a location fits and searches at every decode.
    void beginLocation() {
        fitsInVain_.emplace();
        greySearches_.emplace();
    }

private:
    // The grey picture where it fits the grid on the modules and where it samples them; an
    // empty view leaves that to the matrix.
    struct GreyUse {
        BcGrayView scoring;
        BcGrayView sampling;
    };
    // Reads the symbol round the bull's-eye found from the hint: refitted in the grey and
    // read with it first, then as the matrix shows it. What showed of rings there but did not
    // read is kept for the grey's search; crossedByRows tells that the hint is where the rows
    // crossed rings.
    Ref<Result> readAround(const BitMatrix& image, KbVector2<float> hint, bool crossedByRows);
    // Reads the symbol round the rings' centres that the grey shows near the bull's-eyes that
    // the matrix showed but did not read, or near a ring run into print; where the matrix showed
    // no sign at all, round the region's centre and round where its ink gathers, only rings that
    // gather many votes. Elsewhere a MaxiCode is unlikely, and the grey's vote would cost more
    // than all the rest of the reading.
    Ref<Result> readAroundGreyRings(const BitMatrix& image);
    // Where the grey round the region's centre (reach pixels) did not read, reads the symbol
    // round the rings' centres near where the region's ink gathers, if that lies well off it.
    Ref<Result> readAroundInk(const BitMatrix& image, KbVector2<float> centre, float reach);
    // The farthest the rings' centre is sought from a sign of them: a share of the region's
    // smaller side, in picture pixels.
    float regionReach(const BitMatrix& image) const;
    // Reads the symbol round the rings' centres that the grey shows within reach pixels of a
    // picture point, their edges voting out to ringReach pixels, each centre gathering at least
    // leastVotes; the rings of the bull's-eye tried, and those read before in this decode, are
    // not read again.
    Ref<Result> readAroundGreyRingsNear(const BitMatrix& image, KbVector2<float> from, float reach, float ringReach,
                                        const std::optional<BullsEye>& tried, int leastVotes = 0);
    // readAroundGreyRingsNear's bull's-eyes: those fitted in the grey at the rings' centres found
    // (none where the fit failed), the likeliest first.
    std::vector<std::optional<BullsEye>> greyBullsEyesNear(KbVector2<float> from, float reach, float ringReach,
                                                           int leastVotes);
    // Reads the symbol round the bull's-eye: oriented by its orientation modules first and,
    // round one that is surely a bull's-eye, by the patches of its modules.
    Ref<Result> readRound(const BitMatrix& image, const BullsEye& bullsEye, bool surelyBullsEye, const GreyUse& grey);
    // Decodes the modules the detector sampled, else those of the grid refitted on the
    // modules, else of grids moved a little from that, else of grids refitted from tilted
    // starts, else of grids refitted in finer steps from the starts that read the primary
    // message; corners (top-right first) become those of the grid that decoded. The fits only
    // where no earlier look of the location fitted on the same grid in vain; a grid fitted on
    // the matrix that lies on no symbol (its patches far from uniform, its primary message not
    // correcting), or on a symbol that runs too far off what the look shows to correct, is
    // neither moved nor refitted from tilted starts; where the detected grid already shows the
    // symbol running that far off, no grid is fitted at all.
    Ref<DecoderResult> decodeDetected(const BitMatrix& image, const DetectorResult& detected,
                                      std::vector<KbVector2<float>>& corners, const GreyUse& grey);
    // decodeDetected's fits on the detected grid.
    Ref<DecoderResult> decodeFitted(const BitMatrix& image, const PerspectiveTransform& detectedGrid,
                                    std::vector<KbVector2<float>>& corners, const GreyUse& grey) const;
    // Decodes the modules sampled from the matrix through the grid, else from the grey, else,
    // where the grey's primary message corrects, from the grey with the blur between modules
    // taken out.
    Ref<DecoderResult> decodeGrid(const BitMatrix& image, const PerspectiveTransform& grid,
                                  const BcGrayView& grey) const;
    // Decodes the symbol sampled through grids moved a little from the detected
    // corners (top-right first), which become those of the grid that decoded.
    Ref<DecoderResult> decodeNudged(const BitMatrix& image, std::vector<KbVector2<float>>& corners,
                                    const BcGrayView& grey) const;
    // Whether the modules sampled through the grid, from the matrix or else from the grey,
    // hold a primary message that corrects.
    bool readsPrimaryMessage(const BitMatrix& image, const PerspectiveTransform& grid, const BcGrayView& grey) const;
    // Decodes the symbol through grids refitted on the modules from the detected grid tilted
    // each way; adds to primaryReadFrom the starts whose grid read the primary message, and
    // corners become those of the grid that decoded.
    Ref<DecoderResult> decodeTilted(const BitMatrix& image, const PerspectiveTransform& detectedGrid,
                                    std::vector<size_t>& primaryReadFrom, std::vector<KbVector2<float>>& corners,
                                    const GreyUse& grey) const;
    // Seen steeply obliquely at two pixels a module, the fit in the usual steps can read the
    // primary message but leave the far side's modules a fraction of a module off. Decodes the
    // symbol through grids refitted in quarter steps from the given starts, those that read the
    // primary message (the finer fit costs too much to try on every bull's-eye that does not
    // read), then with the grey averaged round the module centres too; corners become those of
    // the grid that decoded.
    Ref<DecoderResult> decodeInQuarterSteps(const BitMatrix& image, const PerspectiveTransform& detectedGrid,
                                            const std::vector<size_t>& starts, std::vector<KbVector2<float>>& corners,
                                            const GreyUse& grey) const;

    // A bull's-eye the matrix showed whose symbol did not read, as traced and as refitted in
    // the grey where that succeeded.
    struct UnreadBullsEye {
        BullsEye matrixFitted;
        std::optional<BullsEye> greyFitted;
    };
    // Where rings showed without a bull's-eye: the hint, and how far (picture pixels) from it
    // their centre is sought.
    struct RingSign {
        KbVector2<float> hint;
        float reach;
    };
    // What the matrix showed of bull's-eyes in one decode that did not read.
    struct UnreadSigns {
        std::vector<UnreadBullsEye> bullsEyes;
        std::vector<RingSign> ringSigns;
    };

    Decoder decoder_;
    const BcActiveSymbologyManager* registry_;
    BcGrayView grey_;
    bool sawBullsEye_ = false;
    UnreadSigns unread_;
    // The bull's-eyes the grey's searches found and read in vain in one decode.
    std::vector<BullsEye> greyRingsRead_;
    // A detected grid the fits read nothing round at a look of the location: its corners in the
    // picture, and the look's scale and whether it scored the modules in the grey.
    struct FitInVain {
        std::vector<KbVector2<float>> pictureCorners;
        float scale;
        bool scoredInGrey;
        // Whether the other starts the fits on the same modules, scored alike.
        bool sameAs(const FitInVain& other) const;
    };
    // The detected grid as this look would remember it.
    FitInVain fitOf(const PerspectiveTransform& detectedGrid, const GreyUse& grey) const;
    // Of the location begun last; none before the first.
    std::optional<std::vector<FitInVain>> fitsInVain_;
    // A search of the grey for rings, in the view of the look that made it, and the bull's-eyes
    // it found. The looks of a location (the region binarized in other ways) share its grey.
    struct GreySearch {
        BcGrayView view;
        KbVector2<float> from;
        float reach;
        float ringReach;
        int leastVotes;
        std::vector<std::optional<BullsEye>> bullsEyes;
        // Whether the other searches the same grey the same way.
        bool sameAs(const GreySearch& other) const;
    };
    // Of the location begun last; none before the first.
    std::optional<std::vector<GreySearch>> greySearches_;
};

} // namespace zxing::maxicode
