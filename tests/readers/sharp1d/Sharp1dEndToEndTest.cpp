/*
 * Reads drawn barcodes through the whole engine and checks text, symbology and location. Each code
 * is drawn into a gray frame, which goes through the fixture's read() once as gray and once as
 * NV12. find() then picks the expected code from the results, and expectLocationAround() compares
 * its location with the drawn corners. Where a code has an add-on, that must be found as a result
 * of its own, to the right of the main code.
 */
#include "EndToEndCodes.h"
#include "Sharp1dEngineFixture.h"
#include "engine/BcBarcodeLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using codeframe::Placement;
using sharp1dtest::Sharp1dEngine;

std::string describe(const BcResultList& codes) {
    std::string text;
    for (const auto& code : codes)
        text += std::string(symbologyToIdentifier(code->barcode()->symbology())) + ":" + code->barcode()->data() + " ";
    return text;
}

// Text and symbology must both match, so the right digits under another symbology do not count.
// The pointer belongs to the list and is valid only while the list lives; null means no match.
const BcRecognitionResult* find(const BcResultList& codes, const e2ecodes::ExpectedCode& expected) {
    for (const auto& code : codes)
        if (code->isRecognized() && code->barcode()->data() == expected.text &&
            std::string(symbologyToIdentifier(code->barcode()->symbology())) == expected.symbology)
            return code.get();
    return nullptr;
}

// Every corner of the reported location lies within `tolerance` pixels of the
// drawn code's bounding box, and the location covers the code's middle.
void expectLocationAround(const BcRecognitionResult& code, const codeframe::Corners& drawn, float tolerance) {
    const std::shared_ptr<BcBarcodeLocation>& location = code.getLocation();
    // Leaves only this helper when it fails; the calling test goes on.
    ASSERT_TRUE(location);
    const float minX = *std::min_element(drawn.x, drawn.x + 4) - tolerance;
    const float maxX = *std::max_element(drawn.x, drawn.x + 4) + tolerance;
    const float minY = *std::min_element(drawn.y, drawn.y + 4) - tolerance;
    const float maxY = *std::max_element(drawn.y, drawn.y + 4) + tolerance;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> c = location->corner(i);
        EXPECT_TRUE(c.x >= minX && c.x <= maxX && c.y >= minY && c.y <= maxY)
            << "corner " << i << " at " << c.x << ", " << c.y;
    }
    // Start and end sides near the code's ends.
    const float startX = (drawn.x[0] + drawn.x[3]) / 2.0f;
    const float endX = (drawn.x[1] + drawn.x[2]) / 2.0f;
    // A location much too narrow would still pass the box test above; these two hold its sides to
    // the code's ends.
    EXPECT_NEAR(location->getStartPoint().x, startX, tolerance);
    EXPECT_NEAR(location->getEndPoint().x, endX, tolerance);
}

} // namespace

namespace e2ecodes {
// Names the case in test failures instead of dumping its bytes.
void PrintTo(const Code& code, std::ostream* os) { *os << code.name; }
} // namespace e2ecodes

namespace {

class Sharp1dEndToEndTest : public Sharp1dEngine, public ::testing::WithParamInterface<e2ecodes::Code> {};

TEST_P(Sharp1dEndToEndTest, ReadsTheZintCodeInGrayAndNv12Frames) {
    const e2ecodes::Code& code = GetParam();
    const std::vector<bool> modules = zintdump::modules(code.dump);
    Placement placement;
    // With an odd number of modules the code is an odd number of pixels wide, so its centre must
    // lie on a half pixel: 95 modules are 285 pixels, 142.5 on either side.
    placement.moduleSize = 3.0f;
    // Bar edges on pixel boundaries.
    placement.centerX += static_cast<float>(modules.size() % 2) * 0.5f;
    const codeframe::Gray frame = codeframe::frameWith(code.dump, placement);
    // The main code spans the row up to the add-on's gap.
    std::vector<bool> mainModules = modules;
    // 95 modules is the width of EAN-13 and UPC-A; a main code of another width with an add-on
    // would need its own number here.
    if (code.addOn.symbology != nullptr)
        mainModules.resize(95);
    const codeframe::Corners drawn = codeframe::cornersOf(modules, placement);
    const float mainEnd = drawn.x[0] + static_cast<float>(mainModules.size()) * placement.moduleSize;
    // Moving only the x of the end side is enough as long as the code is drawn unrotated.
    codeframe::Corners main = drawn;
    main.x[1] = main.x[2] = mainEnd;

    for (const bool nv12 : {false, true}) {
        SCOPED_TRACE(nv12 ? "NV12" : "gray");
        // read() returns only newly recognized codes, so the NV12 pass could otherwise miss what
        // the gray pass already reported.
        forgetCodes();
        const BcResultList codes = read(frame, nv12);
        const BcRecognitionResult* found = find(codes, code.main);
        ASSERT_NE(found, nullptr) << describe(codes);
        // Four pixels are a little more than one module of three.
        expectLocationAround(*found, main, 4.0f);
        if (code.addOn.symbology != nullptr) {
            const BcRecognitionResult* addOn = find(codes, code.addOn);
            ASSERT_NE(addOn, nullptr) << describe(codes);
            EXPECT_GT(addOn->getLocation()->getStartPoint().x, found->getLocation()->getEndPoint().x);
        }
    }
}

// The code's name becomes part of the test name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ZintCodes, Sharp1dEndToEndTest, ::testing::ValuesIn(e2ecodes::kCodes),
                         [](const ::testing::TestParamInfo<e2ecodes::Code>& info) { return info.param.name; });

} // namespace
