#pragma once

#include "gpu/KbGlTextureFormat.h"

#include <GLES2/gl2.h>

#include <utility>

// What a GL filter can read: a texture with a size and a pixel format.
class KbIGLInputImage {
public:
    // Makes unit the active texture unit and binds the texture to GL_TEXTURE_2D.
    virtual void bindTexture(GLenum unit) = 0;
    // (width, height) of the texture.
    virtual std::pair<int, int> size() const = 0;
    virtual KbGlTextureFormat format() const = 0;

protected:
    ~KbIGLInputImage() = default;
};

// Nearest texels and clamped edges on the bound GL_TEXTURE_2D: programs read exact
// texels, and coordinates outside the texture repeat the edge texel.
void kbSetTextureParameters();
