#pragma once

#include "support/FuzzFolder.h"

#include "korvane/kv_interface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// One recognition context, caching in the run's folder, and one scanner on it
// with every symbology enabled, made once for the whole run since making them is
// slow. Frames are processed each in a frame sequence of its own.
class FuzzScanner {
public:
    static FuzzScanner& instance() {
        static FuzzScanner scanner;
        return scanner;
    }

    KvOpaqueRecognitionContext* context() const { return context_; }

    KvProcessFrameResult process(const KvOpaqueImageDescription* description, const uint8_t* data) {
        kv_recognition_context_start_new_frame_sequence(context_);
        const KvProcessFrameResult result = kv_recognition_context_process_frame(context_, description, data);
        kv_recognition_context_end_frame_sequence(context_);
        return result;
    }

private:
    FuzzScanner() {
        context_ = kv_recognition_context_new_full(FuzzFolder::instance().path().c_str(), "linux", "6.1", "fuzz",
                                                   "x86_64", nullptr);
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        for (int bit = 0; bit <= 26; ++bit)
            kv_barcode_scanner_settings_set_symbology_enabled(settings, KvSymbology(1u << bit), 1);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings);
        kv_barcode_scanner_settings_release(settings);
        if (scanner_ == nullptr)
            std::abort();
        kv_barcode_scanner_wait_for_setup_completed(scanner_);
    }

    ~FuzzScanner() {
        kv_barcode_scanner_release(scanner_);
        kv_recognition_context_release(context_);
    }

    KvOpaqueRecognitionContext* context_ = nullptr;
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
};

// libFuzzer calls this once before the first input and before it reads its flags.
// The scanner's setup (the blurry reader's pattern tables take many seconds under the
// fuzzer's instrumentation) would otherwise count as the first input's time and be
// reported as a timeout.
// The one context of the run keeps what its last frame left (locations, results,
// workspaces of the frame's size) until the next frame, so an input's allocations and
// releases never balance and libFuzzer's leak check after each input ran nearly every
// input a second time. It is off unless the command line asks for it
// (-detect_leaks=1); the test suite's replays of the corpora still check for leaks.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char noLeakCheckPerInput[] = "-detect_leaks=0";
    // Lives as long as the process, as libFuzzer expects of its arguments, and stays
    // reachable so that the leak check at exit passes over it.
    static char** const arguments = new char*[size_t(*argc) + 2];
    arguments[0] = (*argv)[0];
    arguments[1] = noLeakCheckPerInput;
    // Flags given later win, so the command line's own come after it.
    std::copy(*argv + 1, *argv + *argc + 1, arguments + 2);
    ++*argc;
    *argv = arguments;
    FuzzScanner::instance();
    return 0;
}
