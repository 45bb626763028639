#pragma once

#include "gpu/KbGlFilter.h"

#include <string>

// A filter that covers its whole output with two triangles, feeding clip-space
// corners to the vertex program's one attribute, `pos`. Every filter derives from it.
class KbGlFilterDrawingQuad : public KbGlFilter {
public:
    // Fills the quad's vertex buffer at once: the context must be current.
    explicit KbGlFilterDrawingQuad(std::shared_ptr<KbOpenGlesContext> context);

    // The vertex program of every filter: `out_coord` runs from (0, 0) at the
    // first texel corner of the output to (1, 1) at the opposite one, so a
    // fragment's value is the centre of its output texel.
    static const std::string& vertexProgram();
    // The line every program begins with.
    static constexpr const char* kPrecision = "precision highp float;\n";

protected:
    ~KbGlFilterDrawingQuad();
    void draw() override;

private:
    GLuint vertexBuffer_ = 0;
};
