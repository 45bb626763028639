#pragma once

#include "korvane/kv_barcode_scanner.h"
#include "korvane/kv_recognition_context.h"

#include "engine/BcDebugImages.h"
#include "engine/BcResultList.h"

#include <memory>
#include <vector>

class BcBarcodeLocation;

// Entries of the interface that engine tests use and callers do not see.

// As kv_recognition_context_process_frame, with the scanner reading the given code
// locations in this frame instead of searching for codes.
KvProcessFrameResult kv_recognition_context_process_frame_with_locations(
    KvOpaqueRecognitionContext* context, const KvOpaqueImageDescription* image_description,
    const uint8_t* image_data, std::vector<std::shared_ptr<BcBarcodeLocation>> locations);

// The scanner's results of the last frame, replaced by the next frame.
const BcResultList& kv_barcode_scanner_get_last_frame_result(const KvOpaqueBarcodeScanner* scanner);
// The named intermediate images of the last frame.
BcDebugImages kv_barcode_scanner_get_last_frame_debug_images(const KvOpaqueBarcodeScanner* scanner);
