/*
 * Wraps a platform context in shared data and asks for it to be made current as part of creation.
 * One factory slot, shared by the whole process, decides where contexts come from. Changing it
 * affects later create calls, while existing contexts keep the platform object they hold.
 */
#include "gpu/KbOpenGlesContext.h"

#include <utility>

namespace {

KbOpenGlesContext::PlatformFactory& platformFactory() {
    // The factory object is never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static KbOpenGlesContext::PlatformFactory& factory = *new KbOpenGlesContext::PlatformFactory;
    return factory;
}

}  // namespace

struct KbOpenGlesContext::PrivateData {
    std::shared_ptr<korvane::platform::GlContext> platform;

    ~PrivateData() {
        // A context that is still current would outlive its owner in the thread's state.
        if (platform && platform->isCurrent())
            platform->releaseCurrent();
    }
};

std::shared_ptr<KbOpenGlesContext> KbOpenGlesContext::create() {
    const PlatformFactory& factory = platformFactory();
    auto data = std::make_shared<PrivateData>();
    // An empty std::function tests false, which selects the platform's own context.
    data->platform = factory ? factory(2) : korvane::platform::createGlContext(2);
    if (!data->platform)
        return nullptr;
    auto context = std::make_shared<KbOpenGlesContext>(std::move(data));
    context->makeCurrent();
    return context;
}

bool KbOpenGlesContext::makeCurrent() { return data_->platform->makeCurrent(); }

void KbOpenGlesContext::releaseCurrent() { data_->platform->releaseCurrent(); }

KbOpenGlesContext::PlatformFactory KbOpenGlesContext::setPlatformFactory(PlatformFactory factory) {
    return std::exchange(platformFactory(), std::move(factory));
}
