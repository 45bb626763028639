#pragma once

// One OpenGL ES context for a test program (made once: Mesa's software
// rasterizer takes a while to start), current in the calling thread, and
// helpers to put bytes on the GPU and read them back.

#include "gpu/KbFramebuffer.h"
#include "gpu/KbGlFilter.h"
#include "gpu/KbGlReadonlyImage.h"
#include "gpu/KbOpenGlesContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace gltest {

inline std::shared_ptr<KbOpenGlesContext> context() {
    static const std::shared_ptr<KbOpenGlesContext> shared = KbOpenGlesContext::create();
    if (shared)
        shared->makeCurrent();
    return shared;
}

// Fails the test without a context: the build installs Mesa's software rasterizer.
#define KV_REQUIRE_GL_CONTEXT() ASSERT_TRUE(gltest::context()) << "no OpenGL ES context"

inline std::vector<uint8_t> randomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(byte(random));
    return bytes;
}

inline std::unique_ptr<KbGlReadonlyImage> rgbaTexture(int width, int height, const std::vector<uint8_t>& bytes) {
    return std::make_unique<KbGlReadonlyImage>(KbGlTextureFormat{}, width, height, bytes.data());
}

inline std::vector<uint8_t> readBack(const KbFramebuffer& framebuffer) {
    std::vector<uint8_t> bytes(static_cast<size_t>(framebuffer.width()) * static_cast<size_t>(framebuffer.height()) *
                               static_cast<size_t>(framebuffer.format().bytesPerTexel()));
    framebuffer.readPixels(bytes.data());
    return bytes;
}

}  // namespace gltest
