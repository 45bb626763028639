// kvscan: reads barcodes in pictures through the scanning interface, as the camera
// front end would: each picture becomes a camera frame that is searched whole in a frame
// sequence of its own (shown more than once on request). One line (or JSON object) per code; exit status 1 when a
// file could not be read (the others are still scanned) or, with --require-code, held
// no code; 2 for a wrong command line or settings file.
#include "tools/kvscan/KvCameraFrame.h"
#include "tools/kvscan/KvDataParser.h"
#include "tools/kvscan/KvFrameScanner.h"
#include "tools/kvscan/KvImageFiles.h"
#include "tools/kvscan/KvScanReport.h"
#include "tools/kvscan/KvScannerSettings.h"

#include "korvane/kv_interface.h"

#include "base/KbCommandlineOptionParser.h"
#include "base/KbIImage.h"
#include "base/KbValue.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every positional argument, in order.
class PathList : public KbIValue {
public:
    PathList() : KbIValue(KbValueType::StringVector) {}
    // Appends instead of overwriting, so each call adds one more path. The temporary value turns
    // the source into a string.
    void assign(const KbIValue& source) override {
        KbValue<std::string> path;
        path.assign(source);
        paths.push_back(path.value);
    }

    std::vector<std::string> paths;
};

// The parsed command line. The parser is given references to these members and the checks in
// parse() capture them by reference, so main declares the options before the parser and they
// outlive it.
struct Options {
    PathList inputs;
    KbValue<std::string> format{"gray"};
    KbValue<int32_t> frames{1};
    KbValue<bool> symbologies;
    KbValue<std::string> enable;
    KbValue<std::string> settings;
    KbValue<bool> json;
    KbValue<std::string> parse;
    KbValue<bool> requireCode;
};

bool parse(int argc, const char* const* argv, Options& options, KbCommandlineOptionParser& parser) {
    parser.addOption("", "", "PICTURE|FOLDER ...", options.inputs);
    // The checks ignore their argument and read the bound option itself, which relies on the
    // parser storing a value before it calls the check.
    parser.addOption("-f", "--format", "camera frame layout: gray (default) or nv12", options.format,
                     [&](const KbIValue*) { return options.format.value == "gray" || options.format.value == "nv12"; });
    parser.addOption("-n", "--frames", "frames per picture, 1 to 100 (default 1)", options.frames,
                     [&](const KbIValue*) { return options.frames.value >= 1 && options.frames.value <= 100; });
    parser.addOption("-s", "--symbologies", "lists the symbologies and exits", options.symbologies);
    parser.addOption("-e", "--enable", "reads only these symbologies: identifiers as -s lists them, comma-separated "
                     "(default: every symbology with every symbol count)", options.enable);
    parser.addOption("-c", "--settings", "scanner settings from this JSON file (-e still applies)", options.settings);
    parser.addOption("-j", "--json", "one JSON object per code instead of a line", options.json);
    // Only the spelling of the kind is checked here. Whether such a parser can be made is known
    // once the scanner's context exists, so main asks for that later.
    parser.addOption("-p", "--parse", "adds the fields of the data parser: gs1, hibc, dlid, mrtd or swissqr",
                     options.parse, [&](const KbIValue*) {
                         const std::string& kind = options.parse.value;
                         return kind == "gs1" || kind == "hibc" || kind == "dlid" || kind == "mrtd" || kind == "swissqr";
                     });
    parser.addOption("-r", "--require-code", "a picture without a code counts as one that could not be read",
                     options.requireCode);
    return parser.parse(argc, argv);
}

void listSymbologies() {
    std::printf("korvane %s\n", KV_VERSION);
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
        KvSymbologyDescription description;
        if (kv_symbology_description_get(KV_ALL_SYMBOLOGIES[i], &description) == 0)
            continue;
        std::printf("%s\t%s\n", description.identifier, description.readable_name);
        // Freed after printing, because the identifier and the readable name are read from the
        // description.
        kv_symbology_description_free(&description);
    }
}

// Problems go to stderr, so stdout carries results only and can be piped.
void fail(const std::string& file, const char* problem) {
    std::fprintf(stderr, "kvscan: %s: %s\n", file.c_str(), problem);
}

void report(const std::string& file, const KvScannedCode& code, const Options& options, const KvDataParser* parser) {
    if (parser == nullptr) {
        std::printf("%s\n", (options.json.value ? kvCodeJson(file, code, nullptr) : kvCodeLine(file, code)).c_str());
        return;
    }
    // The parsed fields become the "parsed" member of the JSON object, or a fifth tab-separated
    // field after file, symbology, data and corners.
    const Json::Value parsed = parser->parse(code.data);
    if (options.json.value)
        std::printf("%s\n", kvCodeJson(file, code, &parsed).c_str());
    else
        std::printf("%s\t%s\n", kvCodeLine(file, code).c_str(), kvCompactJson(parsed).c_str());
}

// False when the file could not be scanned, or held no code where one is required.
bool scanFile(const std::string& file, const Options& options, KvFrameScanner& scanner, const KvDataParser* parser) {
    // Tested before loading, so that an unsupported file and a damaged picture get different
    // messages.
    if (kvImageFileKind(file) == KvImageFileKind::none) {
        fail(file, "not a PNG or JPEG picture nor a raw frame with a description beside it");
        return false;
    }
    const std::shared_ptr<KbIImage> picture = kvLoadImageFile(file);
    if (!picture) {
        fail(file, "cannot read the picture");
        return false;
    }
    const KvCameraFrame frame = options.format.value == "nv12" ? kvNv12Frame(*picture) : kvGrayFrame(*picture);
    KvContextStatusFlag status = KV_CONTEXT_STATUS_SUCCESS;
    const std::vector<KvScannedCode> codes = scanner.scan(frame, options.frames.value, status);
    // A failed status discards whatever codes came back, so no partial result is printed for a
    // file that counts as failed.
    if (status != KV_CONTEXT_STATUS_SUCCESS) {
        fail(file, kv_context_status_flag_get_message(status));
        return false;
    }
    for (const KvScannedCode& code : codes)
        report(file, code, options, parser);
    // In JSON mode a picture without codes prints nothing, which keeps the output to one object
    // per code.
    if (codes.empty() && !options.json.value)
        std::printf("%s\n", kvNoCodeLine(file).c_str());
    // Independent of the line above: without --json, a required but missing code gives both the
    // stdout line and this message.
    if (codes.empty() && options.requireCode.value) {
        fail(file, "no code found");
        return false;
    }
    return true;
}

// The settings the options ask for, or null after a message.
KvOpaqueBarcodeScannerSettings* chosenSettings(const Options& options) {
    std::string error;
    KvOpaqueBarcodeScannerSettings* settings =
        options.settings.value.empty() ? kvAllSymbologiesSettings() : kvSettingsFromFile(options.settings.value, error);
    // The list narrows either source of settings. kvEnableOnly only borrows them, so on refusal
    // they are released here and null tells main to stop.
    if (settings != nullptr && !options.enable.value.empty() && !kvEnableOnly(settings, options.enable.value, error)) {
        kv_barcode_scanner_settings_release(settings);
        settings = nullptr;
    }
    // Applied last and to settings from a file as well, so every scan searches its frames whole.
    if (settings != nullptr)
        kvSearchEveryFrameWhole(settings);
    if (settings == nullptr) {
        const std::string& source = options.settings.value.empty() ? std::string("--enable") : options.settings.value;
        std::fprintf(stderr, "kvscan: %s: %s\n", source.c_str(), error.c_str());
    }
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    KbCommandlineOptionParser parser;
    if (!parse(argc, argv, options, parser)) {
        std::fprintf(stderr, "kvscan: %s\n%s", parser.errorText().c_str(), parser.usage().c_str());
        return 2;
    }
    // Help and the symbology list are answered before the check for inputs, since neither needs a
    // picture.
    if (parser.helpRequested()) {
        std::printf("%s", parser.usage().c_str());
        return 0;
    }
    if (options.symbologies.value) {
        listSymbologies();
        return 0;
    }
    if (options.inputs.paths.empty()) {
        std::fprintf(stderr, "kvscan: no picture or folder given\n%s", parser.usage().c_str());
        return 2;
    }
    KvOpaqueBarcodeScannerSettings* settings = chosenSettings(options);
    if (settings == nullptr)
        return 2;
    KvFrameScanner scanner(settings);
    // From here on the command line has been accepted, so setup failures return 1, while usage and
    // settings errors return 2.
    if (!scanner.ready()) {
        std::fprintf(stderr, "kvscan: the scanner could not be set up\n");
        return 1;
    }
    // Stays null without --parse, which report() takes as the plain output. It is built on the
    // scanner's context and declared after the scanner, so it is destroyed first.
    std::unique_ptr<KvDataParser> dataParser;
    if (!options.parse.value.empty())
        dataParser = std::make_unique<KvDataParser>(scanner.context(), options.parse.value);
    if (dataParser && !dataParser->valid()) {
        std::fprintf(stderr, "kvscan: the %s parser is not available\n", options.parse.value.c_str());
        return 1;
    }
    bool allScanned = true;
    for (const std::string& file : kvCollectImageFiles(options.inputs.paths)) {
        // scanFile stands on the left of && so that it runs for every file. With the operands
        // swapped, the first failure would short-circuit the rest and leave them unscanned.
        allScanned = scanFile(file, options, scanner, dataParser.get()) && allScanned;
        // Pushes out each file's results at once, even when stdout is a pipe and would otherwise
        // be buffered until much later.
        std::fflush(stdout);
    }
    return allScanned ? 0 : 1;
}
