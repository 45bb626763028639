/*
 * Looks up resources and localized texts in a small bundle that the fixture writes to a temporary
 * folder. A lookup that finds nothing gives an empty path, or the caller's fallback text, and a
 * bundle that cannot be opened is null. The decoy files are set up so that each refusal has a
 * single cause.
 */
#include "platform/Bundle.h"

#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using korvane::platform::Bundle;

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path root = folder.path();
        std::filesystem::create_directory(root / "sounds.bundle");
        writeFile(root / "sounds.bundle" / "beep.wav", "RIFF");
        writeFile(root / "sounds.bundle" / "README", "x");
        // A folder with a sound's name exists at the path looked up, so testing for existence
        // alone would wrongly find it.
        std::filesystem::create_directory(root / "sounds.bundle" / "folder.wav");
        // This file really exists next to the bundle, so "../outside" can only be refused because
        // it leaves the bundle.
        writeFile(root / "outside.wav", "RIFF");
        writeFile(root / "sounds.bundle" / "korvanesdk.strings.json",
                  R"({"caption": "Fertig", "count": 3})");
        writeFile(root / "sounds.bundle" / "broken.strings.json", "{");
        bundle = Bundle::atPath((root / "sounds.bundle").string());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_TRUE(bundle);
    }

    TemporaryDirectory folder;
    std::shared_ptr<Bundle> bundle;
};

TEST_F(BundleTest, FindsOnlyRegularFilesInsideTheBundle) {
    EXPECT_EQ(bundle->pathForResource("beep", "wav"), bundle->resourcePath() + "/beep.wav");
    // An empty extension adds no dot to the name.
    EXPECT_EQ(bundle->pathForResource("README", ""), bundle->resourcePath() + "/README");
    EXPECT_EQ(bundle->pathForResource("tracking_beep", "wav"), "");
    EXPECT_EQ(bundle->pathForResource("folder", "wav"), "");
    EXPECT_EQ(bundle->pathForResource("../outside", "wav"), "");
    EXPECT_EQ(bundle->pathForResource("", "wav"), "");
    EXPECT_EQ(Bundle::atPath(bundle->resourcePath() + "/beep.wav"), nullptr);
    EXPECT_EQ(Bundle::atPath(""), nullptr);
}

TEST_F(BundleTest, LocalizedStringsFallBackWhenTableKeyOrTextIsMissing) {
    struct Case {
        const char* key;
        const char* table;
        const char* expected;
    };
    // Each row after the first fails at a different step: no such key, a number instead of a text,
    // no table file, and a table that is not valid JSON. The caller sees the same fallback for all
    // of them.
    const Case cases[] = {
        {"caption", "korvanesdk", "Fertig"},
        {"absent", "korvanesdk", "Cancel"},
        {"count", "korvanesdk", "Cancel"},
        {"caption", "missing", "Cancel"},
        {"caption", "broken", "Cancel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundle->localizedString(c.key, c.table, "Cancel"), c.expected) << c.key << " in " << c.table;
}

} // namespace
