#pragma once

#include "korvane/kv_interface.h"

#include "base/KbVector2.h"

#include <cstdint>
#include <string>
#include <vector>

// A code the session lists after a frame: its text, whether it was read light on dark,
// and its location's corners (top-left, top-right, bottom-right, bottom-left).
struct RecognizedCode {
    std::string text;
    bool colorInverted = false;
    std::vector<KbVector2<float>> corners;

    KbVector2<float> centre() const {
        KbVector2<float> sum{0, 0};
        for (const KbVector2<float> corner : corners)
            sum = sum + corner;
        return sum * (1.0f / float(corners.size()));
    }
};

// Reads one frame in a sequence of its own, the session cleared first, and lists the
// codes it recognized.
inline std::vector<RecognizedCode> readFrame(KvOpaqueRecognitionContext* context, KvOpaqueBarcodeScanner* scanner,
                                             const KvOpaqueImageDescription* description, const uint8_t* pixels) {
    KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner);
    kv_barcode_scanner_session_clear(session);
    kv_recognition_context_start_new_frame_sequence(context);
    kv_recognition_context_process_frame(context, description, pixels);
    kv_recognition_context_end_frame_sequence(context);
    std::vector<RecognizedCode> codes;
    KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
    for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i) {
        const KvOpaqueBarcode* code = kv_barcode_array_get_item_at(found, i);
        const KvByteArray data = kv_barcode_get_data(code);
        const KvQuadrilateral q = kv_barcode_get_location(code);
        RecognizedCode read{std::string(reinterpret_cast<const char*>(data.data), data.size),
                            kv_barcode_is_color_inverted(code), {}};
        for (const KvPoint p : {q.top_left, q.top_right, q.bottom_right, q.bottom_left})
            read.corners.push_back({float(p.x), float(p.y)});
        codes.push_back(read);
    }
    kv_barcode_array_release(found);
    return codes;
}
