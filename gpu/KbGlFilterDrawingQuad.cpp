/*
 * Draws two triangles over the whole output, so that the fragment program runs once per output
 * texel. The constructor uploads the corners once, and each draw points attribute 0 at that buffer
 * again, since other filters bind their own.
 */
#include "gpu/KbGlFilterDrawingQuad.h"

#include <array>

namespace {

// Both triangles share the diagonal from (-1, -1) to (1, 1) but wind in opposite directions, so
// face culling would lose one of them.
constexpr std::array<GLfloat, 12> kQuad = {-1, -1, 1, 1, -1, 1, -1, -1, 1, 1, 1, -1};

}  // namespace

KbGlFilterDrawingQuad::KbGlFilterDrawingQuad(std::shared_ptr<KbOpenGlesContext> context)
    : KbGlFilter(std::move(context)) {
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad.data(), GL_STATIC_DRAW);
}

KbGlFilterDrawingQuad::~KbGlFilterDrawingQuad() { glDeleteBuffers(1, &vertexBuffer_); }

const std::string& KbGlFilterDrawingQuad::vertexProgram() {
    // Allocated and not deleted, so the text stays valid while other static objects are destroyed.
    static const std::string& text = *new std::string(std::string(kPrecision) +
                                    "attribute vec2 pos;\n"
                                    "varying vec2 out_coord;\n"
                                    "void main() {\n"
                                    "    out_coord = (pos + 1.0) * 0.5;\n"
                                    "    gl_Position = vec4(pos, 0.0, 1.0);\n"
                                    "}");
    return text;
}

void KbGlFilterDrawingQuad::draw() {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_TRUE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}
