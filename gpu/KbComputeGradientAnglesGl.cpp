/*
 * Supplies the fragment program that turns a gray texture into gradient orientations and
 * magnitudes; the base filter renders it over an output of the input's size.
 */
#include "gpu/KbComputeGradientAnglesGl.h"

namespace {

// Rounding to whole gray levels makes the test for no gradient exact and keeps atan away from (0,
// 0), where it is undefined. For a difference of (10, 0) the angle 0 counts as the lower half, so
// folded is pi: red 1.0, green 10 / 255, blue 1.0.
constexpr const char* kGradientAngles =
    "varying vec2 out_coord;\n"
    "uniform sampler2D image_in;\n"
    "uniform vec2 pixel_size;\n"
    "const float PI = 3.14159265;\n"
    "void main() {\n"
    "    float left = texture2D(image_in, out_coord - vec2(pixel_size.x, 0.0)).r;\n"
    "    float right = texture2D(image_in, out_coord + vec2(pixel_size.x, 0.0)).r;\n"
    "    float up = texture2D(image_in, out_coord - vec2(0.0, pixel_size.y)).r;\n"
    "    float down = texture2D(image_in, out_coord + vec2(0.0, pixel_size.y)).r;\n"
    "    vec2 difference = floor(vec2(right - left, down - up) * 255.0 + 0.5);\n"
    "    if (difference.x == 0.0 && difference.y == 0.0) {\n"
    "        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);\n"
    "        return;\n"
    "    }\n"
    "    float angle = atan(difference.y, difference.x);\n"
    "    float lower_half = angle > 0.0 ? 0.0 : 1.0;\n"
    "    float folded = angle + lower_half * PI;\n"
    "    float magnitude = min(length(difference), 255.0);\n"
    "    gl_FragColor = vec4(folded / PI, magnitude / 255.0, lower_half, 1.0);\n"
    "}";

}  // namespace

std::shared_ptr<KbShader> KbComputeGradientAnglesGl::buildProgram() {
    return KbShader::create(vertexProgram(), std::string(kPrecision) + kGradientAngles);
}
