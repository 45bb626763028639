#pragma once

#include "gpu/KbIGLInputImage.h"

#include <memory>

// A framebuffer rendering into one texture, its colour attachment 0. Always
// handled through shared pointers; the filters hand their output out this way.
class KbFramebuffer final : public KbIGLInputImage {
public:
    struct Rectangle {
        int x;
        int y;
        int width;
        int height;
    };

    KbFramebuffer() = default;
    KbFramebuffer(KbGlTextureFormat format, int width, int height, GLuint framebuffer, GLuint texture)
        : format_(format), width_(width), height_(height), framebuffer_(framebuffer), texture_(texture) {}
    ~KbFramebuffer();
    KbFramebuffer(const KbFramebuffer&) = delete;
    KbFramebuffer& operator=(const KbFramebuffer&) = delete;

    // A complete framebuffer with a texture of that format and size, left bound;
    // empty when the GL cannot complete it (a side of 0, say).
    static std::shared_ptr<KbFramebuffer> create(KbGlTextureFormat format, int width, int height);

    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    // Reads every texel, rows tightly packed, into destination, which holds
    // width * height * format().bytesPerTexel() bytes.
    void readPixels(void* destination) const;
    void readPixels(const Rectangle& rectangle, void* destination) const;

    void bindTexture(GLenum unit) override;
    std::pair<int, int> size() const override { return {width_, height_}; }
    KbGlTextureFormat format() const override { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    KbGlTextureFormat format_;
    int width_ = 0;
    int height_ = 0;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
};
