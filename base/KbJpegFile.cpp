/*
 * Decodes a JPEG file to 8-bit gray with libjpeg. kbReadGrayJpeg owns the file and the
 * decompressor and runs create, then read, which starts the decoder, allocates the image and fills
 * its rows. A failure in a step comes back as false or null, so the cleanup at the end runs on
 * success and failure alike.
 */
#include "base/KbJpegFile.h"

#include "base/KbImageGray8U.h"

#include <csetjmp>
#include <cstdio>
#include <climits>
#include <new>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps
// back to the setjmp of the step that called libjpeg. The steps below hold only
// trivially destructible objects, so the jump skips no destructor.
struct ErrorJump {
    // Must stay the first member: jumpBack casts the manager's address to an ErrorJump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

// Damage that libjpeg only warns about therefore passes silently and does not fail the read.
void stayQuiet(j_common_ptr, int) {}

bool startReading(jpeg_decompress_struct& info, ErrorJump& errors, std::FILE* file) {
    // Each step sets its own jump target, because a jmp_buf is dead once the function that called
    // setjmp has returned.
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // Set between reading the header, which fills in the default, and starting the decoder, which
    // uses it.
    info.out_color_space = JCS_GRAYSCALE;
    // Checked before decoding starts and before the image is allocated; the INT_MAX limits also
    // keep the casts to int in read exact.
    const long long pixels = static_cast<long long>(info.image_width) * info.image_height;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > INT_MAX ||
        info.image_height > INT_MAX || pixels > kMaximumJpegPixels)
        return false;
    return jpeg_start_decompress(&info) == TRUE && info.output_components == 1;
}

bool readRows(jpeg_decompress_struct& info, ErrorJump& errors, unsigned char* pixels, int stride) {
    if (setjmp(errors.jump) != 0)
        return false;
    while (info.output_scanline < info.output_height) {
        // libjpeg advances output_scanline itself; with a stride of 640, scanline 3 starts at byte
        // 1920.
        JSAMPROW row = pixels + static_cast<ptrdiff_t>(info.output_scanline) * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

std::unique_ptr<KbImageGray8U> read(jpeg_decompress_struct& info, ErrorJump& errors, std::FILE* file) {
    if (!startReading(info, errors, file))
        return nullptr;
    std::unique_ptr<KbImageGray8U> image;
    // An exception leaving here would skip the cleanup in kbReadGrayJpeg.
    try {
        image = std::make_unique<KbImageGray8U>(static_cast<int>(info.output_width),
                                                static_cast<int>(info.output_height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!readRows(info, errors, image->data(), image->stride()))
        return nullptr;
    return image;
}

bool create(jpeg_decompress_struct& info, ErrorJump& errors) {
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    return true;
}

} // namespace

std::unique_ptr<KbImageGray8U> kbReadGrayJpeg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    jpeg_decompress_struct info{};
    ErrorJump errors{};
    // The defaults go in first, since they would overwrite the two handlers set below, and before
    // create, which may already report an error.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = stayQuiet;
    std::unique_ptr<KbImageGray8U> image = create(info, errors) ? read(info, errors, file) : nullptr;
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return image;
}
