/*
 * Makes OpenGL ES contexts that need no window or surface, through EGL's Mesa surfaceless
 * platform, and tells whether they are likely to run on a hardware device. Both public functions
 * share one display, opened on first use. A new context is not current: its owner calls
 * makeCurrent() on the thread that will use it, because EGL keeps the current context per thread.
 */
#include "platform/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace korvane::platform {
namespace {

// The surfaceless display is opened once per process and never terminated:
// terminating it would pull it from under contexts that other owners still hold.
EGLDisplay surfacelessDisplay() {
    // The static is initialised once even if several threads arrive together. A failure is kept as
    // well: later calls get EGL_NO_DISPLAY without another attempt.
    static const EGLDisplay display = [] {
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return EGL_NO_DISPLAY;
        EGLDisplay opened = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (opened == EGL_NO_DISPLAY || eglInitialize(opened, nullptr, nullptr) != EGL_TRUE)
            return EGL_NO_DISPLAY;
        return opened;
    }();
    return display;
}

// Owns its EGL context but only borrows the display. It cannot be copied, since two owners would
// destroy the same context twice.
class EglSurfacelessContext final : public GlContext {
public:
    EglSurfacelessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglSurfacelessContext() override {
        // This can only unbind the calling thread. If the context is current on another thread,
        // EGL puts off its destruction until it is released there.
        if (isCurrent())
            releaseCurrent();
        eglDestroyContext(display_, context_);
    }
    EglSurfacelessContext(const EglSurfacelessContext&) = delete;
    EglSurfacelessContext& operator=(const EglSurfacelessContext&) = delete;

    bool makeCurrent() override {
        // With no surface bound there is no default framebuffer to draw to, so callers render into
        // a framebuffer object of their own.
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    bool isCurrent() const override { return eglGetCurrentContext() == context_; }
    void releaseCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

private:
    EGLDisplay display_;
    EGLContext context_;
};

} // namespace

std::shared_ptr<GlContext> createGlContext(int majorVersion) {
    const EGLDisplay display = surfacelessDisplay();
    // The bound API is per-thread state and decides what kind of context eglCreateContext makes,
    // so it is set on each call.
    if (display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, majorVersion, EGL_NONE};
    // There is no surface whose format the context must match, so no config is chosen. It shares
    // no objects with other contexts.
    const EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    return std::make_shared<EglSurfacelessContext>(display, context);
}

// The answer is worked out once and kept for the process; without a display it is false.
bool hasAcceleratedGles() {
    static const bool accelerated = [] {
        const EGLDisplay display = surfacelessDisplay();
        if (display == EGL_NO_DISPLAY)
            return false;
        const auto queryDisplay =
            reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(eglGetProcAddress("eglQueryDisplayAttribEXT"));
        const auto queryDevice =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
        EGLAttrib device = 0;
        // A driver that cannot name its device is taken at its word that it has one.
        if (queryDisplay == nullptr || queryDevice == nullptr ||
            queryDisplay(display, EGL_DEVICE_EXT, &device) != EGL_TRUE)
            return true;
        const char* extensions = queryDevice(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS);
        // Mesa marks its software renderer with this extension. A device that gives no extension
        // list counts as accelerated.
        return extensions == nullptr || std::strstr(extensions, "EGL_MESA_device_software") == nullptr;
    }();
    return accelerated;
}

} // namespace korvane::platform
