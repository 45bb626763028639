/*
 * Chooses the places to read in each frame. localize() asks four period counters which searches
 * are due, sets up and runs the localizer for the 1D and 2D ones, and then appends the due scan
 * areas through injectScanAreas(). The counters live in the pipeline, so the schedule relies on
 * localize() being called once per frame. The localizer is handed in from outside and keeps its
 * area between frames, so it is told of a change only when the area differs.
 */
#include "engine/BcRecognitionPipelineDynamicSearchAndInject.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcodeLocalization.h"
#include "engine/BcLocalizationResult.h"
#include "engine/BcScanArea.h"

#include <utility>

BcRecognitionPipelineDynamicSearchAndInject::BcRecognitionPipelineDynamicSearchAndInject(
    const BcActiveSymbologyManager& registry, std::shared_ptr<BcIBarcodeLocalization> localizer,
    std::shared_ptr<BcISharp1dReader> sharp1d, std::shared_ptr<BcIBlurry1dReader> blurry,
    std::shared_ptr<BcISharp2dReader> sharp2d, int32_t codeDirectionHint, BcSearchPeriods searchPeriods1d,
    BcSearchPeriods searchPeriods2d, const KbRectangle<float>& codeLocation1dArea,
    const KbRectangle<float>& codeLocation2dArea)
    : BcIRecognitionPipeline(registry, std::move(sharp1d), std::move(blurry), std::move(sharp2d)),
      localizer_(std::move(localizer)), codeDirectionHint_(codeDirectionHint), codeLocation1dArea_(codeLocation1dArea),
      codeLocation2dArea_(codeLocation2dArea), searchPeriods1d_(searchPeriods1d), searchPeriods2d_(searchPeriods2d) {}

// With period 2 the frames find the counter at 0, 1, 2, 1, 2: frame 1 has 0 % 2 == 0 and is due,
// frame 2 finds 1 and is not, frame 3 finds 2 and is due again.
bool BcRecognitionPipelineDynamicSearchAndInject::isPeriodDue(int32_t period, int32_t& counter) {
    // A period of 0 is never due; counting its frames would only overflow the counter.
    if (period == 0)
        return false;
    if (counter % period == 0) {
        // Restarting at 1 counts the due frame itself; restarting at 0 would make the next frame
        // due as well.
        counter = 1;
        return true;
    }
    ++counter;
    return false;
}

bool BcRecognitionPipelineDynamicSearchAndInject::localize(Localizations& localizations) {
    localizations.clear();
    const BcActiveSymbologyManager& registry = symbologyManager();
    // isPeriodDue() stands before the && so that its counter advances even while no matching
    // symbology is enabled; swapping the operands would hold the schedule still for those frames.
    const bool localize1d =
        isPeriodDue(searchPeriods1d_.localizationPeriod, localization1dCounter_) && registry.has1dSymbologyEnabled();
    const bool localize2d =
        isPeriodDue(searchPeriods2d_.localizationPeriod, localization2dCounter_) && registry.has2dSymbologyEnabled();
    const bool inject1d =
        isPeriodDue(searchPeriods1d_.injectionPeriod, injection1dCounter_) && registry.hasScanlineSymbologyEnabled();
    const bool inject2d =
        isPeriodDue(searchPeriods2d_.injectionPeriod, injection2dCounter_) && registry.hasMatrixSymbologyEnabled();

    if ((localize1d || localize2d) && localizer_) {
        localizer_->setLocalize1d(localize1d);
        localizer_->setLocalize2d(localize2d);
        localizer_->setLocalizeFourState(localize1d && (registry.isSymbologyEnabled(BcSymbology::rm4scc) ||
                                                        registry.isSymbologyEnabled(BcSymbology::kix)));
        localizer_->setLocalizeSmall2d(localize2d && registry.hasSmallMatrixSymbologyEnabled());
        if (!(searchRect() == localizer_->area())) {
            localizer_->setArea(searchRect());
            localizer_->setAreaChanged(true);
        }
        localizer_->setImage(image());
        // A failed run ends the search without adding scan areas, although the counters have
        // already moved on.
        if (!localizer_->run())
            return false;
        // A null result only means no candidates; scan areas that are due are still added.
        if (const auto& found = localizer_->result())
            for (const std::shared_ptr<BcBarcodeLocation>& location : found->locations)
                localizations.push_back(std::make_shared<BcLocalizationResult>(location));
    }
    injectScanAreas(localizations, inject1d, inject2d);
    return true;
}

void BcRecognitionPipelineDynamicSearchAndInject::injectScanAreas(Localizations& localizations, bool inject1d,
                                                                  bool inject2d) const {
    const auto inject = [&](const KbRectangle<float>& area, int32_t kind) {
        auto location = std::make_shared<BcBarcodeLocation>(
            scanAreaLocation(area, codeDirectionHint_, imageWidth(), imageHeight()));
        location->setScore(0.0f);
        location->setKind(kind);
        localizations.push_back(std::make_shared<BcLocalizationResult>(std::move(location)));
    };
    if (inject1d)
        inject(narrowed1dArea(codeLocation1dArea_, codeDirectionHint_), BcBarcodeLocation::kKind1d);
    if (!inject2d)
        return;
    // A 2D location as large as the frame is read as the frame's middle square, which the
    // whole frame's scan area reads as well.
    if (!isRestrictedArea(codeLocation2dArea_))
        for (const std::shared_ptr<BcLocalizationResult>& entry : localizations) {
            const BcBarcodeLocation& location = *entry->location();
            if (location.kind() == BcBarcodeLocation::kKind2d && location.coversImage({imageWidth(), imageHeight()}))
                entry->setReadIn2dScanArea(true);
        }
    // Added after the marking loop, so that the 2D scan area, which can cover the frame itself, is
    // not marked as read by itself.
    inject(codeLocation2dArea_, BcBarcodeLocation::kKind2d);
}
