/*
 * Runs a render from input texture to output framebuffer and keeps the process's first GL error.
 * apply makes the context current, lets prepare bring program, uniforms and framebuffer up to
 * date, then binds both ends and draws. prepare calls the derived class's hooks in a fixed order,
 * which their uniform caching relies on.
 */
#include "gpu/KbGlFilter.h"

#include <cstdlib>
#include <tuple>

namespace {

// One code for the process, read and written by the thread that runs the filters.
GLenum recordedError = GL_NO_ERROR;

}  // namespace

GLenum KbGlFilter::checkError() {
    if (recordedError == GL_NO_ERROR)
        recordedError = glGetError();
    return recordedError;
}

// Unlike checkError, this asks the GL even when a code is recorded, so the pending error is taken
// off and dropped.
void KbGlFilter::pollError() {
    const GLenum error = glGetError();
    if (recordedError == GL_NO_ERROR)
        recordedError = error;
}

void KbGlFilter::clearRecordedError() { recordedError = GL_NO_ERROR; }

bool KbGlFilter::setUniforms(std::pair<int, int>, const KbGlTextureFormat&) { return true; }

bool KbGlFilter::prepare(KbIGLInputImage& input) {
    std::tie(inputWidth_, inputHeight_) = input.size();
    bool built = false;
    // Empty on the first render, after dropProgram, or after a failed build, which is therefore
    // tried again.
    if (!program_) {
        program_ = buildProgram();
        if (!program_)
            return false;
        imageInLocation_ = uniformLocation("image_in");
        pixelSizeLocation_ = uniformLocation("pixel_size");
        lookUpUniforms();
        built = true;
    }
    const std::pair<int, int> size = outputSize(input);
    if (size.first == 0 && size.second == 0)
        return false;
    // glUniform calls act on the program in use, so this precedes setUniforms and the uploads
    // below.
    program_->use();
    const KbGlTextureFormat format = outputFormat(input);
    if (!setUniforms(size, format))
        return false;
    bool created = false;
    // The size test comes first because it also covers output_ being empty.
    if (!outputHasSize(size) || output_->format() != format) {
        std::shared_ptr<KbFramebuffer> framebuffer = KbFramebuffer::create(format, size.first, size.second);
        if (!framebuffer)
            return false;
        // Replaced only once creation has succeeded; a caller still holding the old framebuffer
        // keeps it alive.
        output_ = std::move(framebuffer);
        created = true;
    }
    // A new input size with the same output size needs the new texel size too.
    if (created || built || uniformsInputSize_ != inputSize()) {
        uniformsInputSize_ = inputSize();
        glUniform1i(imageInLocation_, 0);
        glUniform2f(pixelSizeLocation_, 1.0f / static_cast<float>(inputWidth_), 1.0f / static_cast<float>(inputHeight_));
    }
    return true;
}

std::shared_ptr<KbFramebuffer> KbGlFilter::apply(KbIGLInputImage& input) {
    if (!context_->makeCurrent())
        std::abort();
    if (!prepare(input))
        return nullptr;
    // Needed even for a kept framebuffer, since another filter or a read-back may have bound its
    // own since.
    output_->bind();
    input.bindTexture(GL_TEXTURE0);
    glViewport(0, 0, output_->width(), output_->height());
    draw();
    return output_;
}
