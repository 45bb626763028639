/*
 * Turns a gradient-angle texture into HOG cells in one render. computeHog notes the input size and
 * calls apply, which builds the program if none is held, with one texture read per pixel of a
 * cell, and then has outputSize work out the grid. The cell counts travel back through members
 * rather than return values, so they are read after apply has run. Changing the input size costs a
 * new program, while repeated inputs of one size reuse it.
 */
#include "gpu/KbComputeHogGl.h"

#include "gpu/KbHogProgramText.h"

#include <array>
#include <sstream>

namespace {

// Each pass of accumulate sums, per lane of `boundaries`, the weights of the
// samples whose orientation is at or above it; a bin is the difference of the
// sums at its lower and upper boundaries. Orientations in the upper half of the
// last bin's span belong to bin 0 and move below 0.
constexpr const char* kCellTemplate =
    "varying vec2 out_coord;\n"
    "uniform sampler2D image;\n"
    "uniform vec2 pixel_size;\n"
    "uniform vec2 out_pixel_size;\n"
    "const float texels_per_cell = <fragments_per_hog/>.0;\n"
    "const float bin_count = <dimensions/>.0;\n"
    "const float cell_size = <hog_size/>.0;\n"
    "const float right_hog_boundary = 1.0 - 0.5 / bin_count;\n"
    "vec2 top_left;\n"
    "<inside_texel/>"
    "void accumulate(vec4 boundaries, out vec4 bin_sums, out vec4 total_sums) {\n"
    "    vec4 value0;\n"
    "    vec4 value1;\n"
    "    vec4 indexes;\n"
    "    bin_sums = vec4(0.0);\n"
    "    total_sums = vec4(0.0);\n"
    "    <row_aggregation/>\n"
    "}\n"
    "void main() {\n"
    "    vec2 texel = floor(out_coord / out_pixel_size);\n"
    "    float cell_x = floor((texel.x + 0.5) / texels_per_cell);\n"
    "    float part = texel.x - cell_x * texels_per_cell;\n"
    "    vec2 first_pixel = vec2(cell_x, texel.y) * cell_size;\n"
    "    top_left = (first_pixel + 0.5) * pixel_size;\n"
    "    vec4 bin = 4.0 * part + vec4(0.0, 1.0, 2.0, 3.0);\n"
    "    vec4 lower = mix((bin - 0.5) / bin_count, vec4(2.0), step(bin_count, bin));\n"
    "    vec4 upper = mix((bin + 0.5) / bin_count, vec4(2.0), step(bin_count, bin + 1.0));\n"
    "    vec4 from_lower;\n"
    "    vec4 from_upper;\n"
    "    vec4 total_sums;\n"
    "    accumulate(upper, from_upper, total_sums);\n"
    "    accumulate(lower, from_lower, total_sums);\n"
    "    float total = dot(total_sums, vec4(1.0));\n"
    "    vec4 bins = total > 1.1920929e-7 ? (from_lower - from_upper) / total : vec4(0.0);\n"
    "    vec2 inside = clamp(floor(1.0 / pixel_size + 0.5) - first_pixel, 0.0, cell_size);\n"
    "    float magnitude = total / (inside.x * inside.y);\n"
    "    if (part == texels_per_cell - 1.0) {\n"
    "        float slot = bin_count - 4.0 * part;\n"
    "        bins = mix(bins, vec4(magnitude), vec4(equal(vec4(0.0, 1.0, 2.0, 3.0), vec4(slot))));\n"
    "        bins.w = magnitude;\n"
    "    }\n"
    "    gl_FragColor = bins;\n"
    "}";

// Where sample n goes, chosen by n % 4: two vectors hold four samples, each an (orientation,
// weight) pair.
constexpr std::array<const char*, 4> kSampleNames = {"value0.xy", "value0.zw", "value1.xy", "value1.zw"};

// Adds four samples to the running sums. The orientations must be copied to indexes before value0
// is overwritten with the weights. With 9 bins right_hog_boundary is about 0.944, so an
// orientation of 0.96 becomes -0.04 and falls into bin 0, which spans -0.056 to 0.056. A step is 1
// at or above its boundary, so the unused lanes, whose boundaries are 2.0, gather nothing.
constexpr const char* kAccumulation =
    "indexes = vec4(value0.x, value0.z, value1.x, value1.z);"
    "indexes = mix(indexes, indexes - 1.0, step(right_hog_boundary, indexes));"
    "value0 = vec4(value0.y, value0.w, value1.y, value1.w);"
    "bin_sums.x += dot(value0, step(boundaries.x, indexes));"
    "bin_sums.y += dot(value0, step(boundaries.y, indexes));"
    "bin_sums.z += dot(value0, step(boundaries.z, indexes));"
    "bin_sums.w += dot(value0, step(boundaries.w, indexes));"
    "total_sums += value0;";

// Division rounded up, so a partial cell counts: 20 pixels in cells of 8 give (20 + 7) / 8 = 3.
// The cell size must not be 0.
uint64_t cellsAlong(int pixels, uint64_t cellSize) {
    return (static_cast<uint64_t>(pixels) + cellSize - 1) / cellSize;
}

}  // namespace

KbComputeHogGl::KbComputeHogGl(std::shared_ptr<KbOpenGlesContext> context, uint64_t cellSize, uint64_t binCount)
    : KbGlFilterDrawingQuad(std::move(context)), cellSize_(cellSize), binCount_(binCount) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
}

std::shared_ptr<KbFramebufferHog> KbComputeHogGl::computeHog(KbIGLInputImage& input) {
    const auto [width, height] = input.size();
    if (width != inputWidth_ || height != inputHeight_) {
        // The program's text holds the input's texel size.
        dropProgram();
        // Set before apply, because samplingCode reads them while the program is being built.
        inputWidth_ = width;
        inputHeight_ = height;
    }
    // Must come before the result is put together: outputSize fills in cellsPerRow_ and cellRows_
    // during this call.
    std::shared_ptr<KbFramebuffer> output = apply(input);
    return std::make_shared<KbFramebufferHog>(
        KbFramebufferHog{std::move(output), cellsPerRow_, cellRows_, cellSize_, binCount_});
}

// Also records the grid for computeHog, hence the mutable counts. A 100 x 60 input with cells of 8
// and 9 bins has 13 x 8 cells of 3 texels, so the output is 39 x 8.
std::pair<int, int> KbComputeHogGl::outputSize(const KbIGLInputImage& input) const {
    const auto [width, height] = input.size();
    cellsPerRow_ = cellsAlong(width, cellSize_);
    cellRows_ = cellsAlong(height, cellSize_);
    const uint64_t texelsWide = cellsPerRow_ * KbFramebufferHog::texelsPerCell(binCount_);
    const auto limit = static_cast<uint64_t>(maxTextureSize_);
    // Compared in 64 bits, before the narrowing to int. A size of 0 x 0 makes prepare give up, so
    // apply returns no framebuffer.
    if (texelsWide > limit || cellRows_ > limit)
        return {0, 0};
    return {static_cast<int>(texelsWide), static_cast<int>(cellRows_)};
}

// Writes the cell's loop out as shader statements, row by row, with each pixel's offset from
// top_left as a literal in texture coordinates.
std::string KbComputeHogGl::samplingCode() const {
    std::ostringstream code;
    const float stepX = 1.0f / static_cast<float>(inputWidth_);
    const float stepY = 1.0f / static_cast<float>(inputHeight_);
    uint64_t n = 0;
    for (uint64_t r = 0; r < cellSize_; ++r)
        for (uint64_t c = 0; c < cellSize_; ++c, ++n) {
            code << kSampleNames[n % 4] << " = texture2D(image, top_left + vec2(" << static_cast<float>(c) * stepX
                 << ", " << static_cast<float>(r) * stepY << ")).xy;";
            // The four slots are full and the next sample reuses the first, so they are summed
            // now.
            if (n % 4 == 3)
                code << kAccumulation;
        }
    // Fills the unused slots with zero weight, which adds nothing; otherwise values left from the
    // previous group would be counted again. Cells of 3 x 3 have 9 samples: two full groups, then
    // one sample and three zeros.
    if (n % 4 != 0) {
        for (; n % 4 != 0; ++n)
            code << kSampleNames[n % 4] << " = vec2(0.0);";
        code << kAccumulation;
    }
    return code.str();
}

std::shared_ptr<KbShader> KbComputeHogGl::buildProgram() {
    // A new program starts without out_pixel_size even if the output size stays the same: with
    // cells of 8, inputs of 100 x 60 and 104 x 64 both give 13 x 8 cells and keep the framebuffer.
    // The flag forces the upload.
    uniformsPending_ = true;
    const std::string text = kbFillTemplate(
        kCellTemplate, {{"<fragments_per_hog/>", std::to_string(KbFramebufferHog::texelsPerCell(binCount_))},
                        {"<dimensions/>", std::to_string(binCount_)},
                        {"<hog_size/>", std::to_string(cellSize_)},
                        {"<inside_texel/>", kKbHogInsideTexel},
                        {"<row_aggregation/>", samplingCode()}});
    return KbShader::create(vertexProgram(), std::string(kPrecision) + text);
}

// Locations belong to one linked program, so prepare calls this again after each rebuild.
void KbComputeHogGl::lookUpUniforms() { outPixelSizeLocation_ = uniformLocation("out_pixel_size"); }

// Runs with the program current but before a new framebuffer replaces the held one, so
// outputHasSize still compares with the previous render.
bool KbComputeHogGl::setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat&) {
    if (!outputHasSize(outputSize) || uniformsPending_) {
        glUniform2f(outPixelSizeLocation_, 1.0f / static_cast<float>(outputSize.first),
                    1.0f / static_cast<float>(outputSize.second));
        uniformsPending_ = false;
    }
    return true;
}
