#pragma once

#include <GLES2/gl2.h>

// The pixel format of a texture: what glTexImage2D and glReadPixels are given.
// The default is four 8-bit channels per texel.
struct KbGlTextureFormat {
    GLenum format = GL_RGBA;
    GLint internalFormat = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;

    bool operator==(const KbGlTextureFormat&) const = default;

    // Bytes one texel takes when read back: 3 for GL_RGB, 4 for every other format.
    int bytesPerTexel() const { return format == GL_RGB ? 3 : 4; }
};
