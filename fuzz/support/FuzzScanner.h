#pragma once

#include "support/FuzzFolder.h"
#include "support/FuzzInput.h"

#include "korvane/kv_interface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>

// A recognition context with one scanner on it for a set of enabled symbologies; each
// set's is made on first use and kept for the whole run, since making one is slow. Frames
// are processed each in a frame sequence of its own.
class FuzzScanner {
public:
    // Every symbology enabled: every reader and the engine's choices among them.
    static FuzzScanner& all() { return forSymbologies(kEverySymbology); }

    // The set the input's next byte chooses. With every symbology on, a frame costs the
    // fuzzer hundreds of milliseconds, nearly all in readers that find nothing; with one
    // family it costs a few readers, while the corpus as a whole still reaches every reader.
    // 255 enables all of them, as before the choice existed: inputs found then are kept
    // with it in front and so still run as they did.
    // Frames of full-height bars (rows of bars, drawn 1D codes) can never hold a four-state
    // code; those two families are left out for them, alone and among all the others, since
    // their band search, which finds nothing there, took two thirds of runs_1d's time and a
    // third of encoders_1d's, and the postal reader's at every 1D location a fifth of
    // runs_1d's with every symbology on.
    enum class Frames { any, fullHeightBars };
    static FuzzScanner& chosenBy(FuzzInput& input, Frames frames = Frames::any) {
        return forSymbologies(symbologiesChosenBy(input.byte(), frames));
    }

    // The KV_SYMBOLOGY_ bits that a choice byte enables.
    static uint32_t symbologiesChosenBy(uint8_t choice, Frames frames = Frames::any) {
        const bool fullHeightBars = frames == Frames::fullHeightBars;
        if (choice == kEveryChoice)
            return fullHeightBars ? kEverySymbology & ~kFourState : kEverySymbology;
        const size_t families = std::size(kFamilies) - (fullHeightBars ? kFourStateFamilies : 0);
        return kFamilies[choice % families];
    }

    bool enablesEverySymbology() const { return symbologies_ == kEverySymbology; }

    // The choice byte that enables every symbology.
    static constexpr uint8_t kEveryChoice = 255;

    // A choice byte that enables one family of symbologies.
    static uint8_t familyChoice(uint32_t random) { return uint8_t(random % kEveryChoice); }

    KvOpaqueRecognitionContext* context() const { return context_; }

    KvProcessFrameResult process(const KvOpaqueImageDescription* description, const uint8_t* data) {
        kv_recognition_context_start_new_frame_sequence(context_);
        const KvProcessFrameResult result = kv_recognition_context_process_frame(context_, description, data);
        kv_recognition_context_end_frame_sequence(context_);
        return result;
    }

    FuzzScanner(const FuzzScanner&) = delete;
    FuzzScanner& operator=(const FuzzScanner&) = delete;

    ~FuzzScanner() {
        kv_barcode_scanner_release(scanner_);
        kv_recognition_context_release(context_);
    }

private:
    static constexpr uint32_t kEverySymbology = (1u << 27) - 1;
    // Each symbology alone, and the EAN/UPC family with its add-ons, which are read only
    // beside a main code. The four-state codes last, so that targets can leave them out.
    static constexpr uint32_t kFamilies[] = {
        KV_SYMBOLOGY_EAN13,
        KV_SYMBOLOGY_EAN8,
        KV_SYMBOLOGY_UPCA,
        KV_SYMBOLOGY_UPCE,
        KV_SYMBOLOGY_EAN13 | KV_SYMBOLOGY_EAN8 | KV_SYMBOLOGY_UPCA | KV_SYMBOLOGY_UPCE |
            KV_SYMBOLOGY_TWO_DIGIT_ADD_ON | KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON,
        KV_SYMBOLOGY_CODE128,
        KV_SYMBOLOGY_CODE39,
        KV_SYMBOLOGY_CODE93,
        KV_SYMBOLOGY_INTERLEAVED_2_OF_5,
        KV_SYMBOLOGY_CODE25,
        KV_SYMBOLOGY_CODE11,
        KV_SYMBOLOGY_CODABAR,
        KV_SYMBOLOGY_MSI_PLESSEY,
        KV_SYMBOLOGY_GS1_DATABAR,
        KV_SYMBOLOGY_GS1_DATABAR_EXPANDED,
        KV_SYMBOLOGY_GS1_DATABAR_LIMITED,
        KV_SYMBOLOGY_PDF417,
        KV_SYMBOLOGY_MICRO_PDF417,
        KV_SYMBOLOGY_QR,
        KV_SYMBOLOGY_MICRO_QR,
        KV_SYMBOLOGY_DATA_MATRIX,
        KV_SYMBOLOGY_AZTEC,
        KV_SYMBOLOGY_MAXICODE,
        KV_SYMBOLOGY_DOTCODE,
        KV_SYMBOLOGY_RM4SCC,
        KV_SYMBOLOGY_KIX,
    };
    static constexpr size_t kFourStateFamilies = 2;
    static constexpr uint32_t kFourState = KV_SYMBOLOGY_RM4SCC | KV_SYMBOLOGY_KIX;

    // Where the contexts keep the blurry reader's pattern tables: beside the program, for
    // every run of every target. Made afresh, the tables held up each fuzzer process for
    // 5 to 8 s before its first input; read back, they take under one. A file is used only
    // when its digest is the one the tables must have, and one that is not (a half-written
    // file of a target starting beside this one) is deleted and written anew, so what a run
    // reads does not depend on the runs before it.
    static const std::string& patternTableFolder() {
        static const std::string folder = [] {
            std::error_code error;
            const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
            std::filesystem::path made = error ? std::filesystem::path(FuzzFolder::instance().path())
                                               : program.parent_path() / "pattern-tables";
            std::filesystem::create_directories(made, error);
            return made.string();
        }();
        return folder;
    }

    static FuzzScanner& forSymbologies(uint32_t symbologies) {
        // The folder first, so that it is removed only after the contexts, which cache in it
        // where the program's own folder cannot be found.
        FuzzFolder::instance();
        static std::map<uint32_t, std::unique_ptr<FuzzScanner>> scanners;
        std::unique_ptr<FuzzScanner>& scanner = scanners[symbologies];
        if (!scanner)
            scanner.reset(new FuzzScanner(symbologies));
        return *scanner;
    }

    explicit FuzzScanner(uint32_t symbologies) : symbologies_(symbologies) {
        context_ = kv_recognition_context_new_full(patternTableFolder().c_str(), "linux", "6.1", "fuzz", "x86_64",
                                                   nullptr);
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        for (int bit = 0; bit <= 26; ++bit)
            kv_barcode_scanner_settings_set_symbology_enabled(settings, KvSymbology(1u << bit),
                                                              (symbologies >> bit & 1) != 0);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings);
        kv_barcode_scanner_settings_release(settings);
        if (scanner_ == nullptr)
            std::abort();
        kv_barcode_scanner_wait_for_setup_completed(scanner_);
    }

    const uint32_t symbologies_;
    KvOpaqueRecognitionContext* context_ = nullptr;
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
};

// libFuzzer calls this once before the first input and before it reads its flags.
// The scanner's setup (the blurry reader's pattern tables take many seconds under the
// fuzzer's instrumentation) would otherwise count as the first input's time and be
// reported as a timeout.
// Three of libFuzzer's defaults are turned off here; flags given on the command line still win:
// - The one context of the run keeps what its last frame left (locations, results,
//   workspaces of the frame's size) until the next frame, so an input's allocations and
//   releases never balance and the leak check after each input ran nearly every input a
//   second time (-detect_leaks=1 brings it back; the test suite's replays of the corpora
//   still check for leaks).
// - A frame through the scanner passes tens of thousands of counters, and the entropic
//   schedule searched its list of rare features for every one of them after each input:
//   that took two fifths of a still image's run and more than the scanner itself. The
//   plain schedule ran still_image at three times the inputs per second and reached more
//   code in the same time.
// - The corpus folder was listed again every second for inputs that other processes of
//   the same corpus might have added; each target runs as one process, and with the ten
//   thousand inputs of still_image's grown corpus the listing took a fortieth of its time.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char noLeakCheckPerInput[] = "-detect_leaks=0";
    static char plainSchedule[] = "-entropic=0";
    static char noCorpusReload[] = "-reload=0";
    static char* const defaults[] = {noLeakCheckPerInput, plainSchedule, noCorpusReload};
    constexpr size_t defaultCount = std::size(defaults);
    // Lives as long as the process, as libFuzzer expects of its arguments, and stays
    // reachable so that the leak check at exit passes over it.
    static char** const arguments = new char*[size_t(*argc) + defaultCount + 1];
    arguments[0] = (*argv)[0];
    std::copy(std::begin(defaults), std::end(defaults), arguments + 1);
    // Flags given later win, so the command line's own come after them.
    std::copy(*argv + 1, *argv + *argc + 1, arguments + 1 + defaultCount);
    *argc += int(defaultCount);
    *argv = arguments;
    FuzzScanner::all();
    return 0;
}
