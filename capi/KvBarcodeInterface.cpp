/*
 * Answers questions about one recognition result and about arrays of such results. A result may
 * carry a decoded barcode, a location, both or neither, so the getters first look for the part
 * they need and give a fixed fallback when it is absent. Text and charset names are lent out as
 * pointers into the barcode, while the UTF-8 conversion and the array of encodings give memory
 * that has to be freed.
 */
#include "korvane/kv_barcode.h"

#include "capi/KvBarcodeArrayImpl.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "capi/KvEncodingArrays.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionResult.h"

#include <memory>

namespace {

// The label of a code without a location.
constexpr int32_t kNoLocationLabel = -2;

// Flags of 0 mark the bytes as not owned, so kv_byte_array_free leaves them alone.
constexpr KvByteArray kNoData{nullptr, 0, 0};

// Null when the result holds no barcode. The pointer is borrowed, and several getters below use it
// after their temporary KvHeld has ended, so it relies on the caller's own reference to the
// result.
const BcIBarcode* decoded(const BcRecognitionResult& result) { return result.barcode().get(); }

// The ranges are allocated here and freed with kv_encoding_array_free, but the charset names are
// stored as bare pointers and not copied.
KvEncodingArray encodingsOf(const BcRecognitionResult& result) {
    const BcIBarcode* barcode = decoded(result);
    if (barcode == nullptr)
        return kv_encoding_array_new(0);
    const auto& ranges = barcode->dataEncodings();
    KvEncodingArray array = kv_encoding_array_new(static_cast<uint32_t>(ranges.size()));
    // The bound is array.size and not ranges.size(): when the allocation fails the size is 0, and
    // the loop writes nothing through the null pointer.
    for (uint32_t i = 0; i < array.size; ++i)
        kv_encoding_array_assign(&array, i, ranges[i].charset.c_str(), static_cast<int32_t>(ranges[i].start),
                                 static_cast<int32_t>(ranges[i].end));
    return array;
}

// Lends the barcode's bytes without copying them, so the view must not outlive the barcode.
KvByteArray dataOf(const BcRecognitionResult& result) {
    const BcIBarcode* barcode = decoded(result);
    if (barcode == nullptr)
        return kNoData;
    const std::string& data = barcode->data();
    return {reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()), 0};
}

KvPoint toPublic(KbVector2<int> point) { return {point.x, point.y}; }

} // namespace

extern "C" {

void kv_barcode_retain(KvOpaqueBarcode* barcode) { kvRetain(barcode, __func__, "barcode"); }

void kv_barcode_release(KvOpaqueBarcode* barcode) { kvRelease(barcode); }

bool kv_barcode_is_recognized(const KvOpaqueBarcode* barcode) {
    return KvHeld(barcode, __func__, "barcode")->isRecognized();
}

KvByteArray kv_barcode_get_data(const KvOpaqueBarcode* barcode) {
    return dataOf(*KvHeld(barcode, __func__, "barcode"));
}

KvEncodingArray kv_barcode_get_data_encoding(const KvOpaqueBarcode* barcode) {
    return encodingsOf(*KvHeld(barcode, __func__, "barcode"));
}

KvByteArray kv_barcode_convert_data_to_utf8(const KvOpaqueBarcode* barcode) {
    const KvHeld held(barcode, __func__, "barcode");
    const KvEncodingArray encodings = encodingsOf(*held);
    // The conversion catches its own exceptions and returns an empty array, so the free below is
    // reached on failure too. The result is a separate copy, which the caller frees with
    // kv_byte_array_free.
    const KvByteArray utf8 = kv_byte_array_convert_to_utf8(dataOf(*held), encodings);
    kv_encoding_array_free(encodings);
    return utf8;
}

KvSymbology kv_barcode_get_symbology(const KvOpaqueBarcode* barcode) {
    const BcIBarcode* decodedBarcode = decoded(*KvHeld(barcode, __func__, "barcode"));
    return decodedBarcode != nullptr ? convertInternalToPublicSymbology(decodedBarcode->symbology())
                                     : KvSymbology{KV_SYMBOLOGY_UNKNOWN};
}

bool kv_barcode_is_gs1_data_carrier(const KvOpaqueBarcode* barcode) {
    const BcIBarcode* decodedBarcode = decoded(*KvHeld(barcode, __func__, "barcode"));
    return decodedBarcode != nullptr && decodedBarcode->isGs1DataCarrier();
}

KvCompositeFlag kv_barcode_get_composite_flag(const KvOpaqueBarcode* barcode) {
    const BcIBarcode* decodedBarcode = decoded(*KvHeld(barcode, __func__, "barcode"));
    return decodedBarcode != nullptr ? convertInternalToPublicCompositeFlag(decodedBarcode->compositeFlag())
                                     : KvCompositeFlag{KV_COMPOSITE_FLAG_UNKNOWN};
}

bool kv_barcode_is_color_inverted(const KvOpaqueBarcode* barcode) {
    const BcIBarcode* decodedBarcode = decoded(*KvHeld(barcode, __func__, "barcode"));
    return decodedBarcode != nullptr && decodedBarcode->isColorInverted();
}

int32_t kv_barcode_get_symbol_count(const KvOpaqueBarcode* barcode) {
    const BcIBarcode* decodedBarcode = decoded(*KvHeld(barcode, __func__, "barcode"));
    // No barcode and an empty list of symbol values both give -1, so a count of 0 is not returned.
    if (decodedBarcode == nullptr || decodedBarcode->symbolValues().empty())
        return -1;
    return static_cast<int32_t>(decodedBarcode->symbolValues().size());
}

KvQuadrilateral kv_barcode_get_location(const KvOpaqueBarcode* barcode) {
    const KvHeld held(barcode, __func__, "barcode");
    const std::shared_ptr<BcBarcodeLocation>& location = held->getLocation();
    // Without a location the four corners all come back as (0, 0).
    if (!location)
        return {};
    return {toPublic(location->corner(0)), toPublic(location->corner(1)), toPublic(location->corner(2)),
            toPublic(location->corner(3))};
}

int32_t kv_barcode_location_get_label(const KvOpaqueBarcode* barcode) {
    const KvHeld held(barcode, __func__, "barcode");
    return held->hasLocation() ? held->location()->label() : kNoLocationLabel;
}

uint32_t kv_barcode_get_frame_id(const KvOpaqueBarcode* barcode) {
    return KvHeld(barcode, __func__, "barcode")->frameId();
}

// The array class offers no way to add codes, so an array made here stays empty.
KvOpaqueBarcodeArray* kv_barcode_array_new(void) {
    return kvNoThrow<KvOpaqueBarcodeArray*>(nullptr, [] {
        return kvHandOut<KvOpaqueBarcodeArray>(KbCountedRef<KvBarcodeArrayImpl>(new KvBarcodeArrayImpl()));
    });
}

void kv_barcode_array_retain(KvOpaqueBarcodeArray* array) { kvRetain(array, __func__, "array"); }

void kv_barcode_array_release(KvOpaqueBarcodeArray* array) { kvRelease(array); }

uint32_t kv_barcode_array_get_size(const KvOpaqueBarcodeArray* array) {
    return static_cast<uint32_t>(KvHeld(array, __func__, "array")->barcodes().size());
}

KvOpaqueBarcode* kv_barcode_array_get_item_at(const KvOpaqueBarcodeArray* array, uint32_t index) {
    const KvHeld held(array, __func__, "array");
    const BcResultList& barcodes = held->barcodes();
    // The handle is lent without a new reference: a caller who needs the code after releasing the
    // array must call kv_barcode_retain first. With three codes, index 2 is the last to give a
    // handle and index 3 gives null.
    return index < barcodes.size() ? kvHandle<KvOpaqueBarcode>(barcodes[index].get()) : nullptr;
}

} // extern "C"
