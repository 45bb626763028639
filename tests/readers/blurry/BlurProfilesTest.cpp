/*
 * Checks the blur profiles chosen per phone model and camera, the kernels they hold for each blur
 * level, and the digests of the pattern tables made from those kernels. A kernel name leads to its
 * taps and to one stored digest per table family; a profile exposes both by level, and digests
 * also by symbology bit. The tests compare profiles with each other, with fixed numbers, and with
 * tables generated afresh, so a changed tap or generator shows up as a digest that no longer
 * matches.
 */
#include "readers/blurry/BcBlurProfileDigests.h"
#include "readers/blurry/BcBlurProfileKernels.h"
#include "readers/blurry/BcPatternTableGeneration.h"
#include "readers/blurry/SettingsBlurryProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <set>
#include <typeindex>

namespace {

using Camera = KbDeviceProperties::Camera;
// The nine symbology bits that have blurry tables. 0x100 is not among them, which a later test
// uses to ask for a missing digest.
constexpr uint32_t blurryBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x800};

// One factory call and the dynamic types expected back; an empty other means that the profile has
// no second camera attached.
struct FactoryCase {
    int32_t model;
    Camera camera;
    std::type_index returned;
    std::optional<std::type_index> other;
};

TEST(BlurProfiles, FactoryChoosesByModelAndCamera) {
    using std::type_index;
    const type_index iPhone5 = typeid(SettingsBlurryiPhone5);
    const type_index generic = typeid(SettingsBlurryAndroidGeneric);
    const type_index s4Front = typeid(BcSettingsBlurrySamsungS4Front);
    // Models outside the known range, such as -1 and 14, fall back to the iPhone 5 profile. For
    // the paired models only FrontFacing selects the front profile: Unknown, or a value outside
    // the enum such as 7, gives the back one, with the front attached.
    const FactoryCase cases[] = {
        {7, Camera::BackFacing, iPhone5, std::nullopt},
        {14, Camera::FrontFacing, iPhone5, std::nullopt},
        {-1, Camera::BackFacing, iPhone5, std::nullopt},
        {0, Camera::FrontFacing, generic, std::nullopt},
        {1, Camera::BackFacing, generic, std::nullopt},
        {3, Camera::Unknown, generic, std::nullopt},
        {2, Camera::BackFacing, typeid(SettingsBlurryAndroidLowEnd), std::nullopt},
        {4, Camera::FrontFacing, typeid(SettingsBlurryiPad3), std::nullopt},
        {5, Camera::BackFacing, typeid(SettingsBlurryiPhone4), std::nullopt},
        {6, Camera::BackFacing, typeid(SettingsBlurryiPhone4S), std::nullopt},
        {8, Camera::BackFacing, typeid(SettingsBlurryiPodTouch4), std::nullopt},
        {10, Camera::FrontFacing, typeid(BcSettingsBlurrySamsungA5), std::nullopt},
        {9, Camera::FrontFacing, typeid(BcSettingsBlurryiPadAir2Front), iPhone5},
        {9, Camera::BackFacing, iPhone5, typeid(BcSettingsBlurryiPadAir2Front)},
        {9, Camera::Unknown, iPhone5, typeid(BcSettingsBlurryiPadAir2Front)},
        {11, Camera::FrontFacing, s4Front, typeid(BcSettingsBlurrySamsungS4Back)},
        {11, Camera::BackFacing, typeid(BcSettingsBlurrySamsungS4Back), s4Front},
        {12, Camera::FrontFacing, s4Front, typeid(BcSettingsBlurrySamsungS5Back)},
        {13, static_cast<Camera>(7), typeid(BcSettingsBlurrySamsungS6Back), s4Front},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << "/" << c.camera);
        const auto profile = makeBlurrySettings(c.model, c.camera);
        ASSERT_TRUE(profile);
        EXPECT_EQ(type_index(typeid(*profile)), c.returned);
        if (!c.other) {
            EXPECT_FALSE(profile->otherCamera());
            continue;
        }
        ASSERT_TRUE(profile->otherCamera());
        EXPECT_EQ(type_index(typeid(*profile->otherCamera())), *c.other);
        // Pairs are one level deep: the attached profile has no partner of its own, so looking
        // through both cameras ends after one step.
        EXPECT_FALSE(profile->otherCamera()->otherCamera());
    }
    // Profiles are not shared: two equal calls give two objects.
    EXPECT_NE(makeBlurrySettings(7, Camera::BackFacing), makeBlurrySettings(7, Camera::BackFacing));
}

// True for 32 lowercase hex digits, that is 128 bits; uppercase letters fail.
bool isDigest(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

TEST(BlurProfiles, EveryProfileHasAllDigestsAtEveryLevel) {
    const std::function<std::shared_ptr<SettingsBlurryGeneral>()> makers[] = {
        [] { return std::make_shared<SettingsBlurryAndroidGeneric>(); },
        [] { return std::make_shared<SettingsBlurryAndroidLowEnd>(); },
        [] { return std::make_shared<SettingsBlurryiPad3>(); },
        [] { return std::make_shared<SettingsBlurryiPhone4>(); },
        [] { return std::make_shared<SettingsBlurryiPhone4S>(); },
        [] { return std::make_shared<SettingsBlurryiPhone5>(); },
        [] { return std::make_shared<SettingsBlurryiPodTouch4>(); },
        [] { return std::make_shared<BcSettingsBlurrySamsungA5>(); },
        [] { return std::make_shared<BcSettingsBlurrySamsungS4Back>(); },
        [] { return std::make_shared<BcSettingsBlurrySamsungS4Front>(); },
        [] { return std::make_shared<BcSettingsBlurrySamsungS5Back>(); },
        [] { return std::make_shared<BcSettingsBlurrySamsungS6Back>(); },
        [] { return std::make_shared<BcSettingsBlurryiPadAir2Front>(); },
    };
    // In the order of the makers above, so a new profile needs an entry at the same place in both;
    // the counts add up to the 70 checked at the end.
    const int32_t levelCounts[] = {6, 3, 5, 3, 4, 7, 2, 7, 6, 7, 6, 6, 8};
    std::set<std::vector<int32_t>> kernels;
    std::set<std::string> digests;
    int32_t levels = 0;
    for (size_t p = 0; p < std::size(makers); ++p) {
        const auto profile = makers[p]();
        SCOPED_TRACE(typeid(*profile).name());
        ASSERT_EQ(profile->levelCount(), levelCounts[p]);
        // One entry per bit and level, repeats included: 9 * 6 = 54 for the generic Android
        // profile.
        EXPECT_EQ(profile->tableDigests().size(), size_t(9 * levelCounts[p]));
        for (int32_t level = 0; level < profile->levelCount(); ++level) {
            SCOPED_TRACE(level);
            // A set, so bits that share a table count once: nine bits leave six digests.
            std::set<std::string> families;
            for (const uint32_t bit : blurryBits) {
                ASSERT_TRUE(isDigest(profile->tableDigest(bit, level))) << bit;
                families.insert(profile->tableDigest(bit, level));
            }
            // The four EAN/UPC bits share one table.
            EXPECT_EQ(families.size(), 6u);
            EXPECT_EQ(profile->tableDigest(0x1, level), profile->tableDigest(0x8, level));
            const auto& kernel = profile->kernels()[size_t(level)];
            EXPECT_TRUE(std::all_of(kernel.begin(), kernel.end(), [](int32_t tap) { return tap >= 0; }));
            // A level within range must have a real width, since 0 is the answer for a level that
            // does not exist.
            EXPECT_GT(profile->halfMaximumWidth(level), 0);
            kernels.insert(kernel);
            digests.insert(families.begin(), families.end());
            ++levels;
        }
    }
    // 70 levels share 41 kernels, and no two kernels give the same table.
    EXPECT_EQ(levels, 70);
    EXPECT_EQ(kernels.size(), 41u);
    // 41 kernels with 6 families each make 246 digests; a smaller set would mean that two
    // different tables got the same one.
    EXPECT_EQ(digests.size(), 41u * 6);
}

TEST(BlurProfiles, SharedKernelsGiveTheSameDigests) {
    struct Pair {
        std::shared_ptr<SettingsBlurryGeneral> first;
        int32_t firstLevel;
        std::shared_ptr<SettingsBlurryGeneral> second;
        int32_t secondLevel;
    };
    // Each pair names levels of two different profiles that use the same kernel. Equal digests for
    // all bits show that a table depends on the kernel alone, not on the profile or the level's
    // number.
    const Pair pairs[] = {
        {std::make_shared<SettingsBlurryiPad3>(), 1, std::make_shared<SettingsBlurryiPhone4>(), 0},
        {std::make_shared<SettingsBlurryiPhone5>(), 5, std::make_shared<SettingsBlurryiPhone4S>(), 2},
        {std::make_shared<SettingsBlurryAndroidGeneric>(), 0, std::make_shared<BcSettingsBlurrySamsungS4Back>(), 0},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(pair.first->kernels()[size_t(pair.firstLevel)], pair.second->kernels()[size_t(pair.secondLevel)]);
        for (const uint32_t bit : blurryBits)
            EXPECT_EQ(pair.first->tableDigest(bit, pair.firstLevel), pair.second->tableDigest(bit, pair.secondLevel));
    }
}

TEST(BlurProfiles, KernelsOfTheProfiles) {
    const BcSettingsBlurrySamsungS4Back s4Back;
    std::vector<size_t> widths;
    for (const auto& kernel : s4Back.kernels())
        widths.push_back(kernel.size());
    EXPECT_EQ(widths, (std::vector<size_t>{14, 22, 30, 36, 33, 44}));

    const BcSettingsBlurrySamsungS4Front s4Front;
    // These seven taps add up to exactly 524288, which is 2^19.
    EXPECT_EQ(s4Front.kernels()[6], (std::vector<int32_t>{605, 44582, 129427, 175060, 129427, 44582, 605}));
    // Every tap is rounded to an integer on its own, so a sum may miss 2^19 by a few units.
    for (const auto& kernel : s4Front.kernels())
        EXPECT_NEAR(std::accumulate(kernel.begin(), kernel.end(), 0), 524288, 8);

    const SettingsBlurryAndroidGeneric generic;
    // This kernel is kept at its own small scale and not normalized to 2^19, so code that uses
    // kernels cannot assume one common sum.
    EXPECT_EQ(std::accumulate(generic.kernels()[0].begin(), generic.kernels()[0].end(), 0), 1868);
    // Taps 140, 192, 231, 252, 252, 231, 192, 140 reach half the peak of 252.
    EXPECT_EQ(generic.halfMaximumWidth(0), 8);
    // The profile has levels 0 to 5; asking for level 6 gives 0 rather than reading past the end.
    EXPECT_EQ(generic.halfMaximumWidth(6), 0);
    const SettingsBlurryiPad3 iPad3;
    EXPECT_EQ(iPad3.kernels()[4], (std::vector<int32_t>{66, 118, 181, 234, 253, 234, 181, 118, 66}));

    // Built shapes keep their family's look: symmetric bells end low, iPhone shapes start at 0 or 1.
    for (const auto* name : {"G44", "L34", "B28"}) {
        const auto kernel = blurProfileKernel(name);
        // Comparing with the reversed sequence proves the symmetry tap by tap.
        EXPECT_TRUE(std::equal(kernel.begin(), kernel.end(), kernel.rbegin())) << name;
    }
    EXPECT_LE(blurProfileKernel("F50").front(), 1);
    // Every measured profile keeps exactly the taps its name says, scaled to 2^19.
    for (const auto name : blurProfileKernelNames()) {
        // Only names starting with M are measured kernels; the others need not sum to 2^19.
        if (name.front() != 'M')
            continue;
        const auto kernel = blurProfileKernel(name);
        // The number after "to" is the tap count, so M29to7 must have 7 taps.
        EXPECT_EQ(std::to_string(kernel.size()), name.substr(name.find("to") + 2)) << name;
        EXPECT_NEAR(std::accumulate(kernel.begin(), kernel.end(), 0), 524288, 16) << name;
    }
    // An unknown name gives an empty kernel, not an error.
    EXPECT_TRUE(blurProfileKernel("G15").empty());
}

TEST(BlurProfiles, NormalizeKeepsOnlyPositiveSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> samples;
        std::vector<int32_t> kernel;
    };
    // Positive samples are scaled to a sum of 2^19: 0.25, 0.5 and 0.25 already sum to 1, so 0.25
    // becomes 131072. Zero, negative and NaN samples are dropped even in the middle, where the
    // neighbours close up: 1, -1, 1 leaves two taps of 262144. With no positive sample the result
    // is empty, so there is no division by a zero sum.
    const Case cases[] = {
        {{0, -0.001f, 0.25f, 0.5f, 0.25f, -0.001f, 0}, {131072, 262144, 131072}},
        {{1, -1, 1}, {262144, 262144}},
        {{2, nan, 2}, {262144, 262144}},
        {{}, {}},
        {{-1, -2, 0}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeBlurKernel(c.samples.data(), c.samples.size()), c.kernel);
}

TEST(BlurProfiles, OtherCameraDigestsCount) {
    // Model 11 returns the front profile with the back one attached.
    const auto paired = makeBlurrySettings(11, Camera::FrontFacing);
    const auto& attached = *paired->otherCamera();
    const std::string onlyAttached = attached.tableDigest(0x10, 3);  // a measured kernel of the back camera
    const std::string onlyReturned = paired->tableDigest(0x10, 0);
    EXPECT_TRUE(paired->hasTableDigest(onlyAttached));
    EXPECT_TRUE(paired->hasTableDigest(onlyReturned));
    // The search goes from the returned profile to the attached one, not the other way.
    EXPECT_FALSE(attached.hasTableDigest(onlyReturned));
    EXPECT_FALSE(paired->hasTableDigest(""));
    std::string upper = onlyReturned;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Digests are compared as text, so the same value in uppercase is not found.
    EXPECT_FALSE(paired->hasTableDigest(upper));
    EXPECT_EQ(paired->tableDigest(0x100, 0), SettingsBlurryGeneral::missingDigest);
}

// The stored digests are what this code generates: regenerate the tables of a few kernels
// (kvblurdigests checks them all) and compare, with the digests the generic camera's first
// level is known to give.
TEST(BlurProfiles, RegeneratedTablesHaveTheStoredDigests) {
    const auto* g14 = findBlurProfileDigests("G14");
    ASSERT_TRUE(g14);
    EXPECT_EQ(g14->tables[0], "d966c1c9bffe321a850a92d4064162dd");
    EXPECT_EQ(g14->tables[1], "5c13109d1321892b47b6ad725bc50ed0");
    EXPECT_EQ(g14->tables[5], "bb426db5dc2d9a2dc56993802fc5677b");
    for (const auto* name : {"G14", "B9", "M29to7"}) {
        SCOPED_TRACE(name);
        const auto* stored = findBlurProfileDigests(name);
        ASSERT_TRUE(stored);
        const auto kernel = blurProfileKernel(name);
        // Stored digests stand in the order of patternTableFamilies; reordering one without the
        // other would break every comparison here.
        for (size_t family = 0; family < patternTableFamilies.size(); ++family)
            EXPECT_EQ(generatedTableDigest(patternTableFamilies[family], kernel), stored->tables[family]) << family;
    }
    // Equal counts catch a kernel added without its stored digests, or digests left behind for a
    // removed kernel.
    EXPECT_EQ(blurProfileDigests().size(), blurProfileKernelNames().size());
}

}  // namespace
