/*
 * Checks the fixed agreements of the C interface: names and bit values of symbologies, the tables
 * that translate public values to engine values and back, geometry helpers, and the freeing of
 * memory. Most tests walk a table of inputs and expected results and then try values outside it,
 * since each conversion has a default for unknown input. Where several public values share one
 * engine value, the round trip starts from the engine side, because the public side could not come
 * back unchanged.
 */
#include "korvane/kv_interface.h"

#include "capi/KvConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// C linkage keeps the name unmangled, so that the linker can match it with a function compiled as
// C.
extern "C" int kvInterfaceFromC(void);

TEST(KvInterface, TheHeadersServeACProgram) { EXPECT_EQ(kvInterfaceFromC(), 0); }

// Letter case is ignored and several spellings lead to the same bit, but the whole name must
// match: a space in place of the hyphen, or a further digit as in "code1280", gives 0, just like
// an empty name.
TEST(KvSymbologyNames, NamesAndAliasesGiveThePublicBits) {
    struct Case { const char* name; KvSymbology symbology; };
    for (const Case& c : {Case{"ean-13", 0x1}, {"EaN-13", 0x1}, {"EAN13", 0x1}, {"GS1-128", 0x10},
                          {"codabar", 0x4000}, {"databar-limited", 0x100000}, {"two-digit-add-on", 0x10000},
                          {"upc5", 0x20000}, {"maxi-code", 0x40000}, {"code-11", 0x80000}, {"aztec", 0x8000},
                          {"micro_qr", 0x4000000}, {"", 0}, {"ean 13", 0}, {"code1280", 0}})
        EXPECT_EQ(kv_symbology_from_string(c.name), c.symbology) << c.name;
    EXPECT_EQ(kv_symbology_from_string(nullptr), 0u);
}

// Only a single known bit has an identifier. 0x3 holds two bits and 0x8000000 is bit 27, one past
// the last symbology, so both are "unknown", as is 0.
TEST(KvSymbologyNames, IdentifiersFollowThePublicBits) {
    struct Case { KvSymbology symbology; const char* identifier; };
    for (const Case& c : {Case{0x4000, "codabar"}, {0x8000, "aztec"}, {0x10000, "two-digit-add-on"},
                          {0x40000, "maxicode"}, {0x80000, "code11"}, {0x100000, "databar-limited"},
                          {0x200, "data-matrix"}, {0, "unknown"}, {0x3, "unknown"}, {0x8000000, "unknown"}})
        EXPECT_STREQ(kv_symbology_to_string(c.symbology), c.identifier) << c.symbology;
}

TEST(KvSymbologyNames, EverySymbologyReadsBackFromItsIdentifier) {
    ASSERT_EQ(KV_ALL_SYMBOLOGIES_COUNT, 27u);
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
        // The list is in bit order without gaps: entry 0 is 0x1 and entry 26 is 0x4000000. A new
        // symbology has to take the next bit and raise the count asserted above.
        EXPECT_EQ(KV_ALL_SYMBOLOGIES[i], 1u << i);
        EXPECT_EQ(kv_symbology_from_string(kv_symbology_to_string(KV_ALL_SYMBOLOGIES[i])), KV_ALL_SYMBOLOGIES[i]);
    }
}

TEST(KvConversions, SymbologiesConvertOneBitAtATime) {
    struct Case { KvSymbology publicBit; BcSymbology engine; };
    // The six symbologies whose bits differ.
    for (const Case& c : {Case{0x4000, BcSymbology::codabar}, {0x8000, BcSymbology::aztec},
                          {0x10000, BcSymbology::twoDigitAddOn}, {0x40000, BcSymbology::maxicode},
                          {0x80000, BcSymbology::code11}, {0x100000, BcSymbology::databarLimited}}) {
        EXPECT_EQ(convertPublicToInternalSymbology(c.publicBit), c.engine);
        EXPECT_EQ(convertInternalToPublicSymbology(c.engine), c.publicBit);
    }
    // Walks all 32 bits in both directions. Bits 0 to 26 must return to themselves, which also
    // proves that no two symbologies share an engine bit; bits 27 to 31 must become 0.
    for (uint32_t i = 0; i < 32; ++i) {
        const KvSymbology bit = 1u << i;
        const KvSymbology expected = i < 27 ? bit : 0;
        EXPECT_EQ(convertInternalToPublicSymbology(convertPublicToInternalSymbology(bit)), expected) << i;
        EXPECT_EQ(convertPublicToInternalSymbology(convertInternalToPublicSymbology(static_cast<BcSymbology>(bit))),
                  static_cast<BcSymbology>(expected))
            << i;
    }
    // Sets of bits are refused as a whole and not converted bit by bit: 0x4001 joins two valid
    // symbologies and still gives none. A caller with a mask has to convert each bit separately.
    for (const KvSymbology value : {0u, 0x3u, 0x4001u, 0xFFFFFFFFu})
        EXPECT_EQ(convertPublicToInternalSymbology(value), BcSymbology::none) << value;
    EXPECT_EQ(convertInternalToPublicSymbology(static_cast<BcSymbology>(0x8001)), 0u);
}

// Each bidirectional table: every public value goes in and comes back, and values
// outside the table take the default of each direction.
TEST(KvConversions, EnumerationTablesRoundTrip) {
    for (const KvCodeDirection d : {0, 1, 2, 3, 4, 8, 12})
        EXPECT_EQ(convertInternalToPublicCodeDirectionHint(convertPublicToInternalCodeDirectionHint(d)), d);
    // Engine values in the order of the loop below: the public pair 3 becomes 6, while 4, 8 and 12
    // become 3, 4 and 5. The round trip above would not notice two engine values exchanged in both
    // directions, so the numbers are pinned here.
    const int expectedDirections[] = {0, 1, 2, 6, 3, 4, 5};
    int i = 0;
    for (const KvCodeDirection d : {0, 1, 2, 3, 4, 8, 12})
        EXPECT_EQ(static_cast<int>(convertPublicToInternalCodeDirectionHint(d)), expectedDirections[i++]);
    // 5 combines 1 and 4, which is not one of the accepted pairs, and engine value 7 lies just
    // past the highest one in use, 6.
    EXPECT_EQ(convertPublicToInternalCodeDirectionHint(5), BcCodeDirection::none);
    EXPECT_EQ(convertInternalToPublicCodeDirectionHint(static_cast<BcCodeDirection>(7)), KV_CODE_DIRECTION_NONE);

    for (const KvCodeLocationConstraint c : {1, 2, 3})
        EXPECT_EQ(convertInternalToPublicCodeLocationConstraint(convertPublicToInternalCodeLocationConstraint(c)), c);
    EXPECT_EQ(convertPublicToInternalCodeLocationConstraint(1), BcCodeLocationConstraint::restrict);
    // The defaults are not zero here: an unknown public value becomes a hint, and an unknown
    // engine value comes out as 3.
    EXPECT_EQ(convertPublicToInternalCodeLocationConstraint(7), BcCodeLocationConstraint::hint);
    EXPECT_EQ(convertInternalToPublicCodeLocationConstraint(static_cast<BcCodeLocationConstraint>(5)), 3);

    // Starts from the engine because public modes 2 and 4 both mean autoFocus inside, so one of
    // them could not return to itself.
    for (const BcFocusMode m : {BcFocusMode::unknown, BcFocusMode::fixed, BcFocusMode::autoFocus})
        EXPECT_EQ(convertPublicToInternalFocusMode(convertInternalToPublicFocusMode(m)), m);
    const BcFocusMode expectedModes[] = {BcFocusMode::unknown, BcFocusMode::fixed, BcFocusMode::autoFocus,
                                         BcFocusMode::unknown, BcFocusMode::autoFocus, BcFocusMode::unknown};
    for (int mode = 0; mode < 6; ++mode)
        EXPECT_EQ(convertPublicToInternalFocusMode(mode), expectedModes[mode]) << mode;
    EXPECT_EQ(convertInternalToPublicFocusMode(static_cast<BcFocusMode>(9)), KV_CAMERA_FOCUS_MODE_UNKNOWN);

    struct Orientation { KvDeviceOrientation publicValue; int32_t engine; };
    // The public values are single bits, the engine's run from 1 to 4 in another order. A
    // combination such as 3 is no orientation and gives 0, as do engine values outside 1 to 4.
    for (const Orientation o : {Orientation{1, 3}, {2, 4}, {4, 1}, {8, 2}}) {
        EXPECT_EQ(convertPublicToInternalDeviceOrientation(o.publicValue), o.engine);
        EXPECT_EQ(convertInternalToPublicDeviceOrientation(o.engine), o.publicValue);
    }
    EXPECT_EQ(convertPublicToInternalDeviceOrientation(3), 0);
    EXPECT_EQ(convertInternalToPublicDeviceOrientation(0), 0);
    EXPECT_EQ(convertInternalToPublicDeviceOrientation(5), 0);

    EXPECT_EQ(convertPublicToInternalCameraFacingDirection(1), KbDeviceProperties::BackFacing);
    EXPECT_EQ(convertPublicToInternalCameraFacingDirection(2), KbDeviceProperties::FrontFacing);
    // 3 would be both facing bits at once, which counts as unknown rather than as either side.
    EXPECT_EQ(convertPublicToInternalCameraFacingDirection(3), KbDeviceProperties::Unknown);
    for (const KvCameraFacingDirection d : {0, 1, 2})
        EXPECT_EQ(convertInternalToPublicCameraFacingDirection(convertPublicToInternalCameraFacingDirection(d)), d);

    for (const KvImageLayout layout : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u})
        EXPECT_EQ(convertInternalToPublicImageLayout(convertPublicToInternalImageLayout(layout)), layout);
    // Engine image types without a public layout give 0, which is none of the layout bits.
    for (const int engine : {0, 2, 4, 12, 13, 14})
        EXPECT_EQ(convertInternalToPublicImageLayout(static_cast<KbImageType>(engine)), 0u) << engine;

    for (int kind = 1; kind <= 8; ++kind) {
        const auto checksum = static_cast<BcChecksumType>(kind);
        EXPECT_EQ(convertPublicToInternalChecksum(convertInternalToPublicChecksum(checksum)), checksum);
    }
}

TEST(KvConversions, OneWayTables) {
    // Indexed by the engine's kind: 0 has no flag and kind k from 1 to 5 gives bit k - 1, so 5
    // gives 0x10. Kinds outside the table fall back to 0x1, not to 0x0.
    const KvCompositeFlag composites[] = {0x0, 0x1, 0x2, 0x4, 0x8, 0x10};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(convertInternalToPublicCompositeFlag(kind), composites[kind]);
    EXPECT_EQ(convertInternalToPublicCompositeFlag(6), 0x1u);
    EXPECT_EQ(convertInternalToPublicCompositeFlag(-1), 0x1u);

    // The three lowest bits keep their places, but 0x8 moves to 0x10 and 0x100000 moves down to
    // 0x8. Unlike symbologies, presets may be combined; bits without an engine counterpart are
    // dropped.
    EXPECT_EQ(convertPublicToInternalPreset(0x1 | 0x2 | 0x4), 0x7u);
    EXPECT_EQ(convertPublicToInternalPreset(0x8), 0x10u);
    EXPECT_EQ(convertPublicToInternalPreset(0x100000), 0x8u);
    EXPECT_EQ(convertPublicToInternalPreset(0x10 | 0x20 | 0x80000000), 0u);

    for (int status = 0; status <= 5; ++status)
        EXPECT_EQ(convertInternalToPublicContextStatus(status), static_cast<KvContextStatusFlag>(status));
    EXPECT_EQ(convertInternalToPublicContextStatus(6), 0u);

    // This numbering is not that of BcFocusMode: 2 becomes 4, and both 3 and 4 become 2.
    const KvCameraFocusMode annotated[] = {0, 1, 4, 2, 2};
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ(convertAnnotatedFocusModeToPublic(mode), annotated[mode]);
    EXPECT_EQ(convertAnnotatedFocusModeToPublic(5), 0);

    // Orientations 0, 1, 4 and 5 give 3, the others 12, so the answer changes with every second
    // value and not between the halves of the table.
    const KvCodeDirection orientations[] = {3, 3, 12, 12, 3, 3, 12, 12};
    for (int orientation = 0; orientation < 8; ++orientation)
        EXPECT_EQ(convertImageOrientationToCodeDirectionHint(orientation), orientations[orientation]);
    EXPECT_EQ(convertImageOrientationToCodeDirectionHint(8), 0);
    EXPECT_EQ(convertImageOrientationToCodeDirectionHint(-1), 0);
}

TEST(KvGeometry, RelativeRectanglesAllowOneFloatStepOfTolerance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The next float after 1, about 1.00000012. One such step, about 1.19e-7, is the tolerance at
    // both ends: -1e-7 is accepted and -2e-7 is not, and a width two steps above 1 fails. NaN must
    // fail in any field, though comparisons with it are false.
    const float justAbove = std::nextafter(1.0f, 2.0f);
    struct Case { KvRectangleF rectangle; bool relative; };
    for (const Case& c : {Case{{0, 0, 1, 1}, true},
                          {{-1e-7f, 0, 1, 1}, true},
                          {{0, 0, justAbove, 1}, true},
                          {{0.5f, 0.5f, 0.5f, justAbove - 0.5f}, true},
                          {{0, 0, -0.001f, 1}, false},
                          {{0.5f, 0, 0.51f, 1}, false},
                          {{-2e-7f, 0, 0.5f, 0.5f}, false},
                          {{0, 0, 1, std::nextafter(justAbove, 2.0f)}, false},
                          {{nan, 0, 1, 1}, false},
                          {{0, 0, 1, nan}, false}})
        EXPECT_EQ(kv_rectangle_f_is_relative(c.rectangle), c.relative)
            << c.rectangle.x << " " << c.rectangle.y << " " << c.rectangle.width << " " << c.rectangle.height;

    // Points get no tolerance: justAbove, accepted as the edge of a rectangle, is already outside
    // here.
    struct PointCase { KvPointF point; bool relative; };
    for (const PointCase& c : {PointCase{{0, 0}, true}, {{1, 1}, true}, {{justAbove, 0}, false},
                               {{-0.0001f, 0.5f}, false}, {{0.5f, nan}, false}})
        EXPECT_EQ(kv_point_f_is_relative(c.point), c.relative) << c.point.x << " " << c.point.y;
}

TEST(KvGeometry, RecordsAreBuiltFieldByField) {
    const KvPointF centre = kv_rectangle_f_get_center({0.2f, 0.4f, 0.2f, 0.2f});
    EXPECT_FLOAT_EQ(centre.x, 0.3f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    const KvRectangleF rectangle = kv_rectangle_f_make(1, 2, 3, 4);
    // Each field becomes one decimal digit, 1 + 20 + 300 + 4000, so two exchanged fields would
    // change the sum.
    EXPECT_EQ(rectangle.x + 10 * rectangle.y + 100 * rectangle.width + 1000 * rectangle.height, 4321.0f);
    // The corners go round the outline, with bottom right before bottom left; different numbers in
    // each place reveal an exchange.
    const KvQuadrilateral quad = kv_quadrilateral_make({1, 2}, {3, 4}, {5, 6}, {7, 8});
    EXPECT_EQ(quad.top_left.x, 1);
    EXPECT_EQ(quad.top_right.y, 4);
    EXPECT_EQ(quad.bottom_right.x, 5);
    EXPECT_EQ(quad.bottom_left.y, 8);
}

TEST(KvStandAlone, InformationStringIsTheApacheLicense) {
    const char* notices = kv_get_information_string(0);
    ASSERT_NE(notices, nullptr);
    // Both calls return the same pointer, so the text is not allocated anew for each caller.
    EXPECT_EQ(notices, kv_get_information_string(0));
    const std::string text(notices);
    EXPECT_NE(text.find("Apache License"), std::string::npos);
    EXPECT_NE(text.find("Version 2.0, January 2004"), std::string::npos);
    EXPECT_NE(text.find("END OF TERMS AND CONDITIONS"), std::string::npos);
    EXPECT_EQ(kv_get_information_string(1), nullptr);
    EXPECT_EQ(kv_get_information_string(-1), nullptr);
}

TEST(KvStandAlone, ErrorRecordsAndMemoryAreFreedOnce) {
    // The message has to be heap memory because kv_error_free releases it. Six bytes hold the five
    // characters and the terminator.
    KvError error{static_cast<char*>(std::malloc(6)), 3};
    std::strcpy(error.message, "oops!");
    kv_error_free(&error);
    EXPECT_EQ(error.message, nullptr);
    EXPECT_EQ(error.code, 0);
    // The first call set the message to null, so the second finds nothing to free; without that
    // reset the same memory would be freed twice.
    kv_error_free(&error);
    kv_error_free(nullptr);
    kv_free(nullptr);
    kv_free(std::malloc(4));
}
