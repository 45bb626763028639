#pragma once

#include "platform/CaptureSession.h"
#include "platform/Geometry.h"
#include "platform/Layer.h"

#include <memory>

namespace korvane::platform {

enum class VideoGravity { resizeAspect, resizeAspectFill, resize };

// The layer of a session's camera picture (main thread only, like every layer); it
// converts between the layer's points and the camera's points of interest.
//
// A point of interest is a position on the camera's own picture, in its native
// landscapeRight orientation: (0, 0) top left, (1, 1) bottom right. The layer shows
// that picture turned to the connection's orientation (portrait turns it a quarter
// clockwise, so the picture's top left lands at the layer's top right), mirrored
// left to right when the connection mirrors, and placed by the gravity: aspect fill
// scales it to cover the layer and crops the overflow evenly, aspect fits it inside,
// resize stretches it to the bounds. Points off the picture convert beyond 0..1.
// The layer's own transform (a mirrored preview) is not part of the conversion.
class PreviewLayer : public Layer {
public:
    static std::shared_ptr<PreviewLayer> create(std::shared_ptr<CaptureSession> session);

    const std::shared_ptr<CaptureSession>& session() const { return session_; }
    CaptureConnection& connection() { return connection_; }

    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity) { gravity_ = gravity; }

    // In the layer's own coordinates (origin at its top left). Without a camera
    // picture size or with an empty layer both return the point unchanged.
    Point captureDevicePointOfInterestForPoint(Point layerPoint) const;
    Point pointForCaptureDevicePointOfInterest(Point pointOfInterest) const;

protected:
    // The camera picture is not drawn: the preview shows black.
    void renderOwnContent(Canvas& canvas) const override;

private:
    explicit PreviewLayer(std::shared_ptr<CaptureSession> session) : session_(std::move(session)) {}

    struct Placement;
    bool placement(Placement& placed) const;

    const std::shared_ptr<CaptureSession> session_;
    CaptureConnection connection_;
    VideoGravity gravity_ = VideoGravity::resizeAspect;
};

} // namespace korvane::platform
