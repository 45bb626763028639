#pragma once

#include "BarcodeScanner/KVTrackedCodeSnapshot.h"
#include "BarcodeScanner/KVViewFinder.h"
#include "platform/Color.h"
#include "platform/NotificationCenter.h"
#include "platform/Path.h"
#include "platform/ShapeLayer.h"
#include "platform/ViewController.h"

#include <map>
#include <memory>
#include <set>

class KBSScanSession;
class KVOverlayPicker;

// Hears when the tracking view shows a code recognized for the first time.
class KBSTrackingViewControllerDelegate {
public:
    virtual ~KBSTrackingViewControllerDelegate() = default;
    virtual void didRecognizeNewIdentifier() = 0;
};

// Draws the codes of the multi-code tracking mode over the preview: one shape per tracked
// code, outlined while only located, filled once recognized, moving towards the code's
// predicted place. Fed on the recognition queue; draws on the main queue.
class KBSTrackingViewController : public korvane::platform::ViewController {
public:
    using Identifiers = std::set<long>;
    using Snapshots = std::map<long, KVTrackedCodeSnapshot>;

    static constexpr double kOutlineWidth = 3.0;

    static std::shared_ptr<KBSTrackingViewController> create();
    ~KBSTrackingViewController() override;

    korvane::platform::Color localizedColor;
    korvane::platform::Color recognizedColor;
    korvane::platform::Color rejectedColor;

    void setPicker(std::weak_ptr<KVOverlayPicker> picker) { picker_ = std::move(picker); }
    std::shared_ptr<KVOverlayPicker> picker() const { return picker_.lock(); }
    void setDelegate(std::weak_ptr<KBSTrackingViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool disableTrackingAnimations() const { return disableTrackingAnimations_; }
    void setDisableTrackingAnimations(bool disable) { disableTrackingAnimations_ = disable; }

    // The view when it is a viewfinder.
    std::shared_ptr<KVViewFinder> trackingView();

    // Recognition queue: takes copies of the session's tracked codes and rejections and
    // draws them on the main queue, while the tracking view is active.
    void handleSessionResults(KBSScanSession& session);
    // Main queue: brings the shapes in line with the codes of one frame.
    void updateShapes(const Snapshots& codes, const Identifiers& rejected);

    void addTrackedCode(const KVTrackedCodeSnapshot& code, long identifier, const Identifiers& rejected);
    void moveTrackedCode(const KVTrackedCodeSnapshot& code, long identifier, const Identifiers& rejected);
    void removeTrackedCodeWithIdentifier(long identifier);
    const korvane::platform::Color& colorForTrackedCode(const KVTrackedCodeSnapshot& code, long identifier,
                                                         const Identifiers& rejected) const;
    // The outline through the code's tracked (or predicted) corners in the picker's view.
    korvane::platform::Path pathForTrackedCode(const KVTrackedCodeSnapshot& code, bool usePredicted) const;

    // Removes every shape; the recognized identifiers stay.
    void reset();
    void applicationWillResign();
    void appDidBecomeActive();

    const std::map<long, std::shared_ptr<korvane::platform::ShapeLayer>>& shapesMap() const { return shapesMap_; }
    const Identifiers& recognizedIds() const { return recognizedIds_; }
    bool avoidDrawing() const { return avoidDrawing_; }

protected:
    KBSTrackingViewController() = default;

private:
    void styleShape(korvane::platform::ShapeLayer& shape, const KVTrackedCodeSnapshot& code, long identifier,
                    const Identifiers& rejected) const;

    std::weak_ptr<KVOverlayPicker> picker_;
    std::weak_ptr<KBSTrackingViewControllerDelegate> delegate_;
    bool disableTrackingAnimations_ = false;
    std::map<long, std::shared_ptr<korvane::platform::ShapeLayer>> shapesMap_;
    Identifiers recognizedIds_;
    bool avoidDrawing_ = false;
    korvane::platform::NotificationCenter::ObserverId resignObserver_ = 0;
    korvane::platform::NotificationCenter::ObserverId activeObserver_ = 0;
};
