/*
 * Copies a texture by sampling it at each output texel's centre; the base filter's defaults give
 * the output the input's size and format, so the two texel grids coincide.
 */
#include "gpu/KbComputeIdentityGl.h"

std::shared_ptr<KbShader> KbComputeIdentityGl::buildProgram() {
    return KbShader::create(vertexProgram(), std::string(kPrecision) +
                                                 "varying vec2 out_coord;\n"
                                                 "uniform sampler2D image_in;\n"
                                                 "uniform vec2 pixel_size;\n"
                                                 "void main() {\n"
                                                 "    vec4 value = texture2D(image_in, out_coord).rgba;\n"
                                                 "    gl_FragColor.rgba = value;\n"
                                                 "}");
}
