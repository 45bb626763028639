/*
 * Checks a barcode symbology registry from two sides: the settings it builds for each symbology,
 * and the calls it makes to registered listeners when those settings change. A table of expected
 * defaults drives the first part, and a fixture that logs listener calls drives most of the
 * second. Tests on the fixture change a registry and then drain the log, so an expectation sees
 * just the calls made since the last drain. The registries are locals of the test bodies and die
 * before the fixture whose members the callbacks write to.
 */
#include "engine/BcActiveSymbologyManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Counts = BcBarcodeSymbologySettings::SymbolCounts::Values;
using Checksums = BcBarcodeSymbologySettings::Checksums::Values;
using Extensions = BcBarcodeSymbologySettings::Extensions::Values;

// Builds the set first, first + step and so on, with last included if a step lands on it: range(8,
// 18, 2) gives 8, 10, 12, 14, 16, 18. The counter is wider than uint16_t so that the loop can end
// when last is 65535, where a 16-bit counter would wrap to 0. The step must not be 0.
Counts range(uint16_t first, uint16_t last, uint16_t step = 1) {
    Counts counts;
    for (unsigned count = first; count <= last; count += step)
        counts.insert(static_cast<uint16_t>(count));
    return counts;
}

// These are entries to list in a Checksums set, not bits to combine: mod43 is 3, which is also
// what mod10 | mod11 would give.
constexpr int32_t mod10 = 1, mod11 = 2, mod43 = 3, mod1010 = 6, mod1110 = 7, mod16 = 8;

// The rows below fill this struct by position, so the field order has to match them. Neighbours of
// the same type, such as the default and allowed counts, could be swapped without a compile error.
struct DefaultRow {
    const char* identifier;
    // The symbology's bit in the enabled mask, which is also its key in the registry's settings
    // map.
    uint32_t value;
    bool colorInversionAllowed;
    Counts defaultCounts;
    // In each row the default counts lie within these, for example 8 to 18 within 4 to 48 for itf,
    // where both hold even numbers only.
    Counts allowedCounts;
    // Checksums that are in use from the start. Most rows have none, even where some can be
    // chosen: code39 offers mod43 but starts without it.
    Checksums checksumsOn;
    Checksums checksumsAvailable;
    // Names that may be switched on. The test expects none of them to be on by default, so the
    // rows hold no second list for that.
    Extensions extensions;
};

// The 27 values are distinct single bits that fill bits 0 to 26. An empty set of allowed counts,
// as for qr, means that no symbol count can be set for that symbology. Adding a symbology means
// adding a row here and also raising the 27 and the 0x7FFFFFF expected in later tests.
const std::vector<DefaultRow> kDefaults = {
    {"ean13", 0x1, true, {12}, {12}, {}, {}, {"relaxed_sharp_quiet_zone_check"}},
    {"upca", 0x4, true, {12}, {12}, {}, {},
     {"no_blurry_decoding", "relaxed_sharp_quiet_zone_check", "remove_leading_zero"}},
    {"ean8", 0x2, true, {8}, {8}, {}, {}, {"no_blurry_decoding", "relaxed_sharp_quiet_zone_check"}},
    {"itf", 0x80, false, range(8, 18, 2), range(4, 48, 2), {}, {mod10}, {"no_blurry_decoding"}},
    {"msi-plessey", 0x800, false, range(7, 20), range(3, 32), {mod10}, {mod10, mod11, mod1010, mod1110},
     {"no_blurry_decoding"}},
    {"code128", 0x10, true, range(7, 20), range(4, 50), {}, {},
     {"debug_control_characters", "no_blurry_decoding", "relaxed_sharp_quiet_zone_check", "strip_leading_fnc1"}},
    {"code39", 0x20, false, range(7, 20), range(3, 40), {}, {mod43},
     {"full_ascii", "no_blurry_decoding", "relaxed_sharp_quiet_zone_check"}},
    {"code93", 0x40, false, range(7, 22), range(5, 40), {}, {}, {"no_blurry_decoding"}},
    {"upce", 0x8, true, {6}, {6}, {}, {}, {"no_blurry_decoding", "remove_leading_upca_zero", "return_as_upca"}},
    {"codabar", 0x8000, false, range(7, 20), range(5, 34), {}, {mod11, mod16}, {}},
    {"databar", 0x1000, false, {2}, {2}, {}, {}, {}},
    {"databar-expanded", 0x2000, false, range(1, 11), range(1, 11), {}, {}, {}},
    {"databar-limited", 0x4000, false, {1}, {1}, {}, {}, {}},
    {"code11", 0x100000, false, range(7, 20), range(5, 34), {mod11}, {mod11}, {}},
    {"code25", 0x200000, false, range(7, 20), range(3, 32), {}, {mod10}, {}},
    {"two-digit-add-on", 0x40000, true, range(2, 5), range(2, 5), {}, {}, {}},
    {"five-digit-add-on", 0x20000, true, range(2, 5), range(2, 5), {}, {}, {}},
    {"qr", 0x100, true, {}, {}, {}, {}, {}},
    {"microqr", 0x4000000, true, {}, {}, {}, {}, {}},
    {"data-matrix", 0x200, true, {}, {}, {}, {},
     {"debug_control_characters", "direct_part_marking_mode", "mirrored", "strip_leading_fnc1"}},
    {"aztec", 0x10000, false, {}, {}, {}, {}, {"mirrored"}},
    {"dotcode", 0x2000000, true, {}, {}, {}, {}, {}},
    {"maxicode", 0x80000, false, {}, {}, {}, {}, {"mirrored"}},
    {"pdf417", 0x400, false, {}, {}, {}, {}, {}},
    {"micropdf417", 0x400000, false, {}, {}, {}, {}, {}},
    {"rm4scc", 0x800000, false, range(7, 24), range(4, 50), {}, {}, {}},
    {"kix", 0x1000000, false, range(7, 24), range(4, 50), {}, {}, {}},
};

// Looks up each table row in a fresh registry and compares value, default and allowed set
// separately, since a setter could later change the value without touching the other two. The loop
// proves that no expected symbology is missing; the key comparison after it proves that there are
// no extra ones.
TEST(ActiveSymbologyManager, BuildsTheDefaultSettingsOfAllTwentySevenSymbologies) {
    const BcActiveSymbologyManager registry;
    std::set<uint32_t> expectedKeys;
    for (const DefaultRow& row : kDefaults) {
        SCOPED_TRACE(row.identifier);
        expectedKeys.insert(row.value);
        const auto symbology = static_cast<BcSymbology>(row.value);
        const BcBarcodeSymbologySettings* settings = registry.findSymbologySettings(symbology);
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->symbology(), symbology);
        EXPECT_EQ(settings->identifier(), row.identifier);
        EXPECT_EQ(settings->displayName(), symbologyNames(symbology).displayName);

        EXPECT_FALSE(settings->enabled().value());
        EXPECT_FALSE(settings->enabled().defaultValue());
        EXPECT_EQ(settings->enabled().allowedValues(), (std::set<bool>{false, true}));
        EXPECT_FALSE(settings->colorInvertedEnabled().value());
        EXPECT_FALSE(settings->colorInvertedEnabled().defaultValue());
        // Where inversion is not supported the allowed set is {false}, so a request to turn it on
        // has no valid value to store.
        const std::set<bool> colorInversion =
            row.colorInversionAllowed ? std::set<bool>{false, true} : std::set<bool>{false};
        EXPECT_EQ(settings->colorInvertedEnabled().allowedValues(), colorInversion);

        EXPECT_EQ(settings->checksums().values(), row.checksumsOn);
        EXPECT_EQ(settings->checksums().defaultValues(), row.checksumsOn);
        EXPECT_EQ(settings->checksums().allowedValues(), row.checksumsAvailable);
        EXPECT_EQ(settings->activeSymbolCounts().values(), row.defaultCounts);
        EXPECT_EQ(settings->activeSymbolCounts().defaultValues(), row.defaultCounts);
        EXPECT_EQ(settings->activeSymbolCounts().allowedValues(), row.allowedCounts);
        EXPECT_TRUE(settings->extensions().values().empty());
        EXPECT_TRUE(settings->extensions().defaultValues().empty());
        EXPECT_EQ(settings->extensions().allowedValues(), row.extensions);
    }
    // Collected from the registry itself, so a symbology that has no row in the table shows up as
    // a difference.
    std::set<uint32_t> keys;
    for (const auto& [bit, settings] : registry.symbologySettings())
        keys.insert(bit);
    EXPECT_EQ(keys, expectedKeys);
    // Even counts from 4 to 48 make (48 - 4) / 2 + 1 = 23 entries, which checks the step
    // independently of range().
    EXPECT_EQ(registry.findSymbologySettings(BcSymbology::itf)->activeSymbolCounts().allowedValues().size(), 23u);
}

// The mask, the four group tests and the queries for single symbologies must agree that nothing is
// on, while notifications and the extended blurry search start switched on.
TEST(ActiveSymbologyManager, NewRegistryHasNothingEnabled) {
    const BcActiveSymbologyManager registry;
    EXPECT_EQ(registry.getEnabledSymbologies(), 0u);
    EXPECT_FALSE(registry.has1dSymbologyEnabled());
    EXPECT_FALSE(registry.has2dSymbologyEnabled());
    EXPECT_FALSE(registry.hasScanlineSymbologyEnabled());
    EXPECT_FALSE(registry.hasMatrixSymbologyEnabled());
    for (const BcSymbology symbology : kAllSymbologies) {
        EXPECT_FALSE(registry.isSymbologyEnabled(symbology));
        EXPECT_FALSE(registry.isColorInvertedEnabled(symbology));
    }
    EXPECT_TRUE(registry.notificationsEnabled());
    EXPECT_TRUE(registry.extendedBlurrySearch());
}

// The two pairs of groups are independent splits: 1d against 2d, and scanline against matrix. The
// PDF417 types show why both are needed, as they count as 2d and yet as scanline, whereas qr is 2d
// and matrix.
TEST(ActiveSymbologyManager, GroupTestsFollowTheEnabledSymbology) {
    const struct {
        BcSymbology only;
        bool oneD, twoD, scanline, matrix;
    } cases[] = {
        {BcSymbology::pdf417, false, true, true, false},
        {BcSymbology::microPdf417, false, true, true, false},
        {BcSymbology::rm4scc, true, false, true, false},
        {BcSymbology::code128, true, false, true, false},
        {BcSymbology::qr, false, true, false, true},
        {BcSymbology::maxicode, false, true, false, true},
        {BcSymbology::dotCode, false, true, false, true},
    };
    for (const auto& c : cases) {
        // A new registry for each case keeps exactly one symbology enabled, so a true group test
        // can come from that symbology alone.
        BcActiveSymbologyManager registry;
        registry.setSymbologyEnabled(c.only, true);
        SCOPED_TRACE(symbologyToIdentifier(c.only));
        EXPECT_EQ(registry.getEnabledSymbologies(), symbologyBit(c.only));
        EXPECT_EQ(registry.has1dSymbologyEnabled(), c.oneD);
        EXPECT_EQ(registry.has2dSymbologyEnabled(), c.twoD);
        EXPECT_EQ(registry.hasScanlineSymbologyEnabled(), c.scanline);
        EXPECT_EQ(registry.hasMatrixSymbologyEnabled(), c.matrix);
    }
}

// Records which listeners ran, in order, and with which registry.
class ListenerTest : public testing::Test {
protected:
    // Makes a listener whose callback logs its own number, counted from 0 in the order of
    // creation. The number is taken before the listener is stored, so it equals its position in
    // listeners_. The test gets a copy, which can be registered or have its id read. The callback
    // captures this, so it must not run after the fixture is gone.
    BcActiveSymbologyManager::Listener makeListener() {
        const int index = static_cast<int>(listeners_.size());
        listeners_.emplace_back([this, index](const BcActiveSymbologyManager& notifier) {
            calls_.push_back(index);
            notifiers_.push_back(&notifier);
        });
        return listeners_.back();
    }

    // Registers count new listeners. A const registry is enough, because listeners can be added
    // without write access to the settings.
    void registerListeners(const BcActiveSymbologyManager& registry, int count) {
        for (int i = 0; i < count; ++i)
            registry.addListener(makeListener());
    }

    // Hands over the log and leaves it empty, so the next expectation starts from zero. Tests also
    // call it just to discard the calls caused by their setup. It does not clear notifiers_, which
    // keeps growing through a test.
    std::vector<int> takeCalls() { return std::exchange(calls_, {}); }

    std::vector<BcActiveSymbologyManager::Listener> listeners_;
    std::vector<int> calls_;
    // Address of the registry that each call passed in, parallel to calls_ until the first drain.
    std::vector<const BcActiveSymbologyManager*> notifiers_;
};

// Ids grow with creation, and the registry calls by id rather than by time of registration. Adding
// the third, first and second listener therefore still gives 0, 1, 2. Each call must also receive
// the notifying registry itself, not a copy, hence the comparison of addresses.
TEST_F(ListenerTest, ListenersRunInTheOrderTheyWereMade) {
    const BcActiveSymbologyManager registry;
    const auto first = makeListener();
    const auto second = makeListener();
    const auto third = makeListener();
    EXPECT_LT(first.id, second.id);
    EXPECT_LT(second.id, third.id);
    registry.addListener(third);
    registry.addListener(first);
    registry.addListener(second);
    registry.notifyListeners();
    EXPECT_EQ(takeCalls(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(notifiers_, (std::vector<const BcActiveSymbologyManager*>(3, &registry)));
}

TEST_F(ListenerTest, RegistrationIsByIdAndCopiesKeepTheId) {
    const BcActiveSymbologyManager registry;
    const auto kept = makeListener();
    // The copy has the same id but a different callback, which would log 99 if it were ever run.
    auto sameId = kept;
    sameId.callback = [this](const BcActiveSymbologyManager&) { calls_.push_back(99); };
    const auto removed = makeListener();
    registry.addListener(kept);
    // The id is already registered, so this call changes nothing: the first callback stays and is
    // run once.
    registry.addListener(sameId);
    registry.addListener(removed);
    registry.removeListener(removed.id);
    // Removing an id that no listener here is expected to have must leave the others registered.
    registry.removeListener(12345678);
    registry.notifyListeners();
    EXPECT_EQ(takeCalls(), (std::vector<int>{0}));
}

// Enabling code128 sets bit 0x10 and calls both listeners once. Repeating it leaves the state as
// it was and stays silent.
TEST_F(ListenerTest, EnablingNotifiesOnlyOnChange) {
    BcActiveSymbologyManager registry;
    registerListeners(registry, 2);
    registry.setSymbologyEnabled(BcSymbology::code128, true);
    EXPECT_EQ(registry.getEnabledSymbologies(), 0x10u);
    EXPECT_EQ(takeCalls(), (std::vector<int>{0, 1}));
    registry.setSymbologyEnabled(BcSymbology::code128, true);
    EXPECT_TRUE(takeCalls().empty());
    // Neither value has settings in the registry: none stands for no symbology, and 0x8000000 is
    // the bit just above the highest one in use, 0x4000000. Both must be ignored without a call
    // and without a stray bit in the mask.
    registry.setSymbologyEnabled(BcSymbology::none, true);
    registry.setSymbologyEnabled(static_cast<BcSymbology>(0x8000000), true);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(registry.getEnabledSymbologies(), 0x10u);
}

// Unlike enabling, this setter notifies on each call for a known symbology, whether or not the
// value changes. For code39 the request is refused and the value stays false, yet the listener
// still runs; for ean13 the second, identical request notifies again. Only a symbology without
// settings gives silence.
TEST_F(ListenerTest, ColourInversionNotifiesEvenWhenNotAllowed) {
    BcActiveSymbologyManager registry;
    registerListeners(registry, 1);
    registry.setColorInvertedEnabled(BcSymbology::code39, true);
    EXPECT_FALSE(registry.isColorInvertedEnabled(BcSymbology::code39));
    EXPECT_EQ(takeCalls().size(), 1u);
    registry.setColorInvertedEnabled(BcSymbology::ean13, true);
    EXPECT_TRUE(registry.isColorInvertedEnabled(BcSymbology::ean13));
    EXPECT_EQ(takeCalls().size(), 1u);
    registry.setColorInvertedEnabled(BcSymbology::ean13, true);
    EXPECT_EQ(takeCalls().size(), 1u);
    registry.setColorInvertedEnabled(BcSymbology::none, true);
    EXPECT_TRUE(takeCalls().empty());
}

// Counts are filtered one by one instead of the whole request being refused. For code128, which
// allows 4 to 50, the input 3, 7, 7, 60, 50 loses 3 and 60, the repeated 7 collapses in the set,
// and the limit 50 stays. For itf, 9 is odd and 50 is above 48, so 10 is left. An empty request
// for code39 clears its default 7 to 20.
TEST_F(ListenerTest, ActiveSymbolCountsOutsideTheAllowedSetAreDropped) {
    const struct {
        BcSymbology symbology;
        std::vector<uint16_t> counts;
        Counts kept;
    } cases[] = {
        {BcSymbology::code128, {3, 7, 7, 60, 50}, {7, 50}},
        {BcSymbology::qr, {1, 2, 3}, {}},
        {BcSymbology::ean13, {12, 13}, {12}},
        {BcSymbology::itf, {9, 10, 50}, {10}},
        {BcSymbology::code39, {}, {}},
    };
    // One registry serves all cases, which works because each case touches a different symbology.
    BcActiveSymbologyManager registry;
    registerListeners(registry, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(symbologyToIdentifier(c.symbology));
        registry.setActiveSymbolCounts(c.symbology, c.counts);
        const auto& counts = registry.findSymbologySettings(c.symbology)->activeSymbolCounts();
        EXPECT_EQ(counts.values(), c.kept);
        // One notification per call, even where the counts end up as they were, as with {12} for
        // ean13.
        EXPECT_EQ(takeCalls().size(), 1u);
    }
    // Setting counts replaces the current values but not the defaults.
    EXPECT_EQ(registry.findSymbologySettings(BcSymbology::code128)->activeSymbolCounts().defaultValues(),
              range(7, 20));
    // An unknown symbology must neither notify nor create a new entry in the settings map.
    registry.setActiveSymbolCounts(BcSymbology::none, {7});
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(registry.symbologySettings().size(), 27u);
}

TEST_F(ListenerTest, BulkChangesNotifyOnceAndOnlyWhenSomethingChanged) {
    BcActiveSymbologyManager registry;
    registerListeners(registry, 2);
    registry.disableAllSymbologies();
    EXPECT_TRUE(takeCalls().empty());

    // With notifications off, the two changes below go unreported. Turning them on again does not
    // report them late either: otherwise the log checked after disabling would hold more than one
    // round.
    registry.setNotificationsEnabled(false);
    registry.setSymbologyEnabled(BcSymbology::ean13, true);
    registry.setSymbologyEnabled(BcSymbology::qr, true);
    registry.setNotificationsEnabled(true);
    // Two symbologies go off here, but each listener is called once for the whole operation.
    registry.disableAllSymbologies();
    EXPECT_EQ(registry.getEnabledSymbologies(), 0u);
    EXPECT_EQ(takeCalls(), (std::vector<int>{0, 1}));

    registry.enableAllSymbologies();
    // Bits 0 to 26 set, one for each of the 27 symbologies.
    EXPECT_EQ(registry.getEnabledSymbologies(), 0x7FFFFFFu);
    EXPECT_EQ(takeCalls(), (std::vector<int>{0, 1}));
    registry.enableAllSymbologies();
    EXPECT_TRUE(takeCalls().empty());
}

// In contrast to the enable-all and disable-all calls, this one reports each symbology that it
// switches on.
TEST_F(ListenerTest, StandardSymbologiesAreEnabledOneByOne) {
    BcActiveSymbologyManager registry;
    registerListeners(registry, 1);
    registry.setSymbologyEnabled(BcSymbology::qr, true);
    takeCalls();
    registry.enableStandardSymbologies();
    // Nine bits, one per standard symbology, which add up to 0x3BF.
    EXPECT_EQ(registry.getEnabledSymbologies(), 0x1u | 0x4 | 0x2 | 0x8 | 0x20 | 0x10 | 0x80 | 0x100 | 0x200);
    // QR was enabled already; the eight others notify once each.
    EXPECT_EQ(takeCalls().size(), 8u);
}

// Shows how to group several changes: switch notifications off, make the changes, switch them on
// and call notifyListeners() once. Without that last call the listeners would not hear of the
// changes.
TEST_F(ListenerTest, BatchedChangesNotifyOnlyWhenTheHolderAsks) {
    BcActiveSymbologyManager registry;
    registerListeners(registry, 3);
    registry.setSymbologyEnabled(BcSymbology::aztec, true);
    takeCalls();

    registry.setNotificationsEnabled(false);
    registry.setSymbologyEnabled(BcSymbology::code39, true);
    registry.setActiveSymbolCounts(BcSymbology::code39, {5, 6});
    registry.setColorInvertedEnabled(BcSymbology::qr, true);
    registry.disableAllSymbologies();
    registry.enableStandardSymbologies();
    EXPECT_TRUE(takeCalls().empty());
    registry.setNotificationsEnabled(true);
    registry.notifyListeners();
    EXPECT_EQ(takeCalls(), (std::vector<int>{0, 1, 2}));
    // On again through the standard set, after being disabled along with the rest. Aztec is not in
    // that set, so it stays off.
    EXPECT_TRUE(registry.isSymbologyEnabled(BcSymbology::code39));
    EXPECT_FALSE(registry.isSymbologyEnabled(BcSymbology::aztec));
    // The counts 5 and 6 were set before the disable and enable calls, which must leave the other
    // settings alone.
    EXPECT_EQ(registry.findSymbologySettings(BcSymbology::code39)->activeSymbolCounts().values(), (Counts{5, 6}));
}

// A default-made listener has no callback to run, so the registry must pass over it and carry on.
// The last listener logs 1, not 2, because the empty one was not numbered by makeListener().
TEST_F(ListenerTest, AnEmptyCallbackDoesNotStopTheListenersAfterIt) {
    BcActiveSymbologyManager registry;
    registry.addListener(makeListener());
    registry.addListener(BcActiveSymbologyManager::Listener());
    registry.addListener(makeListener());
    registry.setSymbologyEnabled(BcSymbology::qr, true);
    EXPECT_EQ(takeCalls(), (std::vector<int>{0, 1}));
}

TEST_F(ListenerTest, AListenerMayLeaveWhileBeingNotified) {
    BcActiveSymbologyManager registry;
    // Captured by reference, since the listener that removes must be created before the one whose
    // id it needs.
    uint32_t leaverId = 0;
    // Created first, so it has the lower id and runs before the other one.
    const BcActiveSymbologyManager::Listener removesLater([&registry, &leaverId](const BcActiveSymbologyManager&) {
        registry.removeListener(leaverId);
    });
    const auto later = makeListener();
    leaverId = later.id;
    registry.addListener(removesLater);
    registry.addListener(later);
    registry.notifyListeners();
    // The first listener logs nothing itself, so an empty log means that the removed one was not
    // called, although it was registered when the round began.
    EXPECT_TRUE(takeCalls().empty());
}

// A copy takes over the settings and the blurry search flag, but not the listeners, and its
// notifications are on even if the source had them off.
TEST_F(ListenerTest, CopyIsDeepWithoutListenersAndNotifiesAgain) {
    BcActiveSymbologyManager source;
    registerListeners(source, 1);
    source.setSymbologyEnabled(BcSymbology::ean13, true);
    source.setExtendedBlurrySearch(false);
    source.setNotificationsEnabled(false);
    takeCalls();

    BcActiveSymbologyManager copy(source);
    EXPECT_TRUE(copy.notificationsEnabled());
    EXPECT_FALSE(copy.extendedBlurrySearch());
    EXPECT_EQ(copy.getEnabledSymbologies(), 0x1u);
    EXPECT_EQ(copy.symbologySettings().size(), 27u);
    // Different addresses show that the settings objects were duplicated, and a reference count of
    // 1 shows that the copy is their sole owner.
    EXPECT_NE(copy.findSymbologySettings(BcSymbology::ean13), source.findSymbologySettings(BcSymbology::ean13));
    EXPECT_EQ(copy.findSymbologySettings(BcSymbology::ean13)->referenceCount(), 1);

    copy.setSymbologyEnabled(BcSymbology::ean13, false);
    // Writes straight into the settings object, which would also change the source if the two
    // registries shared it.
    copy.findSymbologySettings(BcSymbology::code128)->activeSymbolCounts().assign({40});
    copy.notifyListeners();
    // The copy has notifications on and was asked to notify, so silence means that it holds no
    // listeners.
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(source.isSymbologyEnabled(BcSymbology::ean13));
    EXPECT_EQ(source.findSymbologySettings(BcSymbology::code128)->activeSymbolCounts().values(), range(7, 20));
}

// Settings objects are reference counted. The registry holds one reference and kept adds a second;
// when the registry goes, its reference is dropped and the object stays readable through kept.
TEST(ActiveSymbologyManager, SettingsObjectsOutliveTheRegistryWhileRetained) {
    KbCountedRef<BcBarcodeSymbologySettings> kept;
    {
        const BcActiveSymbologyManager registry;
        kept = registry.findSymbologySettings(BcSymbology::qr);
        EXPECT_EQ(kept->referenceCount(), 2);
    }
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_EQ(kept->identifier(), "qr");
}

} // namespace
