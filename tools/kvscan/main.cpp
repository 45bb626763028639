// kvscan: reads barcodes in pictures through the scanning interface, as the camera
// front end would: each picture becomes a camera frame that is shown a few times in a
// frame sequence of its own. One line per code; exit status 1 when a file could not be
// read (the others are still scanned), 2 for a wrong command line.
#include "tools/kvscan/KvCameraFrame.h"
#include "tools/kvscan/KvFrameScanner.h"
#include "tools/kvscan/KvImageFiles.h"
#include "tools/kvscan/KvScanReport.h"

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
    void assign(const KbIValue& source) override {
        KbValue<std::string> path;
        path.assign(source);
        paths.push_back(path.value);
    }

    std::vector<std::string> paths;
};

struct Options {
    PathList inputs;
    KbValue<std::string> format{"gray"};
    KbValue<int32_t> frames{3};
    KbValue<bool> symbologies;
};

bool parse(int argc, const char* const* argv, Options& options, KbCommandlineOptionParser& parser) {
    parser.addOption("", "", "PICTURE|FOLDER ...", options.inputs);
    parser.addOption("-f", "--format", "camera frame layout: gray (default) or nv12", options.format,
                     [&](const KbIValue*) { return options.format.value == "gray" || options.format.value == "nv12"; });
    parser.addOption("-n", "--frames", "frames per picture, 1 to 100 (default 3)", options.frames,
                     [&](const KbIValue*) { return options.frames.value >= 1 && options.frames.value <= 100; });
    parser.addOption("-s", "--symbologies", "lists the symbologies and exits", options.symbologies);
    return parser.parse(argc, argv);
}

void listSymbologies() {
    std::printf("korvane %s\n", KV_VERSION);
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
        KvSymbologyDescription description;
        if (kv_symbology_description_get(KV_ALL_SYMBOLOGIES[i], &description) == 0)
            continue;
        std::printf("%s\t%s\n", description.identifier, description.readable_name);
        kv_symbology_description_free(&description);
    }
}

void fail(const std::string& file, const char* problem) {
    std::fprintf(stderr, "kvscan: %s: %s\n", file.c_str(), problem);
}

// False when the file could not be scanned.
bool scanFile(const std::string& file, const Options& options, KvFrameScanner& scanner) {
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
    if (status != KV_CONTEXT_STATUS_SUCCESS) {
        fail(file, kv_context_status_flag_get_message(status));
        return false;
    }
    for (const KvScannedCode& code : codes)
        std::printf("%s\n", kvCodeLine(file, code).c_str());
    if (codes.empty())
        std::printf("%s\n", kvNoCodeLine(file).c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    KbCommandlineOptionParser parser;
    if (!parse(argc, argv, options, parser)) {
        std::fprintf(stderr, "kvscan: %s\n%s", parser.errorText().c_str(), parser.usage().c_str());
        return 2;
    }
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
    KvFrameScanner scanner;
    if (!scanner.ready()) {
        std::fprintf(stderr, "kvscan: the scanner could not be set up\n");
        return 1;
    }
    bool allScanned = true;
    for (const std::string& file : kvCollectImageFiles(options.inputs.paths)) {
        allScanned = scanFile(file, options, scanner) && allScanned;
        std::fflush(stdout);
    }
    return allScanned ? 0 : 1;
}
