#pragma once

#include "gpu/KbIGLInputImage.h"

// A texture filled from memory, for the filters to read. The GL context must be
// current when it is made, used and destroyed.
class KbGlReadonlyImage final : public KbIGLInputImage {
public:
    // An empty texture of the default format and size 0 x 0.
    KbGlReadonlyImage();
    // Uploads data when it is not null; the format and size are kept only then.
    KbGlReadonlyImage(KbGlTextureFormat format, int width, int height, const void* data);
    ~KbGlReadonlyImage();
    KbGlReadonlyImage(const KbGlReadonlyImage&) = delete;
    KbGlReadonlyImage& operator=(const KbGlReadonlyImage&) = delete;

    // Replaces level 0 with the caller's bytes: row-major, rows tightly packed for the format.
    void upload(KbGlTextureFormat format, int width, int height, const void* data);

    void bindTexture(GLenum unit) override;
    std::pair<int, int> size() const override { return {width_, height_}; }
    KbGlTextureFormat format() const override { return format_; }

private:
    GLuint texture_ = 0;
    KbGlTextureFormat format_;
    int width_ = 0;
    int height_ = 0;
};
