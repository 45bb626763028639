#pragma once

#include <memory>

namespace korvane::platform {

// An OpenGL ES rendering context without a window: what the GPU filters render in.
// It is current in at most one thread at a time; the filters make it current in
// their own thread before every use.
class GlContext {
public:
    virtual ~GlContext() = default;

    // Makes this context current in the calling thread; false when the platform refuses.
    virtual bool makeCurrent() = 0;
    // Whether this context is the calling thread's current one.
    virtual bool isCurrent() const = 0;
    // Leaves the calling thread without a current context.
    virtual void releaseCurrent() = 0;
};

// A context for OpenGL ES of the given major version on the machine's default
// GPU, or on Mesa's software rasterizer when there is none; empty when the
// machine offers no OpenGL ES at all.
std::shared_ptr<GlContext> createGlContext(int majorVersion);

// Whether the machine's OpenGL ES renders on a GPU; false when there is none or
// when it is Mesa's software rasterizer, which is slower than the CPU pass it
// would replace. Asked once per process.
bool hasAcceleratedGles();

} // namespace korvane::platform
