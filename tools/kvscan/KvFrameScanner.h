#pragma once

#include "korvane/kv_interface.h"

#include <string>
#include <vector>

struct KvCameraFrame;

// A code as the scanning tool reports it.
struct KvScannedCode {
    std::string symbology;
    std::string data;
    KvQuadrilateral location;
    bool gs1 = false;
    KvCompositeFlag composite = KV_COMPOSITE_FLAG_NONE;
};

// A recognition context with a scanner, driven through the scanning interface alone.
// Each picture runs as a frame sequence of its own.
class KvFrameScanner {
public:
    // Takes over the settings; returns once the scanner is set up (its pattern tables ready).
    explicit KvFrameScanner(KvOpaqueBarcodeScannerSettings* settings);
    ~KvFrameScanner();
    KvFrameScanner(const KvFrameScanner&) = delete;
    KvFrameScanner& operator=(const KvFrameScanner&) = delete;

    // False when the scanning interface could not be set up.
    bool ready() const { return scanner_ != nullptr; }
    KvOpaqueRecognitionContext* context() const { return context_; }

    // Shows the frame frameCount times and returns each code found once, in the order
    // found. A refused frame gives its status instead.
    std::vector<KvScannedCode> scan(const KvCameraFrame& frame, int frameCount, KvContextStatusFlag& status);

private:
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_;
};
