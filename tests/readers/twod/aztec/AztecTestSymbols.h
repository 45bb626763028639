#pragma once

#include "../ZintDump.h"
#include "readers/twod/aztec/AztecDetectorResult.h"
#include "readers/twod/aztec/Detector.h"

#include <cstdio>
#include <string>

// Aztec symbols drawn by zint, as module matrices and as detector results.
namespace aztectest {

// zint's version numbers: 1 to 4 compact, 5 to 36 full-range with 1 to 32 layers.
inline std::string versionArgument(bool compact, int layers) {
    return " --vers=" + std::to_string(compact ? layers : layers + 4);
}

// Writes the bytes to a file for `zint -i`, so any byte can be encoded.
inline std::string dataFileArgument(const std::string& bytes, const std::string& name) {
    const std::string path = "/tmp/aztec_test_" + name + ".bin";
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
        detector.getDataCodewords(), detector.getLayers()));
}

}  // namespace aztectest
