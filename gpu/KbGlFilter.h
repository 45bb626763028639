#pragma once

#include "gpu/KbFramebuffer.h"
#include "gpu/KbOpenGlesContext.h"
#include "gpu/KbShader.h"

#include <memory>
#include <utility>

// A filter renders one input texture through its program into an output
// framebuffer whose size and format it derives from the input. It keeps the
// program and the framebuffer between renders: the next apply with the same
// output size and format renders into the framebuffer handed out before, so a
// caller reads a result back before applying the same filter again.
class KbGlFilter {
public:
    explicit KbGlFilter(std::shared_ptr<KbOpenGlesContext> context) : context_(std::move(context)) {}
    KbGlFilter(const KbGlFilter&) = delete;
    KbGlFilter& operator=(const KbGlFilter&) = delete;

    // The output framebuffer, or empty when the render could not be prepared (no
    // program, an output of 0 x 0, refused uniforms, an incomplete framebuffer).
    // Aborts when the context cannot be made current.
    std::shared_ptr<KbFramebuffer> apply(KbIGLInputImage& input);

    // The GL error recorded first in the process, asking the GL when none is
    // recorded yet; 0 when there is none. The first code is kept because later
    // ones are mostly consequences of it.
    static GLenum checkError();
    // Records the GL's pending error, unless one is recorded already.
    static void pollError();
    // Forgets the recorded error, for tests that provoke one.
    static void clearRecordedError();

protected:
    ~KbGlFilter() = default;

    virtual std::pair<int, int> outputSize(const KbIGLInputImage& input) const { return input.size(); }
    virtual KbGlTextureFormat outputFormat(const KbIGLInputImage& input) const { return input.format(); }
    virtual std::shared_ptr<KbShader> buildProgram() = 0;
    virtual void lookUpUniforms() {}
    virtual void draw() = 0;
    // Sets the filter's own uniforms with its program current; false stops the render.
    virtual bool setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat& outputFormat);

    // Drops the program, so that the next render builds it again.
    void dropProgram() { program_.reset(); }
    const std::shared_ptr<KbFramebuffer>& output() const { return output_; }
    // Whether the held framebuffer already has that size (uniforms that depend
    // only on it need no new upload then).
    bool outputHasSize(std::pair<int, int> size) const { return output_ && output_->size() == size; }
    std::pair<int, int> inputSize() const { return {inputWidth_, inputHeight_}; }
    // A uniform's location in the built program.
    GLint uniformLocation(const char* name) const { return glGetUniformLocation(program_->program(), name); }

private:
    bool prepare(KbIGLInputImage& input);

    int inputWidth_ = 0;
    int inputHeight_ = 0;
    std::shared_ptr<KbFramebuffer> output_;
    std::shared_ptr<KbShader> program_;
    std::shared_ptr<KbOpenGlesContext> context_;
    GLint pixelSizeLocation_ = -1;
    GLint imageInLocation_ = -1;
    std::pair<int, int> uniformsInputSize_;
};
