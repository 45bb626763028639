/*
 * Keeps one shape layer per tracked code in step with the tracker's latest results. Each round of
 * results is copied from the session on the calling queue and handed to the main queue, where
 * updateShapes compares it with the shape map and adds, removes or moves shapes. The same pass
 * records which identifiers have been recognized and tells the delegate about new ones. While the
 * application is inactive no new shapes are made, and the existing ones are removed as it resigns.
 */
#include "BarcodeScanner/KBSTrackingViewController.h"

#include "BarcodeScanner/KBSScanSession.h"
#include "BarcodeScanner/KVOverlayPicker.h"
#include "platform/Application.h"
#include "platform/MainQueue.h"

using korvane::platform::Color;
using korvane::platform::NotificationCenter;
using korvane::platform::Path;
using korvane::platform::Point;
using korvane::platform::ShapeLayer;

namespace {

constexpr const char* kPathKey = "path";

} // namespace

// The observers are registered here and not in the constructor because they need a weak pointer,
// which exists only once a shared pointer owns the controller. Holding it weakly keeps the
// notification centre from prolonging the controller's life.
std::shared_ptr<KBSTrackingViewController> KBSTrackingViewController::create() {
    const std::shared_ptr<KBSTrackingViewController> controller(new KBSTrackingViewController());
    const auto view = KVViewFinderBase::create<KVViewFinder>();
    view->setLogoStyle(0);
    view->setShouldDrawIndicator(false);
    controller->setView(view);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const std::weak_ptr<KBSTrackingViewController> weak = controller;
    controller->resignObserver_ =
        center.addObserver(korvane::platform::applicationWillResignActiveNotification, [weak](const auto&) {
            if (const auto self = weak.lock())
                self->applicationWillResign();
        });
    controller->activeObserver_ =
        center.addObserver(korvane::platform::applicationDidBecomeActiveNotification, [weak](const auto&) {
            if (const auto self = weak.lock())
                self->appDidBecomeActive();
        });
    return controller;
}

KBSTrackingViewController::~KBSTrackingViewController() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(resignObserver_);
    center.removeObserver(activeObserver_);
}

std::shared_ptr<KVViewFinder> KBSTrackingViewController::trackingView() {
    return std::dynamic_pointer_cast<KVViewFinder>(view());
}

// Updates already queued may still run after this; the flag keeps them from putting shapes back
// until the application is active again.
void KBSTrackingViewController::applicationWillResign() {
    avoidDrawing_ = true;
    reset();
}

void KBSTrackingViewController::appDidBecomeActive() {
    avoidDrawing_ = false;
}

void KBSTrackingViewController::handleSessionResults(KBSScanSession& session) {
    const auto view = trackingView();
    if (!view || !view->isActive())
        return;
    // The snapshots are copies, so the main queue never reads the session or its codes, which
    // belong to the caller's queue.
    Snapshots codes;
    for (const auto& [identifier, code] : session.trackedCodes())
        codes.emplace(identifier, KVTrackedCodeSnapshot::of(*code));
    const Identifiers& rejectedSet = session.rejectedTrackedIdentifiers();
    // The task holds a strong reference, so the controller lives until the update has run. This
    // needs a controller owned by a shared pointer, as create() returns it.
    korvane::platform::mainQueue()->async(
        [self = std::static_pointer_cast<KBSTrackingViewController>(shared_from_this()), codes = std::move(codes),
         rejected = rejectedSet] { self->updateShapes(codes, rejected); });
}

void KBSTrackingViewController::updateShapes(const Snapshots& codes, const Identifiers& rejected) {
    // The differences are worked out before the shape map changes. With shapes for 1 and 2 and
    // codes 2 and 3, code 3 is added, 1 is removed and 2 is moved; a code just added is not also
    // moved in the same round.
    Identifiers existing, added, removed;
    for (const auto& entry : shapesMap_)
        existing.insert(entry.first);
    for (const auto& entry : codes)
        if (!existing.contains(entry.first))
            added.insert(entry.first);
    for (const long identifier : existing)
        if (!codes.contains(identifier))
            removed.insert(identifier);
    for (const long identifier : added)
        addTrackedCode(codes.at(identifier), identifier, rejected);
    for (const long identifier : removed) {
        removeTrackedCodeWithIdentifier(identifier);
        // Forgetting the identifier lets it count as newly recognized if it comes back.
        recognizedIds_.erase(identifier);
    }
    for (const auto& [identifier, code] : codes)
        if (!added.contains(identifier))
            moveTrackedCode(code, identifier, rejected);
    bool newlyRecognized = false;
    // The insertion succeeds only the first time an identifier is recognized, so a code that was
    // merely located before is reported once it is read. Several new codes in one round lead to a
    // single delegate call.
    for (const auto& [identifier, code] : codes)
        if (code.isRecognized() && recognizedIds_.insert(identifier).second)
            newlyRecognized = true;
    if (!newlyRecognized)
        return;
    if (const auto delegate = delegate_.lock())
        delegate->didRecognizeNewIdentifier();
}

// Being unrecognized takes precedence over being rejected. The result refers to one of the
// controller's public colours, so it must not outlive the controller.
const Color& KBSTrackingViewController::colorForTrackedCode(const KVTrackedCodeSnapshot& code, long identifier,
                                                            const Identifiers& rejected) const {
    if (!code.isRecognized())
        return localizedColor;
    return rejected.contains(identifier) ? rejectedColor : recognizedColor;
}

// Both stroke and fill are set in either case, because the same shape turns from an outline into a
// filled area when its code is recognized.
void KBSTrackingViewController::styleShape(ShapeLayer& shape, const KVTrackedCodeSnapshot& code, long identifier,
                                           const Identifiers& rejected) const {
    const Color& color = colorForTrackedCode(code, identifier, rejected);
    if (code.isRecognized()) {
        shape.setStrokeColor(Color::clear());
        shape.setFillColor(color);
        return;
    }
    shape.setStrokeColor(color);
    shape.setLineWidth(kOutlineWidth);
    shape.setLineJoin(korvane::platform::LineJoin::round);
    shape.setFillColor(Color::clear());
}

Path KBSTrackingViewController::pathForTrackedCode(const KVTrackedCodeSnapshot& code, bool usePredicted) const {
    const KBSQuadrilateral& corners = usePredicted ? code.predictedLocation : code.trackedLocation;
    // The picker is locked once, so all four corners are converted by the same picker even if it
    // is released elsewhere meanwhile.
    const auto currentPicker = picker();
    // Without a picker the image coordinates stand as they are.
    const auto convert = [&currentPicker](const KBSPoint& point) {
        const Point image{point.x, point.y};
        return currentPicker ? currentPicker->convertPointToPickerCoordinates(image) : image;
    };
    Path path;
    // The corners follow the perimeter; another order would make the outline cross itself.
    path.moveTo(convert(corners.topLeft));
    path.lineTo(convert(corners.topRight));
    path.lineTo(convert(corners.bottomRight));
    path.lineTo(convert(corners.bottomLeft));
    path.close();
    return path;
}

void KBSTrackingViewController::addTrackedCode(const KVTrackedCodeSnapshot& code, long identifier,
                                               const Identifiers& rejected) {
    // With no entry in the map the code counts as added again in the next round, so it gets its
    // shape once drawing is allowed.
    if (avoidDrawing_)
        return;
    const auto shape = ShapeLayer::create();
    shapesMap_[identifier] = shape;
    shape->setFrame(isViewLoaded() ? view()->bounds() : korvane::platform::Rect{});
    // A new shape starts at the tracked corners; later rounds move it towards the predicted ones.
    shape->setPath(pathForTrackedCode(code, false));
    styleShape(*shape, code, identifier, rejected);
    if (isViewLoaded())
        view()->layer()->addSublayer(shape);
}

void KBSTrackingViewController::moveTrackedCode(const KVTrackedCodeSnapshot& code, long identifier,
                                                const Identifiers& rejected) {
    Path path = pathForTrackedCode(code, true);
    const auto found = shapesMap_.find(identifier);
    if (found == shapesMap_.end())
        return;
    ShapeLayer& shape = *found->second;
    styleShape(shape, code, identifier, rejected);
    // The animation starts from the outline currently on screen, so a move that interrupts an
    // earlier one continues without a jump. It lasts the prediction's time span, so the shape
    // arrives when the code is expected there.
    if (code.shouldAnimateFromPreviousToNextState && !disableTrackingAnimations_) {
        shape.addAnimation({shape.presentationPath(), std::move(path), code.deltaTimeForPrediction,
                            korvane::platform::TimingFunction::easeIn, korvane::platform::FillMode::both, false},
                           kPathKey);
        return;
    }
    // A held animation would keep showing its end instead of the new outline.
    shape.removeAllAnimations();
    shape.setPath(std::move(path));
}

void KBSTrackingViewController::removeTrackedCodeWithIdentifier(long identifier) {
    const auto found = shapesMap_.find(identifier);
    if (found == shapesMap_.end())
        return;
    found->second->removeFromSuperlayer();
    shapesMap_.erase(found);
}

// Because the recognized identifiers stay, a code that is still tracked gets a new shape
// afterwards without being announced to the delegate again.
void KBSTrackingViewController::reset() {
    for (const auto& entry : shapesMap_)
        entry.second->removeFromSuperlayer();
    shapesMap_.clear();
}
