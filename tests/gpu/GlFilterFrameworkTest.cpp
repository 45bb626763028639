/*
 * Checks the behaviour common to the GL filters: when apply yields a framebuffer, when it reuses
 * one, and how program builds and GL errors are handled. An identity filter makes outputs
 * comparable byte for byte with the uploaded texels, a broken one exposes failed builds, and a max
 * filter shows whether a changed input size reaches the sampling. The tests share one context, and
 * the recorded error belongs to no single filter, so the error test clears it before and after
 * use.
 */
#include "GlTestContext.h"

#include "gpu/KbComputeIdentityGl.h"
#include "gpu/KbMaxFilterGl.h"

#include <gtest/gtest.h>

namespace {

TEST(GlFilterFramework, IdentityCopiesEveryTexelAndReusesItsFramebuffer) {
    KV_REQUIRE_GL_CONTEXT();
    KbComputeIdentityGl identity(gltest::context());
    // The sides differ, so a swapped width and height would show.
    const std::vector<uint8_t> first = gltest::randomBytes(7 * 5 * 4, 1);
    const std::vector<uint8_t> second = gltest::randomBytes(7 * 5 * 4, 2);
    auto input = gltest::rgbaTexture(7, 5, first);
    const std::shared_ptr<KbFramebuffer> output = identity.apply(*input);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->size(), (std::pair{7, 5}));
    EXPECT_EQ(gltest::readBack(*output), first);
    input->upload({}, 7, 5, second.data());
    const std::shared_ptr<KbFramebuffer> again = identity.apply(*input);
    // The same framebuffer comes back with new contents, so a caller still holding the first
    // result now sees the second image. Whoever needs the earlier one must read it before the next
    // apply.
    EXPECT_EQ(again, output);
    EXPECT_EQ(gltest::readBack(*output), second);
}

TEST(GlFilterFramework, ReadsARectangleAlone) {
    KV_REQUIRE_GL_CONTEXT();
    const std::vector<uint8_t> bytes = gltest::randomBytes(5 * 3 * 4, 3);
    auto input = gltest::rgbaTexture(5, 3, bytes);
    KbComputeIdentityGl identity(gltest::context());
    const std::shared_ptr<KbFramebuffer> output = identity.apply(*input);
    ASSERT_TRUE(output);
    // Exactly the rectangle's bytes: a wider read would run past the buffer.
    std::vector<uint8_t> corner(2 * 2 * 4);
    output->readPixels({3, 1, 2, 2}, corner.data());
    // The rectangle starts at column 3 of row 1, so its first texel is number 1 * 5 + 3 = 8 of the
    // source, at byte 32.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(corner[static_cast<size_t>((y * 2 + x) * 4 + c)],
                          bytes[static_cast<size_t>(((y + 1) * 5 + x + 3) * 4 + c)]);
    // The size does not always equal the channel count: RGB gives 3 but luminance gives 4, so
    // read-back buffers have to be sized with bytesPerTexel.
    EXPECT_EQ((KbGlTextureFormat{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE}.bytesPerTexel()), 3);
    EXPECT_EQ((KbGlTextureFormat{GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}.bytesPerTexel()), 4);
}

TEST(GlFilterFramework, EmptyOrOneSidedOutputsGiveNoFramebuffer) {
    KV_REQUIRE_GL_CONTEXT();
    KbComputeIdentityGl identity(gltest::context());
    KbGlReadonlyImage empty;
    EXPECT_FALSE(identity.apply(empty));
    const std::vector<uint8_t> none;
    // One zero side is enough to give no framebuffer, even with a height of 3.
    KbGlReadonlyImage column({}, 0, 3, none.data());
    EXPECT_FALSE(identity.apply(column));
}

// A filter whose fragment program does not compile, counting its builds.
class BrokenFilter final : public KbGlFilterDrawingQuad {
public:
    explicit BrokenFilter(std::shared_ptr<KbOpenGlesContext> context) : KbGlFilterDrawingQuad(std::move(context)) {}
    int builds = 0;

private:
    // The fragment source reads the undeclared name "nothing", so compilation fails, and the
    // counter records each attempt.
    std::shared_ptr<KbShader> buildProgram() override {
        ++builds;
        return KbShader::create(vertexProgram(), std::string(kPrecision) + "void main() { gl_FragColor = nothing; }");
    }
};

TEST(GlFilterFramework, AProgramThatDoesNotCompileIsTriedAgainAtEveryApply) {
    KV_REQUIRE_GL_CONTEXT();
    BrokenFilter broken(gltest::context());
    auto input = gltest::rgbaTexture(2, 2, gltest::randomBytes(16, 4));
    // A failed build is not remembered: each apply returns null and builds once more, which gives
    // two builds for two calls.
    EXPECT_FALSE(broken.apply(*input));
    EXPECT_FALSE(broken.apply(*input));
    EXPECT_EQ(broken.builds, 2);
}

TEST(GlFilterFramework, TheFirstRecordedErrorIsKept) {
    KV_REQUIRE_GL_CONTEXT();
    // GL keeps an error flag until it is read, so errors left by earlier calls are drained before
    // the recorded one is cleared.
    while (glGetError() != GL_NO_ERROR) {
    }
    KbGlFilter::clearRecordedError();
    EXPECT_EQ(KbGlFilter::checkError(), static_cast<GLenum>(GL_NO_ERROR));
    glEnable(0x1234);  // not a capability
    KbGlFilter::pollError();
    // A negative size raises GL_INVALID_VALUE, which must not replace the GL_INVALID_ENUM already
    // recorded.
    glViewport(0, 0, -1, -1);
    KbGlFilter::pollError();
    EXPECT_EQ(KbGlFilter::checkError(), static_cast<GLenum>(GL_INVALID_ENUM));
    // Asking a second time gives the same answer, since checkError does not reset the record.
    EXPECT_EQ(KbGlFilter::checkError(), static_cast<GLenum>(GL_INVALID_ENUM));
    KbGlFilter::clearRecordedError();
    EXPECT_EQ(KbGlFilter::checkError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlFilterFramework, ANewInputSizeWithTheSameOutputSizeSamplesTheNewInput) {
    KV_REQUIRE_GL_CONTEXT();
    // Magnitude (green) rising along the row: each pass keeps the right texel of a pair.
    const auto ramp = [](int width) {
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * 2 * 4, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x) {
                // Red marks the column, so the output tells which texel was picked.
                bytes[static_cast<size_t>((y * width + x) * 4)] = static_cast<uint8_t>(10 * x);
                bytes[static_cast<size_t>((y * width + x) * 4 + 1)] = static_cast<uint8_t>(x + 1);
            }
        return bytes;
    };
    KbMaxFilterGl filter(gltest::context());
    // Widths 5 and 4 both halve to 2, so the output size stays the same while the distance between
    // input texels changes. The filter is created outside the loop on purpose: a texel step kept
    // from width 5 would sample the wrong places at width 4.
    for (const int width : {5, 4}) {
        auto input = gltest::rgbaTexture(width, 2, ramp(width));
        const std::shared_ptr<KbFramebuffer> half = filter.applyOnce(*input);
        ASSERT_TRUE(half);
        ASSERT_EQ(half->size(), (std::pair{2, 1}));
        const std::vector<uint8_t> out = gltest::readBack(*half);
        // The pairs are columns 0 and 1, then 2 and 3; the greater green wins, so red comes from
        // columns 1 and 3.
        EXPECT_EQ(out[0], 10) << width;
        EXPECT_EQ(out[4], 30) << width;
    }
}

}  // namespace
