#include "BarcodeScanner/TBRKorvaneScanPlugin.h"
#include "PickerRig.h"

#include "korvane/kv_symbology.h"

#include <set>

namespace {

class ScanPlugin : public PickerRig {
protected:
    // Writes down each delivery as its text, or "error".
    korvane::platform::ScanCodePlugin::ResultHandler recording(const std::string& name) {
        return [this, name](const std::string* data, const korvane::platform::PlatformError* error) {
            delivered.note(name + " " + (data && !error ? *data : "error"));
        };
    }

    EventRecorder delivered;
};

TEST_F(ScanPlugin, ItsPickerScansQrAndCode128OfTheUsualLengthsOnTheBackCamera) {
    const auto plugin = TBRKorvaneScanPlugin::create();
    const auto picker = std::dynamic_pointer_cast<KBSBarcodePicker>(plugin->viewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(plugin->viewController(), picker);
    EXPECT_EQ(picker->scanDelegate(), plugin);

    const auto settings = picker->scanSettings();
    EXPECT_EQ(settings->cameraFacingPreference, KBSCameraFacingDirectionBack);
    std::set<KBSSymbology> expected = KBSScanSettings::defaultSettings()->enabledSymbologies();
    expected.insert({KV_SYMBOLOGY_QR, KV_SYMBOLOGY_CODE128});
    EXPECT_EQ(settings->enabledSymbologies(), expected);
    std::set<long> counts;
    for (long count = 7; count <= 20; ++count)
        counts.insert(count);
    for (long count = 22; count <= 50; ++count)
        counts.insert(count);
    EXPECT_EQ(settings->settingsForSymbology(KV_SYMBOLOGY_CODE128)->activeSymbolCounts(), counts);
    EXPECT_EQ(counts.size(), 43u);
}

// A frame with several new codes hands each of them to the host, in order, instead of
// only the last one.
TEST_F(ScanPlugin, EveryNewCodeOfAFrameReachesTheHost) {
    const auto plugin = TBRKorvaneScanPlugin::create();
    const auto picker = plugin->picker();
    // Settings whose frames the rate limit never refuses.
    picker->applyScanSettings(*scanSettings());
    plugin->scan(recording("first"));
    settle();
    ASSERT_TRUE(picker->isScanning());

    const auto unreadable = engine.makeCode(ScriptedEngine::Code{}.withBytes("\xff").withUtf8(std::nullopt));
    const auto a = engine.makeCode(ScriptedEngine::Code{}.withBytes("A").withUtf8("A"));
    const auto b = engine.makeCode(ScriptedEngine::Code{}.withBytes("B").withUtf8("B"));
    engine.setCodes({a, unreadable, b}, {a, unreadable, b});
    deliverFrames(*picker, 1);
    EXPECT_EQ(delivered.takeEvents(), (std::vector<std::string>{"first A", "first B"}));

    // A second scan replaces the block.
    plugin->scan(recording("second"));
    recognize({"C"});
    deliverFrames(*picker, 1);
    EXPECT_EQ(delivered.takeEvents(), (std::vector<std::string>{"second C"}));

    // A stop drops the block at once, before the picker has stopped.
    plugin->stop();
    EXPECT_FALSE(plugin->resultHandler());
    recognize({"D"});
    deliverFrames(*picker, 1);
    EXPECT_TRUE(delivered.takeEvents().empty());
    EXPECT_FALSE(picker->isScanning());
}

} // namespace
