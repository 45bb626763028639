// kvdemo: runs the whole kit on this machine as the host's shop framework runs it on a
// phone. The scan plug-in's view controller is shown in a window, its fake back camera
// runs at the given frame rate and is shown the pictures of a folder one at a time in
// name order, each until the host has received its text (a picture that is never read
// stays in view until the time runs out), and the host prints each text it receives,
// writes a snapshot of the window after each, and logs the overlay's beeps and
// vibrations. Scanning stops once every text beside the pictures (name.txt for name.png)
// has arrived.
//
//   kvdemo --frames FOLDER --resources FOLDER [--fps N] [--snapshots FOLDER] [--timeout SECONDS]
//
// --resources is the folder that holds KorvaneBarcodeScanner.bundle. Exit status 0 when
// the texts received are exactly those beside the pictures, 1 when they are not or the
// time ran out, 2 for a wrong command line or folder.
#include "tools/kvdemo/KvDemoFrames.h"
#include "tools/kvdemo/KvDemoPhone.h"
#include "tools/kvdemo/KvDemoPresenter.h"

#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "BarcodeScanner/TBRKorvaneScanPlugin.h"
#include "base/KbCommandlineOptionParser.h"
#include "base/KbValue.h"
#include "korvane/kv_symbology.h"
#include "platform/Audio.h"
#include "platform/HostWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace korvane::platform;

namespace {

struct Options {
    KbValue<std::string> frames;
    KbValue<std::string> resources;
    KbValue<float> fps{15};
    KbValue<std::string> snapshots;
    KbValue<float> timeout{60};
};

bool parse(int argc, const char* const* argv, Options& options, KbCommandlineOptionParser& parser) {
    parser.addMandatoryOption("-f", "--frames", "folder of camera pictures (PNG) with the expected text beside each",
                              options.frames);
    parser.addMandatoryOption("-r", "--resources", "folder that holds KorvaneBarcodeScanner.bundle",
                              options.resources);
    parser.addOption("-p", "--fps", "camera frames per second, 1 to 60 (default 15)", options.fps,
                     [&](const KbIValue*) { return options.fps.value >= 1 && options.fps.value <= 60; });
    parser.addOption("-s", "--snapshots", "folder for a PNG of the window after each code", options.snapshots);
    parser.addOption("-t", "--timeout", "seconds to wait for every text (default 60)", options.timeout,
                     [&](const KbIValue*) { return options.timeout.value > 0; });
    return parser.parse(argc, argv);
}

// The host's side of the result block: texts arrive on the recognition queue and are
// taken up on the main thread.
class Deliveries {
public:
    void add(const std::string& text) {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }
    std::vector<std::string> takeNew() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> fresh(texts_.begin() + static_cast<std::ptrdiff_t>(taken_), texts_.end());
        taken_ = texts_.size();
        return fresh;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    size_t taken_ = 0;
};

// Prints the beeps and vibrations recorded since the last call.
void logSounds(size_t& logged) {
    const std::vector<AudioEvent> events = recordedAudioEvents();
    for (; logged < events.size(); ++logged) {
        const AudioEvent& event = events[logged];
        if (event.kind != AudioEvent::Kind::systemSoundPlayed && event.kind != AudioEvent::Kind::playerPlayed)
            continue;
        std::printf("%s\n", event.soundId == vibrateSystemSound ? "vibration" : "beep");
    }
}

// Writes the window as it looks now, when a folder was given.
void snapshot(const HostWindow& window, const std::string& folder, size_t delivery) {
    if (folder.empty())
        return;
    char name[32];
    std::snprintf(name, sizeof name, "/code-%02zu.png", delivery);
    const std::string path = folder + name;
    if (window.snapshotToPng(path))
        std::printf("snapshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "kvdemo: %s: cannot be written\n", path.c_str());
}

// The plug-in's picker, also reading EAN-13 and Data Matrix, with the camera at the rate.
void configure(KBSBarcodePicker& picker, float fps) {
    const std::shared_ptr<KBSScanSettings> settings = picker.scanSettings()->copy();
    settings->setSymbologyEnabled(KV_SYMBOLOGY_EAN13, true);
    settings->setSymbologyEnabled(KV_SYMBOLOGY_DATA_MATRIX, true);
    settings->cameraSettings.activeTargetFrameRate = fps;
    picker.applyScanSettings(*settings);
}

// Runs the window's loop until the picker has stopped and the recognition queue is idle.
void stopCleanly(TBRKorvaneScanPlugin& plugin, HostWindow& window) {
    const std::shared_ptr<KBSBarcodePicker> picker = plugin.picker();
    plugin.stop();
    while (picker->captureDevice()) {
        window.runLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> idle{false};
    picker->context()->queue()->async([&idle] { idle = true; });
    while (!idle) {
        window.runLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    window.runLoop();
    window.dismiss();
}

// Scans until every expected text has arrived or the time is up; the texts received.
std::set<std::string> scanUntilAllArrive(TBRKorvaneScanPlugin& plugin, HostWindow& window, KvDemoPresenter& presenter,
                                         const std::set<std::string>& expected, const Options& options) {
    Deliveries deliveries;
    plugin.scan([&deliveries](const std::string* data, const PlatformError*) {
        if (data)
            deliveries.add(*data);
    });
    std::set<std::string> received;
    size_t deliveryCount = 0;
    size_t soundsLogged = 0;
    const auto allArrived = [&] {
        return std::includes(received.begin(), received.end(), expected.begin(), expected.end());
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeout.value);
    while (!allArrived() && std::chrono::steady_clock::now() < deadline) {
        window.runLoop();
        // The overlay beeps before the host hears of the code.
        logSounds(soundsLogged);
        for (const std::string& text : deliveries.takeNew()) {
            received.insert(text);
            presenter.textArrived(text);
            std::printf("code %zu: %s\n", ++deliveryCount, kvPrintable(text).c_str());
            // The outlines of the code were queued before the host heard of it.
            window.runLoop();
            snapshot(window, options.snapshots.value, deliveryCount);
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return received;
}

// Names what is missing or unexpected; true when the texts match.
bool report(const std::set<std::string>& expected, const std::set<std::string>& received) {
    for (const std::string& text : expected)
        if (!received.count(text))
            std::printf("missing: %s\n", kvPrintable(text).c_str());
    for (const std::string& text : received)
        if (!expected.count(text))
            std::printf("unexpected: %s\n", kvPrintable(text).c_str());
    const bool matched = received == expected;
    std::printf("%s: %zu of %zu codes\n", matched ? "ok" : "failed", received.size(), expected.size());
    return matched;
}

int run(const Options& options) {
    auto pictures = kvDemoPictures(options.frames.value);
    if (!pictures)
        return 2;
    std::set<std::string> expected;
    for (const KvDemoPicture& picture : *pictures)
        expected.insert(picture.text);
    if (!kvSetUpPhone(options.resources.value))
        return 2;
    if (!options.snapshots.value.empty())
        std::filesystem::create_directories(options.snapshots.value);

    const auto plugin = TBRKorvaneScanPlugin::create();
    configure(*plugin->picker(), options.fps.value);
    KvDemoPresenter presenter(std::move(*pictures), plugin->picker()->captureDevice()->captureSession());
    const std::unique_ptr<HostWindow> window = HostWindow::create(Application::screenBounds(),
                                                                  InterfaceOrientation::portrait);
    window->present(plugin->viewController());
    window->runLoop();

    const std::set<std::string> received = scanUntilAllArrive(*plugin, *window, presenter, expected, options);
    stopCleanly(*plugin, *window);
    return report(expected, received) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    KbCommandlineOptionParser parser;
    if (!parse(argc, argv, options, parser) || parser.helpRequested()) {
        if (!parser.helpRequested())
            std::fprintf(stderr, "kvdemo: %s\n", parser.errorText().c_str());
        std::fprintf(parser.helpRequested() ? stdout : stderr, "%s", parser.usage().c_str());
        return parser.helpRequested() ? 0 : 2;
    }
    return run(options);
}
