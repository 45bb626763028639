/*
 * Merges each block of factor_ by factor_ HOG cells into one coarser cell with a fragment shader,
 * weighting every histogram by its cell's magnitude. aggregate() first stores the bin count and
 * the output's layout in members, then has apply() draw. The output size and the shader text are
 * derived from those members, so they must be set before drawing. A new program marks its uniforms
 * as pending, and setUniforms() clears the mark once it has uploaded them.
 */
#include "gpu/KbAggregateHogGl.h"

#include "gpu/KbHogProgramText.h"

#include <string>

namespace {

// Input cell (x, y) starts at texel (x * T, y); `top_left` is the first texel of
// the output cell's first input cell, with the half texel of a texel centre on its row.
constexpr const char* kAggregationTemplate =
    "varying vec2 out_coord;\n"
    "uniform sampler2D image;\n"
    "uniform vec2 pixel_size;\n"
    "uniform vec2 out_pixel_size;\n"
    "const float texels_per_cell = <fragments_per_hog/>.0;\n"
    "const float factor = <aggregation_factor/>.0;\n"
    "const float bin_count = <dimensions/>.0;\n"
    "<inside_texel/>"
    "void main() {\n"
    "    vec2 texel = floor(out_coord / out_pixel_size);\n"
    "    float cell_x = floor((texel.x + 0.5) / texels_per_cell);\n"
    "    float part = texel.x - cell_x * texels_per_cell;\n"
    "    vec2 first_cell = vec2(cell_x, texel.y) * factor;\n"
    "    vec2 top_left = vec2(first_cell.x * texels_per_cell, first_cell.y + 0.5);\n"
    "    vec2 hog_size = vec2(texels_per_cell, 1.0);\n"
    "    float bin_offset = part + 0.5;\n"
    "    float last_bin_offset = texels_per_cell - 0.5;\n"
    "    vec4 bin_sums = vec4(0.0);\n"
    "    float magnitude;\n"
    "    float total_magnitude = 0.0;\n"
    "    <aggregation/>\n"
    "    vec4 bins = total_magnitude > 1.1920929e-7 ? bin_sums / total_magnitude : vec4(0.0);\n"
    "    vec2 input_cells = floor(vec2(1.0 / (pixel_size.x * texels_per_cell), 1.0 / pixel_size.y) + 0.5);\n"
    "    vec2 inside = clamp(input_cells - first_cell, 0.0, factor);\n"
    "    float mean = total_magnitude / (inside.x * inside.y);\n"
    "    if (part == texels_per_cell - 1.0) {\n"
    "        float slot = bin_count - 4.0 * part;\n"
    "        bins = mix(bins, vec4(mean), vec4(equal(vec4(0.0, 1.0, 2.0, 3.0), vec4(slot))));\n"
    "        bins.w = mean;\n"
    "    }\n"
    "    gl_FragColor = bins;\n"
    "}";

// Rounds up, so that a partly filled block at the edge still gets a cell: 5 cells by a factor of 2
// give (5 + 1) / 2 = 3. The factor must not be 0.
uint64_t coarseCount(uint64_t fine, uint64_t factor) { return (fine + factor - 1) / factor; }

}  // namespace

std::shared_ptr<KbFramebufferHog> KbAggregateHogGl::aggregate(const KbFramebufferHog& input) {
    binCount_ = input.binCount;
    texelsPerCell_ = KbFramebufferHog::texelsPerCell(binCount_);
    cellsPerRow_ = coarseCount(input.cellsPerRow, factor_);
    cellRows_ = coarseCount(input.cellRows, factor_);
    // An input without a framebuffer yields a null output, but the cell counts, cell size and bin
    // count below are filled in all the same.
    std::shared_ptr<KbFramebuffer> output = input.framebuffer ? apply(*input.framebuffer) : nullptr;
    return std::make_shared<KbFramebufferHog>(
        KbFramebufferHog{std::move(output), cellsPerRow_, cellRows_, factor_ * input.cellSize, binCount_});
}

// In texels, not cells: a cell is texelsPerCell_ wide and one row high, so 3 cells per row of 3
// texels each make a width of 9.
std::pair<int, int> KbAggregateHogGl::outputSize(const KbIGLInputImage&) const {
    return {static_cast<int>(texelsPerCell_ * cellsPerRow_), static_cast<int>(cellRows_)};
}

std::string KbAggregateHogGl::aggregationCode() const {
    std::string code;
    for (uint64_t i = 0; i < factor_; ++i)
        for (uint64_t j = 0; j < factor_; ++j) {
            // Opens a parenthesis that the strings appended below close. The product with hog_size
            // binds before the sum, so j steps a whole cell of texels and i one row, while
            // top_left stays unscaled.
            const std::string cell = "(top_left + vec2(" + std::to_string(j) + ", " + std::to_string(i) + ") ";
            // A cell's magnitude lies in the w channel of its last texel, whichever part of the
            // cell is being drawn. It must be read before the next line, which weights by it.
            code += "magnitude = texture2D(image, " + cell + "* hog_size + vec2(last_bin_offset, 0.0)) * pixel_size).w;";
            code += "bin_sums += texture2D(image, " + cell + "* hog_size + vec2(bin_offset, 0.0)) * pixel_size) * magnitude;";
            code += "total_magnitude += magnitude;";
        }
    return code;
}

std::shared_ptr<KbShader> KbAggregateHogGl::buildProgram() {
    uniformsPending_ = true;
    // The numbers become constants of the shader, so a program holds only for the values it was
    // built with. The template appends ".0" to them, turning 3 into the float literal 3.0.
    const std::string text =
        kbFillTemplate(kAggregationTemplate, {{"<fragments_per_hog/>", std::to_string(texelsPerCell_)},
                                              {"<aggregation_factor/>", std::to_string(factor_)},
                                              {"<dimensions/>", std::to_string(binCount_)},
                                              {"<inside_texel/>", kKbHogInsideTexel},
                                              {"<aggregation/>", aggregationCode()}});
    return KbShader::create(vertexProgram(), std::string(kPrecision) + text);
}

void KbAggregateHogGl::lookUpUniforms() { outPixelSizeLocation_ = uniformLocation("out_pixel_size"); }

bool KbAggregateHogGl::setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat&) {
    // The upload is skipped while the size stays the same, since a program keeps its uniform
    // values; a newly built one starts without them and needs it even at an unchanged size.
    if (!outputHasSize(outputSize) || uniformsPending_) {
        glUniform2f(outPixelSizeLocation_, 1.0f / static_cast<float>(outputSize.first),
                    1.0f / static_cast<float>(outputSize.second));
        uniformsPending_ = false;
    }
    return true;
}
