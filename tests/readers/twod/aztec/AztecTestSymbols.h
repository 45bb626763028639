#pragma once

#include "../ZintDump.h"
#include "base/KbImageGray8U.h"
#include "readers/twod/aztec/AztecDetectorResult.h"
#include "readers/twod/aztec/Detector.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

// Aztec symbols drawn by zint, as module matrices and as detector results.
namespace aztectest {

// zint's version numbers: 1 to 4 compact, 5 to 36 full-range with 1 to 32 layers.
inline std::string versionArgument(bool compact, int layers) {
    return " --vers=" + std::to_string(compact ? layers : layers + 4);
}

// Writes the bytes to a file for `zint -i`, so any byte can be encoded. The process id
// keeps test runs of other checkouts on the machine from writing the same file.
inline std::string dataFileArgument(const std::string& bytes, const std::string& name) {
    const std::string path = "/tmp/aztec_test_" + std::to_string(getpid()) + "_" + name + ".bin";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return " -i " + path;
}

// The symbol's own mode message read from the module matrix (one pixel per
// module), and the matrix, as the decoder receives them; null when the mode
// message does not read.
inline zxing::Ref<zxing::aztec::AztecDetectorResult> detectorResultFromModules(const zxing::Ref<zxing::BitMatrix>& modules,
                                                                              bool compact) {
    zxing::aztec::Detector detector(*modules);
    detector.setCompact(compact);
    const float c = float(modules->getWidth() / 2);
    const float r = compact ? 5.0f : 7.0f;
    if (!detector.readModeMessage({{c - r, c - r}, {c + r, c - r}, {c + r, c + r}, {c - r, c + r}}))
        return {};
    return zxing::Ref<zxing::aztec::AztecDetectorResult>(new zxing::aztec::AztecDetectorResult(
        modules, zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>>(), detector.isCompact(),
        detector.getDataCodewords(), detector.getLayers(), detector.isModeMessageRepaired()));
}

// The modules at `pitch` pixels from picture point `origin`, each pixel the mean of its area (so
// that modules of a pixel and a half blur into each other), on a surface lit from 230 on the left
// to 120 on the right, dark modules a third as bright.
inline KbImageGray8U greyPicture(const zxing::BitMatrix& modules, float pitch, KbVector2<float> origin) {
    const int side = int(std::ceil(2 * origin.x + pitch * float(modules.getWidth())));
    KbImageGray8U image(side, side);
    constexpr int sub = 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float surface = 230 - 110 * float(x) / float(side - 1);
            float sum = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const float u = (float(x) + (float(sx) + 0.5f) / sub - origin.x) / pitch;
                    const float v = (float(y) + (float(sy) + 0.5f) / sub - origin.y) / pitch;
                    const bool dark = u >= 0 && v >= 0 && u < float(modules.getWidth()) &&
                                      v < float(modules.getHeight()) && modules.get(int(u), int(v));
                    sum += dark ? surface / 3 : surface;
                }
            image.setPixel(x, y, uint8_t(std::lround(sum / (sub * sub))));
        }
    return image;
}

// How many modules of two matrices of one size differ.
inline int differences(const zxing::BitMatrix& a, const zxing::BitMatrix& b) {
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.get(x, y) != b.get(x, y);
    return count;
}

}  // namespace aztectest
