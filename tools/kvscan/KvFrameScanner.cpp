/*
 * Runs one picture through the scanning interface and copies what was recognised into plain
 * structs. The context, settings and scanner live as long as the object and serve every scan,
 * while the image description and the result array are made and released within one call. Since
 * the session is shared between scans, each scan clears it first. ready() must be true before scan
 * is called.
 */
#include "tools/kvscan/KvFrameScanner.h"

#include "tools/kvscan/KvCameraFrame.h"

namespace {

// The caller owns the returned description and has to release it. Both planes share one row
// length; a gray frame leaves the second plane's offset at 0.
KvOpaqueImageDescription* describe(const KvCameraFrame& frame) {
    KvOpaqueImageDescription* description = kv_image_description_new();
    kv_image_description_set_layout(description, frame.layout);
    kv_image_description_set_width(description, frame.width);
    kv_image_description_set_height(description, frame.height);
    kv_image_description_set_memory_size(description, static_cast<uint32_t>(frame.bytes.size()));
    kv_image_description_set_first_plane_row_bytes(description, frame.rowBytes);
    kv_image_description_set_second_plane_offset(description, frame.chromaOffset);
    kv_image_description_set_second_plane_row_bytes(description, frame.rowBytes);
    return description;
}

// Copies the bytes by their size, so data with embedded NULs stays whole and remains usable after
// the code array is released.
KvScannedCode reported(const KvOpaqueBarcode* code) {
    const KvByteArray data = kv_barcode_get_data(code);
    const std::string bytes = data.data != nullptr ? std::string(reinterpret_cast<const char*>(data.data), data.size) : "";
    return {kv_symbology_to_string(kv_barcode_get_symbology(code)), bytes, kv_barcode_get_location(code),
            kv_barcode_is_gs1_data_carrier(code), kv_barcode_get_composite_flag(code)};
}

} // namespace

// The initialisers depend on the order in which the members are declared: the scanner is made from
// context_ and settings_, so it has to come last.
KvFrameScanner::KvFrameScanner(KvOpaqueBarcodeScannerSettings* settings)
    : context_(kv_recognition_context_new_with_framework("kvscan", nullptr)),
      settings_(settings),
      scanner_(context_ != nullptr ? kv_barcode_scanner_new_with_settings(context_, settings_) : nullptr) {
    // The first picture is read with the blurry reader's pattern tables like every other.
    if (scanner_ != nullptr)
        kv_barcode_scanner_wait_for_setup_completed(scanner_);
}

KvFrameScanner::~KvFrameScanner() {
    kv_barcode_scanner_release(scanner_);
    kv_barcode_scanner_settings_release(settings_);
    kv_recognition_context_release(context_);
}

std::vector<KvScannedCode> KvFrameScanner::scan(const KvCameraFrame& frame, int frameCount,
                                                KvContextStatusFlag& status) {
    KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
    KvOpaqueImageDescription* description = describe(frame);
    // Without this, codes from the previous picture would be reported again for this one.
    kv_barcode_scanner_session_clear(session);
    kv_recognition_context_start_new_frame_sequence(context_);
    status = KV_CONTEXT_STATUS_SUCCESS;
    // Stops at the first frame that is not accepted and keeps its status. A frameCount of 0 shows
    // nothing and leaves the status at success.
    for (int i = 0; i < frameCount && status == KV_CONTEXT_STATUS_SUCCESS; ++i)
        status = kv_recognition_context_process_frame(context_, description, frame.bytes.data()).status;
    // Reached after a refused frame too, so the sequence is closed and the description released on
    // either outcome.
    kv_recognition_context_end_frame_sequence(context_);
    kv_image_description_release(description);

    std::vector<KvScannedCode> codes;
    KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
    for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i)
        codes.push_back(reported(kv_barcode_array_get_item_at(found, i)));
    kv_barcode_array_release(found);
    return codes;
}
