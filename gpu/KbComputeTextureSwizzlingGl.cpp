#include "gpu/KbComputeTextureSwizzlingGl.h"

namespace {

// Picks channel c (0..3) of a texel.
constexpr const char* kChannelOf =
    "float channelOf(vec4 texel, float c) {\n"
    "    return dot(texel, vec4(equal(vec4(0.0, 1.0, 2.0, 3.0), vec4(c))));\n"
    "}\n";

// Output texel (x, y) is pixel (x, y); its byte is channel x mod 4 of packed texel (x / 4, y).
constexpr const char* kSwizzling =
    "varying vec2 out_coord;\n"
    "uniform sampler2D image_in;\n"
    "uniform vec2 pixel_size;\n"
    "uniform vec2 out_pixel_size;\n"
    "void main() {\n"
    "    vec2 pixel = floor(out_coord / out_pixel_size);\n"
    "    float packed_x = floor(pixel.x * 0.25);\n"
    "    vec4 texel = texture2D(image_in, (vec2(packed_x, pixel.y) + 0.5) * pixel_size);\n"
    "    float gray = channelOf(texel, pixel.x - 4.0 * packed_x);\n"
    "    gl_FragColor = vec4(gray, gray, gray, 1.0);\n"
    "}";

// Output texel (x, y) is byte y W + x of the run; texel t = byte / 4 lies at
// (t mod W, t / W) of the packed texture. Half a texel of margin keeps the
// divisions by W off the wrong side of a whole number.
constexpr const char* kSwizzlingUniversal =
    "varying vec2 out_coord;\n"
    "uniform sampler2D image_in;\n"
    "uniform vec2 pixel_size;\n"
    "uniform vec2 out_pixel_size;\n"
    "uniform float image_width;\n"
    "void main() {\n"
    "    vec2 pixel = floor(out_coord / out_pixel_size);\n"
    "    float byte_index = pixel.y * image_width + pixel.x;\n"
    "    float texel_index = floor(byte_index * 0.25);\n"
    "    float row = floor((texel_index + 0.5) / image_width);\n"
    "    vec2 packed_texel = vec2(texel_index - row * image_width, row);\n"
    "    vec4 texel = texture2D(image_in, (packed_texel + 0.5) * pixel_size);\n"
    "    float gray = channelOf(texel, byte_index - 4.0 * texel_index);\n"
    "    gl_FragColor = vec4(gray, gray, gray, 1.0);\n"
    "}";

void setOutPixelSize(GLint location, std::pair<int, int> size) {
    glUniform2f(location, 1.0f / static_cast<float>(size.first), 1.0f / static_cast<float>(size.second));
}

}  // namespace

std::pair<int, int> KbComputeTextureSwizzlingGl::outputSize(const KbIGLInputImage& input) const {
    const auto [width, height] = input.size();
    return {4 * width, height};
}

std::shared_ptr<KbShader> KbComputeTextureSwizzlingGl::buildProgram() {
    return KbShader::create(vertexProgram(), std::string(kPrecision) + kChannelOf + kSwizzling);
}

bool KbComputeTextureSwizzlingGl::setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat&) {
    // The program is built once, before its first framebuffer, so a kept
    // framebuffer means the program already has these values.
    if (!outputHasSize(outputSize))
        setOutPixelSize(outPixelSizeLocation_, outputSize);
    return true;
}

std::pair<int, int> KbComputeTextureSwizzlingUniversalGl::outputSize(const KbIGLInputImage& input) const {
    const auto [width, height] = input.size();
    return {width, 4 * height};
}

std::shared_ptr<KbShader> KbComputeTextureSwizzlingUniversalGl::buildProgram() {
    return KbShader::create(vertexProgram(), std::string(kPrecision) + kChannelOf + kSwizzlingUniversal);
}

void KbComputeTextureSwizzlingUniversalGl::lookUpUniforms() {
    outPixelSizeLocation_ = uniformLocation("out_pixel_size");
    imageWidthLocation_ = uniformLocation("image_width");
}

bool KbComputeTextureSwizzlingUniversalGl::setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat&) {
    if (!outputHasSize(outputSize)) {
        setOutPixelSize(outPixelSizeLocation_, outputSize);
        glUniform1f(imageWidthLocation_, static_cast<float>(outputSize.first));
    }
    return true;
}
