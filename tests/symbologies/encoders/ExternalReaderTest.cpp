#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/TemporaryDirectory.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "symbologies/encoders/BcRenderBarcodeImage.h"
#include "symbologies/encoders/BcSymbologyEncoderCode128.h"
#include "Zbarimg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Rendered images read back by zbar, which knows nothing of this code base.

namespace {

struct ReadBack {
    const char* name;
    BcSymbology symbology;
    int32_t option;
    const char* text;
    // What zbar reports: UPC-A and UPC-E as their 13-digit EAN-13 form.
    const char* read;
};

constexpr std::array<ReadBack, 10> kReadBacks = {{
    {"ean13", BcSymbology::ean13, 0, "4006381333931", "4006381333931"},
    {"upca", BcSymbology::upca, 0, "0036000291452", "0036000291452"},
    {"ean8", BcSymbology::ean8, 0, "40063812", "40063812"},
    {"upce", BcSymbology::upce, 0, "01234565", "0012345000065"},
    {"code128a", BcSymbology::code128, BcSymbologyEncoderCode128::kCodeSetA, "HELLO-128", "HELLO-128"},
    {"code128b", BcSymbology::code128, BcSymbologyEncoderCode128::kCodeSetB, "Hello, World!", "Hello, World!"},
    {"code128c", BcSymbology::code128, BcSymbologyEncoderCode128::kCodeSetC, "0123456789", "0123456789"},
    {"code39", BcSymbology::code39, 0, "CODE-39 $/+%", "CODE-39 $/+%"},
    {"code93", BcSymbology::code93, 0, "CODE 93.X", "CODE 93.X"},
    {"itf", BcSymbology::itf, 0, "12345678", "12345678"},
}};

// zbar reads a blurred code once the kernel spans no more than about a module
// and a half; even units suit the wide ratio 2.5 of Code 39 and ITF.
uint64_t unitForBlurLevel(int32_t level) { return level < 0 ? 2 : 2 * static_cast<uint64_t>((level + 4) / 2); }

// Every symbology, sharp and at every blur level, as an image file.
TEST(ExternalReader, ZbarReadsRenderedImages) {
    if (!hasZbarimg())
        GTEST_SKIP() << "zbarimg is not installed (Debian package zbar-tools)";
    const TemporaryDirectory directory;
    for (const ReadBack& code : kReadBacks) {
        for (int32_t blur = -1; blur < 6; ++blur) {
            SCOPED_TRACE(std::string(code.name) + " at blur level " + std::to_string(blur));
            const auto encoder = createSymbologyEncoder(code.symbology, code.option);
            ASSERT_NE(encoder, nullptr);
            encoder->setModuleWidth(unitForBlurLevel(blur));
            BcBarcodeImageLayout layout;
            layout.blurKernelIndex = blur;
            const auto image = renderBarcodeImage(*encoder, code.text, layout);
            ASSERT_NE(image, nullptr);
            const std::string path = directory.path() + "/" + code.name + std::to_string(blur + 1) + ".png";
            ASSERT_TRUE(kbWriteGrayPng(*image, path));
            EXPECT_EQ(readWithZbarimg(path), code.read);
        }
    }
}

} // namespace
