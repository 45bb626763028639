#pragma once

#include "platform/GlContext.h"

#include <functional>
#include <memory>

// The one OpenGL ES 2 context that every GL object of the GPU filters shares.
// Its owner and each filter hold it through shared pointers; it lives as long as
// its last holder.
class KbOpenGlesContext {
public:
    using PlatformFactory = std::function<std::shared_ptr<korvane::platform::GlContext>(int majorVersion)>;

    // A new context, current in the calling thread; empty when the platform gives none.
    static std::shared_ptr<KbOpenGlesContext> create();
    // Makes the context current in the calling thread; true when the platform accepts.
    bool makeCurrent();
    // Leaves the calling thread without a current context.
    void releaseCurrent();

    // Replaces where contexts come from (the platform's surfaceless context by
    // default; an empty factory restores it) and returns the previous factory.
    // Lets tests stand in a platform that has no OpenGL ES or refuses it.
    static PlatformFactory setPlatformFactory(PlatformFactory factory);

    struct PrivateData;
    explicit KbOpenGlesContext(std::shared_ptr<PrivateData> data) : data_(std::move(data)) {}

private:
    std::shared_ptr<PrivateData> data_;
};
