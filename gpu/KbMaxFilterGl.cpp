/*
 * Draws a shader that picks one of four texels by its green channel, and chains two such draws by
 * feeding the first framebuffer in as the second input. outputSize sets the size of each draw, and
 * the shader derives the same size from pixel_size so that its blocks line up with the output
 * texels.
 */
#include "gpu/KbMaxFilterGl.h"

namespace {

// The output size is the input's halved with integer division, worked out from
// the input texel size with a quarter texel of margin.
constexpr const char* kMaxFilter =
    "varying vec2 out_coord;\n"
    "uniform sampler2D image_in;\n"
    "uniform vec2 pixel_size;\n"
    "vec4 stronger(vec4 best, vec2 texel) {\n"
    "    vec4 candidate = texture2D(image_in, texel * pixel_size);\n"
    "    return candidate.g > best.g ? candidate : best;\n"
    "}\n"
    "void main() {\n"
    "    vec2 out_size = floor(0.5 / pixel_size + 0.25);\n"
    "    vec2 first = floor(out_coord * out_size) * 2.0 + 0.5;\n"
    "    vec4 best = texture2D(image_in, first * pixel_size);\n"
    "    best = stronger(best, first + vec2(1.0, 0.0));\n"
    "    best = stronger(best, first + vec2(0.0, 1.0));\n"
    "    best = stronger(best, first + vec2(1.0, 1.0));\n"
    "    gl_FragColor = best;\n"
    "}";

}  // namespace

std::shared_ptr<KbFramebuffer> KbMaxFilterGl::apply(KbIGLInputImage& input) {
    const std::shared_ptr<KbFramebuffer> half = applyOnce(input);
    if (!half)
        return half;
    return applyOnce(*half);
}

// An odd last column or row is dropped: 7 x 5 becomes 3 x 2, then 1 x 1. The shader agrees, since
// 0.5 * 7 + 0.25 is 3.75 and floors to 3.
std::pair<int, int> KbMaxFilterGl::outputSize(const KbIGLInputImage& input) const {
    const auto [width, height] = input.size();
    return {width / 2, height / 2};
}

std::shared_ptr<KbShader> KbMaxFilterGl::buildProgram() {
    return KbShader::create(vertexProgram(), std::string(kPrecision) + kMaxFilter);
}
