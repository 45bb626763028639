/*
 * Holds one texture name for the object's lifetime and refills it with each upload, which may
 * change its size and format. Sampling parameters are set once, at construction, since they belong
 * to the texture and outlast its contents.
 */
#include "gpu/KbGlReadonlyImage.h"

KbGlReadonlyImage::KbGlReadonlyImage() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    kbSetTextureParameters();
}

// The delegated constructor has already made the texture, so null data leaves it usable for a
// later upload.
KbGlReadonlyImage::KbGlReadonlyImage(KbGlTextureFormat format, int width, int height, const void* data)
    : KbGlReadonlyImage() {
    if (data != nullptr)
        upload(format, width, height, data);
}

KbGlReadonlyImage::~KbGlReadonlyImage() { glDeleteTextures(1, &texture_); }

void KbGlReadonlyImage::upload(KbGlTextureFormat format, int width, int height, const void* data) {
    format_ = format;
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Tightly packed rows, whatever a framebuffer creation has set or not yet set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, width, height, 0, format.format, format.type, data);
}

// Leaves the given unit active for later texture calls.
void KbGlReadonlyImage::bindTexture(GLenum unit) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
}
