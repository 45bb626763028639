/*
 * Turns a symbology bit and a device kernel into a rendered, blurred pattern table. The bit is
 * mapped to its family, the kernel is resampled to the family's module width, and the family's
 * generator then fills an empty table. The table finally receives the kernel it was blurred with.
 * A digest comes from serializing a table generated the same way.
 */
#include "readers/blurry/BcPatternTableGeneration.h"

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableGeneratorCode128.h"
#include "readers/blurry/BcPatternTableGeneratorCode39.h"
#include "readers/blurry/BcPatternTableGeneratorCode93.h"
#include "readers/blurry/BcPatternTableGeneratorEANUPC.h"
#include "readers/blurry/BcPatternTableGeneratorITF.h"
#include "readers/blurry/BcPatternTableGeneratorMSIPlessey.h"

#include <algorithm>

namespace {

// The cases must cover every entry of patternTableFamilies, because generatePatternTable uses the
// result without a null test.
std::unique_ptr<BcPatternTableGenerator> makeGenerator(uint32_t family, const KbVector<int>* kernel) {
    switch (family) {
    case 0x1: return std::make_unique<BcPatternTableGeneratorEANUPC>(kernel);
    case 0x10: return std::make_unique<BcPatternTableGeneratorCode128>(kernel);
    case 0x20: return std::make_unique<BcPatternTableGeneratorCode39>(kernel);
    case 0x40: return std::make_unique<BcPatternTableGeneratorCode93>(kernel);
    case 0x80: return std::make_unique<BcPatternTableGeneratorITF>(kernel);
    case 0x800: return std::make_unique<BcPatternTableGeneratorMSIPlessey>(kernel);
    default: return nullptr;
    }
}

}  // namespace

int32_t patternTableFamily(uint32_t bit) {
    // Bits 0x2, 0x4 and 0x8 share the table of 0x1, so 0x4 gives index 0 and 0x20 gives index 2.
    // Only single bits match: 0x3 gives -1.
    const uint32_t family = bit == 0x2 || bit == 0x4 || bit == 0x8 ? 0x1 : bit;
    const auto* found = std::find(patternTableFamilies.begin(), patternTableFamilies.end(), family);
    return found == patternTableFamilies.end() ? -1 : static_cast<int32_t>(found - patternTableFamilies.begin());
}

int32_t patternTableModuleWidth(uint32_t bit) {
    // Built on first use and never destroyed, so the references stay valid even while other
    // statics are torn down at exit.
    static const BcBlurrySymbologyCode39& code39 = *new BcBlurrySymbologyCode39;
    static const BcBlurrySymbologyITF& itf = *new BcBlurrySymbologyITF;
    static const BcBlurrySymbologyEAN13UPCA& others = *new BcBlurrySymbologyEAN13UPCA;
    if (bit == code39.getSymbology())
        return code39.samplesPerModule();
    if (bit == itf.getSymbology())
        return itf.samplesPerModule();
    return others.samplesPerModule();
}

BcBlurKernel patternTableKernel(uint32_t bit, const std::vector<int32_t>& kernel) {
    KbVector<int> taps(kernel.size());
    std::copy(kernel.begin(), kernel.end(), taps.data());
    return BcBlurKernel(taps, patternTableModuleWidth(bit));
}

std::shared_ptr<BcPatternTable> generatePatternTable(uint32_t bit, const std::vector<int32_t>& kernel) {
    const int32_t family = patternTableFamily(bit);
    if (family < 0)
        return nullptr;
    // The generator keeps only a pointer to blur.scaled, so blur has to live until generate has
    // returned.
    const BcBlurKernel blur = patternTableKernel(bit, kernel);
    auto table = std::make_shared<BcPatternTable>();
    makeGenerator(patternTableFamilies[static_cast<size_t>(family)], &blur.scaled)->generate(*table);
    table->setKernel(blur);
    return table;
}

std::string generatedTableDigest(uint32_t bit, const std::vector<int32_t>& kernel) {
    const auto table = generatePatternTable(bit, kernel);
    // A bit without a table family yields an empty digest rather than an error.
    if (!table)
        return {};
    std::vector<uint8_t> file;
    std::string digest;
    table->serialize(file, &digest);
    return digest;
}
