/*
 * Pairs a texture with the framebuffer that renders into it, owns both GL names, and lets the
 * result be read back or bound as another filter's input. The GL calls, those of the destructor
 * included, act on the context that is current.
 */
#include "gpu/KbFramebuffer.h"

// A default-constructed object holds zero names and makes no GL call here.
KbFramebuffer::~KbFramebuffer() {
    if (texture_ != 0)
        glDeleteTextures(1, &texture_);
    if (framebuffer_ != 0)
        glDeleteFramebuffers(1, &framebuffer_);
}

std::shared_ptr<KbFramebuffer> KbFramebuffer::create(KbGlTextureFormat format, int width, int height) {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of every upload and read-back are tightly packed from here on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With GL's default alignment of 4, a row of 5 bytes would take 8 and overrun a tightly sized
    // destination.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    kbSetTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, width, height, 0, format.format, format.type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The names are owned from here, so an incomplete framebuffer deletes them too.
    auto created = std::make_shared<KbFramebuffer>(format, width, height, framebuffer, texture);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return nullptr;
    return created;
}

void KbFramebuffer::readPixels(void* destination) const { readPixels({0, 0, width_, height_}, destination); }

// glReadPixels reads the bound framebuffer, hence the bind, which stays in effect afterwards.
void KbFramebuffer::readPixels(const Rectangle& rectangle, void* destination) const {
    bind();
    glReadPixels(rectangle.x, rectangle.y, rectangle.width, rectangle.height, format_.format, format_.type,
                 destination);
}

// The unit is selected first because glBindTexture acts on the active one.
void KbFramebuffer::bindTexture(GLenum unit) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
}
