/*
 * Checks the C interface to recognition results and arrays of them against objects built directly
 * in C++, with no image or scanner involved. The barcode tests wrap a result with or without a
 * decoded barcode, turn it into an opaque handle with kvHandle and compare what the kv_ functions
 * return with what was put in. The array tests follow reference counts instead, since these decide
 * how long a barcode handle taken from an array stays valid.
 */
#include "korvane/kv_barcode.h"

#include "capi/KvBarcodeArrayImpl.h"
#include "capi/KvHandles.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The corners run clockwise on screen from the top left, with y growing downwards. For example,
// square(100, 9) spans 100 to 110 on both axes and carries label 9.
std::shared_ptr<BcBarcodeLocation> square(int origin, int32_t label) {
    auto location = std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{
        {origin, origin}, {origin + 10, origin}, {origin + 10, origin + 10}, {origin, origin + 10}});
    location->setLabel(label);
    return location;
}

// A null barcode makes a result that is located but not decoded. The localization gets label 3
// here, so a test can tell it from a refined location with another label.
KbCountedRef<BcRecognitionResult> result(std::shared_ptr<BcIBarcode> barcode, uint32_t frameId = 7) {
    KbCountedRef<BcRecognitionResult> made(new BcRecognitionResult(square(0, 3), std::move(barcode)));
    made->setFrameId(frameId);
    return made;
}

// Takes the length from size, not from a terminator, and frees nothing: an owned array still has
// to be freed by the caller.
std::string textOf(KvByteArray array) {
    return array.data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(array.data), array.size);
}

}  // namespace

TEST(Barcode, ALocalizedOnlyCodeGivesNeutralAnswers) {
    const KbCountedRef<BcRecognitionResult> located = result(nullptr, 12);
    const KvOpaqueBarcode* barcode = kvHandle<KvOpaqueBarcode>(located.get());
    EXPECT_FALSE(kv_barcode_is_recognized(barcode));
    EXPECT_EQ(kv_barcode_get_symbology(barcode), 0u);
    const KvByteArray data = kv_barcode_get_data(barcode);
    EXPECT_EQ(data.data, nullptr);
    EXPECT_EQ(data.size, 0u);
    const KvEncodingArray encodings = kv_barcode_get_data_encoding(barcode);
    EXPECT_EQ(kv_encoding_array_get_size(encodings), 0u);
    kv_encoding_array_free(encodings);
    EXPECT_EQ(kv_barcode_convert_data_to_utf8(barcode).data, nullptr);
    EXPECT_EQ(kv_barcode_get_composite_flag(barcode), KV_COMPOSITE_FLAG_UNKNOWN);
    EXPECT_EQ(kv_barcode_get_symbol_count(barcode), -1);
    EXPECT_FALSE(kv_barcode_is_gs1_data_carrier(barcode));
    EXPECT_FALSE(kv_barcode_is_color_inverted(barcode));
    // Frame id, label and location come from the result itself, so they hold real values even
    // without a decoded barcode.
    EXPECT_EQ(kv_barcode_get_frame_id(barcode), 12u);
    EXPECT_EQ(kv_barcode_location_get_label(barcode), 3);
    EXPECT_EQ(kv_barcode_get_location(barcode).bottom_right.x, 10);
}

TEST(Barcode, DecodedCodesGiveTheirDataAndFlags) {
    auto decoded = std::make_shared<BcIBarcode>(BcSymbology::codabar, "12345", std::vector<int32_t>{1, 2, 3});
    decoded->setDataEncodings({{"UTF-8", 0, 5}});
    decoded->setGs1DataCarrier(true);
    decoded->setColorInverted(true);
    decoded->setCompositeFlag(BcIBarcode::kCompositeMicroPdf417Gs1);
    const KbCountedRef<BcRecognitionResult> code = result(decoded);
    const KvOpaqueBarcode* barcode = kvHandle<KvOpaqueBarcode>(code.get());

    EXPECT_TRUE(kv_barcode_is_recognized(barcode));
    EXPECT_EQ(kv_barcode_get_symbology(barcode), KV_SYMBOLOGY_CODABAR);
    const KvByteArray data = kv_barcode_get_data(barcode);
    EXPECT_EQ(textOf(data), "12345");
    EXPECT_EQ(data.flags, 0u);
    // The address is that of the decoded object's own buffer: the bytes are lent, not copied, so
    // flags is 0 and this array is not freed.
    EXPECT_EQ(data.data, reinterpret_cast<const uint8_t*>(decoded->data().data()));
    const KvEncodingArray encodings = kv_barcode_get_data_encoding(barcode);
    ASSERT_EQ(kv_encoding_array_get_size(encodings), 1u);
    EXPECT_STREQ(kv_encoding_array_get_item_at(encodings, 0).encoding, "UTF-8");
    EXPECT_EQ(kv_encoding_array_get_item_at(encodings, 0).end, 5);
    kv_encoding_array_free(encodings);
    const KvByteArray utf8 = kv_barcode_convert_data_to_utf8(barcode);
    EXPECT_EQ(textOf(utf8), "12345");
    EXPECT_EQ(utf8.flags, KV_BYTE_ARRAY_OWNED);
    // A terminator follows the five counted bytes; size does not include it.
    EXPECT_EQ(utf8.data[5], '\0');
    kv_byte_array_free(utf8);
    EXPECT_EQ(kv_barcode_get_symbol_count(barcode), 3);
    EXPECT_TRUE(kv_barcode_is_gs1_data_carrier(barcode));
    EXPECT_TRUE(kv_barcode_is_color_inverted(barcode));
    EXPECT_EQ(kv_barcode_get_composite_flag(barcode), KV_COMPOSITE_FLAG_GS1_TYPE_B);

    // The range now ends at 9 while the data has only 5 bytes, so the conversion has to give null
    // data.
    decoded->setDataEncodings({{"UTF-8", 0, 9}});
    EXPECT_EQ(kv_barcode_convert_data_to_utf8(barcode).data, nullptr);
}

TEST(Barcode, TheLocationIsTheRefinedOneTheLabelThatOfTheLocalization) {
    const KbCountedRef<BcRecognitionResult> code = result(nullptr);
    std::shared_ptr<BcBarcodeLocation> refined = square(100, 9);
    code->setRefinedLocation(refined);
    const KvOpaqueBarcode* barcode = kvHandle<KvOpaqueBarcode>(code.get());
    const KvQuadrilateral quad = kv_barcode_get_location(barcode);
    EXPECT_EQ(quad.top_left.x, 100);
    EXPECT_EQ(quad.top_right.x, 110);
    EXPECT_EQ(quad.bottom_right.y, 110);
    EXPECT_EQ(quad.bottom_left.x, 100);
    EXPECT_EQ(kv_barcode_location_get_label(barcode), 3);

    // With neither location nor barcode the label is -2, and the corner checked is 0.
    const KbCountedRef<BcRecognitionResult> nowhere(new BcRecognitionResult(nullptr, nullptr));
    EXPECT_EQ(kv_barcode_location_get_label(kvHandle<KvOpaqueBarcode>(nowhere.get())), -2);
    EXPECT_EQ(kv_barcode_get_location(kvHandle<KvOpaqueBarcode>(nowhere.get())).top_right.x, 0);
}

TEST(BarcodeArray, HoldsAReferenceToEachBarcode) {
    KbCountedRef<BcRecognitionResult> first = result(nullptr, 1);
    // Kept as a plain pointer so that it adds no reference: a new object counts 0, and the array's
    // reference makes it 1. The first barcode counts 2, one for the local variable and one for the
    // array.
    BcRecognitionResult* const second = new BcRecognitionResult(square(5, 0), nullptr);
    auto* impl = new KvBarcodeArrayImpl(BcResultList{first, KbCountedRef<BcRecognitionResult>(second)});
    // An object made with new starts without a reference, so this one stands for the caller and is
    // given back by a release below.
    impl->retain();
    KvOpaqueBarcodeArray* array = kvHandle<KvOpaqueBarcodeArray>(impl);
    EXPECT_EQ(first->referenceCount(), 2);
    EXPECT_EQ(second->referenceCount(), 1);

    ASSERT_EQ(kv_barcode_array_get_size(array), 2u);
    EXPECT_EQ(kv_barcode_array_get_item_at(array, 0), kvHandle<KvOpaqueBarcode>(first.get()));
    EXPECT_EQ(kv_barcode_array_get_item_at(array, 2), nullptr);

    // A barcode the caller retains outlives the array.
    KvOpaqueBarcode* kept = kv_barcode_array_get_item_at(array, 1);
    // Getting an item adds no reference, so the caller must take one before the array goes away.
    kv_barcode_retain(kept);
    kv_barcode_array_retain(array);
    kv_barcode_array_release(array);
    // The second release drops the last reference and destroys the array, which gives up its hold
    // on both barcodes.
    kv_barcode_array_release(array);
    EXPECT_EQ(first->referenceCount(), 1);
    // Reading through the plain pointer still works only because of the reference taken for the
    // kept handle.
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_EQ(kv_barcode_get_frame_id(kept), 0u);
    kv_barcode_release(kept);
    kv_barcode_release(nullptr);
    kv_barcode_array_release(nullptr);
}

TEST(BarcodeArray, NewArraysAreEmpty) {
    KvOpaqueBarcodeArray* array = kv_barcode_array_new();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(kv_barcode_array_get_size(array), 0u);
    EXPECT_EQ(kv_barcode_array_get_item_at(array, 0), nullptr);
    // Unlike an implementation object made with new, an array from the C function already carries
    // the caller's reference, so one release ends it.
    EXPECT_EQ(kvObject(array)->referenceCount(), 1);
    kv_barcode_array_release(array);
}
