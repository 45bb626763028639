// kvdemo: runs the whole kit on this machine as the host's shop framework runs it on a
// phone. The scan plug-in's view controller is shown in a window, its fake back camera
// runs at the given frame rate and is shown the pictures of a folder one at a time in
// name order, each until the host has received its text (a picture that is never read
// stays in view until the time runs out), and the host prints each text it receives with
// the time it arrived after the scan began, writes a snapshot of the window after each, and logs the overlay's beeps and
// vibrations. Scanning stops once every text beside the pictures (name.txt for name.png)
// has arrived.
//
//   kvdemo --frames FOLDER --resources FOLDER [--fps N] [--snapshots FOLDER] [--timeout SECONDS]
//
// --resources is the folder that holds KorvaneBarcodeScanner.bundle. Exit status 0 when
// the texts received are exactly those beside the pictures and none came a second time
// within the duplicate filter's time (less a frame, for the host's timing), 1 when they are not, one did or the time ran out,
// 2 for a wrong command line or folder.
#include "tools/kvdemo/KvDemoDeliveries.h"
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

// What the host received: the texts, and the arrivals that came twice within the
// duplicate filter's time.
struct Received {
    std::set<std::string> texts;
    std::vector<KvDemoDeliveries::Arrival> deliveredTwice;
};

// How one arrival is printed: its number, when it came after the scan began, its text.
void printArrival(size_t number, const KvDemoDeliveries::Arrival& arrival, double windowSeconds) {
    std::printf("code %zu at %.3f s: %s", number, arrival.seconds, kvPrintable(arrival.text).c_str());
    if (arrival.kind == KvDemoDeliveries::Kind::repeat)
        std::printf(" (again after %.3f s)", arrival.secondsSincePrevious);
    else if (arrival.kind == KvDemoDeliveries::Kind::deliveredTwice)
        std::printf(" (delivered twice: %.3f s after the last, within the duplicate filter's time less a frame, "
                    "%.3f s)",
                    arrival.secondsSincePrevious, windowSeconds);
    std::printf("\n");
}

// Scans until every expected text has arrived or the time is up.
Received scanUntilAllArrive(TBRKorvaneScanPlugin& plugin, HostWindow& window, KvDemoPresenter& presenter,
                            const std::set<std::string>& expected, const Options& options) {
    // The scanner's filter counts from its own clock as it takes in a frame's codes; the host
    // hears of them after the overlay's beep and outlines for that frame, which can delay
    // one delivery more than the next by up to about a frame. A text again sooner than the
    // filter's time less a frame was delivered twice.
    const double duplicateFilterSeconds = double(plugin.picker()->scanSettings()->codeDuplicateFilter()) / 1000;
    const double windowSeconds = duplicateFilterSeconds - 1.0 / options.fps.value;
    KvDemoDeliveries deliveries(windowSeconds);
    const auto start = std::chrono::steady_clock::now();
    // Timed where the texts arrive, on the recognition queue, right after the scanner's
    // session let them through. The next picture comes into view there too, before the
    // picker asks the camera for its next frame: changed later by this window's loop, on
    // a busy machine, the old picture could be taken once more and its text come again.
    plugin.scan([&deliveries, &presenter, start](const std::string* data, const PlatformError*) {
        if (!data)
            return;
        deliveries.add(*data, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        presenter.textArrived(*data);
    });
    Received received;
    size_t deliveryCount = 0;
    size_t soundsLogged = 0;
    const auto allArrived = [&] {
        return std::includes(received.texts.begin(), received.texts.end(), expected.begin(), expected.end());
    };
    const auto deadline = start + std::chrono::duration<double>(options.timeout.value);
    while (!allArrived() && std::chrono::steady_clock::now() < deadline) {
        window.runLoop();
        // The overlay beeps before the host hears of the code.
        logSounds(soundsLogged);
        for (const KvDemoDeliveries::Arrival& arrival : deliveries.takeNew()) {
            received.texts.insert(arrival.text);
            if (arrival.kind == KvDemoDeliveries::Kind::deliveredTwice)
                received.deliveredTwice.push_back(arrival);
            printArrival(++deliveryCount, arrival, windowSeconds);
            // The outlines of the code were queued before the host heard of it.
            window.runLoop();
            snapshot(window, options.snapshots.value, deliveryCount);
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return received;
}

// Names what is missing, unexpected or delivered twice; true when each expected text
// arrived, no other did and none came twice.
bool report(const std::set<std::string>& expected, const Received& received) {
    for (const std::string& text : expected)
        if (!received.texts.count(text))
            std::printf("missing: %s\n", kvPrintable(text).c_str());
    for (const std::string& text : received.texts)
        if (!expected.count(text))
            std::printf("unexpected: %s\n", kvPrintable(text).c_str());
    for (const KvDemoDeliveries::Arrival& arrival : received.deliveredTwice)
        std::printf("delivered twice: %s\n", kvPrintable(arrival.text).c_str());
    const bool matched = received.texts == expected && received.deliveredTwice.empty();
    std::printf("%s: %zu of %zu codes\n", matched ? "ok" : "failed", received.texts.size(), expected.size());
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

    const Received received = scanUntilAllArrive(*plugin, *window, presenter, expected, options);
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
