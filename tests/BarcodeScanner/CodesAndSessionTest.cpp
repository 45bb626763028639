/*
 * Checks code objects, tracked codes and the scan session against a scripted engine that hands out
 * barcode handles and counts the references to them. A test makes handles with chosen properties,
 * wraps them directly or lets the session deliver them, and then compares what the wrappers
 * report. The reference counts show who still holds a handle, so the engine is declared first in
 * each test and outlives the wrappers. The session tests also follow the state that lasts between
 * calls: rejections, and the pause and stop requests.
 */
#include "BarcodeScanner/KBSCode.h"
#include "BarcodeScanner/KBSScanSession.h"
#include "ScriptedEngine.h"

#include "korvane/kv_symbology.h"

#include <gtest/gtest.h>

namespace {

using Code = ScriptedEngine::Code;

TEST(Code, SymbologyStringsFollowTheTableAndGs1Marks) {
    ScriptedEngine engine;
    struct Case {
        long symbology;
        bool gs1;
        const char* expected;
    };
    // The GS1 mark changes the string of a symbology that is otherwise the same: CODE128 becomes
    // GS1-128 and QR becomes GS1-QR. Symbology 0 gives "@UNKNOWN" here, while a code made from
    // text gives "UNKNOWN".
    const Case cases[] = {
        {0, false, "@UNKNOWN"},
        {KV_SYMBOLOGY_EAN13, false, "EAN13"},
        {KV_SYMBOLOGY_UPCA, false, "UPC12"},
        {KV_SYMBOLOGY_CODE128, false, "CODE128"},
        {KV_SYMBOLOGY_CODE128, true, "GS1-128"},
        {KV_SYMBOLOGY_QR, true, "GS1-QR"},
        {KV_SYMBOLOGY_QR, false, "QR"},
        {KV_SYMBOLOGY_DATA_MATRIX, true, "GS1-DATAMATRIX"},
        {KV_SYMBOLOGY_INTERLEAVED_2_OF_5, false, "ITF"},
        {KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, true, "GS1-DATABAR-EXPANDED"},
        {KV_SYMBOLOGY_TWO_DIGIT_ADD_ON, false, "TWO-DIGIT-ADD-ON"},
        {KV_SYMBOLOGY_KIX, false, "KIX"},
        // Past the table: the engine's identifier in upper case.
        {KV_SYMBOLOGY_DOTCODE, false, "DOTCODE"},
        {KV_SYMBOLOGY_MICRO_QR, false, "MICROQR"},
    };
    for (const Case& c : cases) {
        KBSCode code(engine.makeCode(Code().withSymbology(c.symbology).withGs1(c.gs1)));
        EXPECT_EQ(code.symbologyString(), c.expected) << c.symbology;
        // The name is the engine's own identifier and does not change with the GS1 mark.
        EXPECT_EQ(code.symbologyName(), kv_symbology_to_string(static_cast<KvSymbology>(c.symbology)));
    }
}

// A code made from text has a null handle, so each getter must answer with a fixed value and not
// ask the engine. The symbol count is then -1, which keeps it apart from a real count, and the
// composite flag is 1.
TEST(Code, CodesFromTextHaveNoEngineSide) {
    const auto code = KBSCode::withText("Grüße");
    EXPECT_EQ(code->handle(), nullptr);
    EXPECT_EQ(code->symbology(), 0);
    EXPECT_EQ(code->symbologyName(), "unknown");
    EXPECT_EQ(code->symbologyString(), "UNKNOWN");
    EXPECT_TRUE(code->isRecognized());
    EXPECT_FALSE(code->isGs1DataCarrier());
    EXPECT_FALSE(code->isColorInverted());
    EXPECT_FALSE(code->hasLocation());
    EXPECT_EQ(code->location(), KBSQuadrilateral{});
    EXPECT_EQ(code->symbolCount(), -1);
    EXPECT_EQ(code->compositeFlag(), 1);
    EXPECT_EQ(code->data(), "Grüße");
    // The literal is split because a hex escape takes in every hex digit after it, so an "e" right
    // behind \x9F would become part of the number.
    EXPECT_EQ(code->rawData(), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(Code, DataPrefersTheConversionAndFallsBackToValidRawBytes) {
    ScriptedEngine engine;
    struct Case {
        std::string bytes;
        std::optional<std::string> converted;
        std::optional<std::string> data;
    };
    // In order: a conversion exists and wins over the bytes; none exists, but the bytes are valid
    // UTF-8 and serve as the text; none exists and FF FE is not UTF-8, so there is no text; the
    // conversion itself is invalid UTF-8, so there is no text even though the raw bytes "ok" would
    // have been valid.
    const Case cases[] = {
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"plain", std::nullopt, "plain"},
        {"\xFF\xFE", std::nullopt, std::nullopt},
        {"ok", std::string("\xC0\xAF"), std::nullopt},
    };
    for (const Case& c : cases) {
        KBSCode code(engine.makeCode(Code().withBytes(c.bytes).withUtf8(c.converted)));
        EXPECT_EQ(code.data(), c.data) << c.bytes;
        EXPECT_EQ(code.rawData(), c.bytes);
        const Json::Value dictionary = code.toDictionary();
        // Without a text the key is left out of the dictionary, while the raw bytes are still
        // there as an array with one number per byte.
        EXPECT_EQ(dictionary.isMember("barcode"), c.data.has_value());
        EXPECT_EQ(dictionary["rawData"].size(), c.bytes.size());
        // The cast matters where char is signed: the byte E9 must compare as 233, not as -23.
        EXPECT_EQ(dictionary["rawData"][0].asInt(), static_cast<unsigned char>(c.bytes[0]));
    }
}

TEST(Code, EngineFlagsAndLocation) {
    ScriptedEngine engine;
    const KvQuadrilateral corners{{1, 2}, {30, 2}, {30, 40}, {1, 40}};
    KBSCode localized(engine.makeCode(
        Code().withLocation(corners).withRecognized(false).withColorInverted(true).withSymbolCount(12).withComposite(4)));
    EXPECT_FALSE(localized.isRecognized());
    // Only recognized codes tell their colour inversion.
    EXPECT_FALSE(localized.isColorInverted());
    EXPECT_EQ(localized.symbolCount(), 12);
    EXPECT_EQ(localized.compositeFlag(), 0x4);
    EXPECT_TRUE(localized.hasLocation());
    EXPECT_EQ(localized.location(), (KBSQuadrilateral{{1, 2}, {30, 2}, {30, 40}, {1, 40}}));
    KBSCode inverted(engine.makeCode(Code().withColorInverted(true)));
    EXPECT_TRUE(inverted.isColorInverted());
    // These two symbologies report no location although the engine's code was given corners.
    for (const long databar : {KV_SYMBOLOGY_GS1_DATABAR, KV_SYMBOLOGY_GS1_DATABAR_EXPANDED})
        EXPECT_FALSE(KBSCode(engine.makeCode(Code().withSymbology(databar).withLocation(corners))).hasLocation());
}

// Follows the references through a delivery: the session holds one on the engine's session, and
// each code object holds one on its barcode for as long as it lives.
TEST(ScanSession, CodesHoldTheirOwnReferencesAndArraysAreReleased) {
    ScriptedEngine engine;
    KvOpaqueBarcode* first = engine.makeCode(Code().withBytes("1"));
    KvOpaqueBarcode* second = engine.makeCode(Code().withBytes("2"));
    KvOpaqueBarcode* shadow = engine.makeCode(Code().withRecognized(false));
    std::vector<std::shared_ptr<KBSCode>> kept;
    {
        KBSScanSession session(engine.session());
        EXPECT_EQ(engine.sessionReferences(), 1);
        engine.setCodes({first, second}, {first, second}, {shadow});
        kept = session.newlyRecognizedCodes();
        EXPECT_EQ(session.allRecognizedCodes().size(), 2u);
        ASSERT_EQ(session.newlyLocalizedCodes().size(), 1u);
        // Three lists were read by now, and each engine array behind them has been released.
        EXPECT_EQ(engine.liveArrays(), 0);
        // The session moves on; the codes handed out stay valid.
        engine.setCodes({});
        session.clear();
        EXPECT_EQ(engine.sessionClears(), 1);
        EXPECT_TRUE(session.newlyRecognizedCodes().empty());
    }
    EXPECT_EQ(engine.sessionReferences(), 0);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1]->rawData(), "2");
    // One reference belongs to the engine and one to the code in kept, which has outlived the
    // session. Clearing kept leaves the engine's alone.
    EXPECT_EQ(engine.references(first), 2);
    kept.clear();
    EXPECT_EQ(engine.references(first), 1);
    // The localized code was only held by a temporary list, so its extra reference is gone
    // already.
    EXPECT_EQ(engine.references(shadow), 1);
}

TEST(ScanSession, RejectionsMatchByBarcodeAndLastOneDelivery) {
    ScriptedEngine engine;
    KBSScanSession session(engine.session());
    KvOpaqueBarcode* handles[] = {engine.makeCode(Code()), engine.makeCode(Code()), engine.makeCode(Code())};
    engine.setCodes({handles[0], handles[1], handles[2]});
    const auto codes = session.newlyRecognizedCodes();
    session.rejectCode(*codes[0]);
    // A code made again for the same barcode is the same code.
    session.rejectCode(KBSCode(handles[2]));
    // Handles 0 and 2 are rejected, so only the middle code is left, as the same object that was
    // passed in. The call also forgets the rejections, which is why the next one returns all three
    // codes.
    const auto kept = session.getNonRejectedCodesAndClearRejectionStatus(codes);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], codes[1]);
    EXPECT_EQ(session.getNonRejectedCodesAndClearRejectionStatus(codes).size(), 3u);

    // Tracked codes are rejected by identifier in a set of their own, which clear() empties.
    session.rejectTrackedCode(KBSTrackedCode(handles[0], 42));
    EXPECT_EQ(session.rejectedTrackedIdentifiers(), (std::set<long>{42}));
    session.clear();
    EXPECT_TRUE(session.rejectedTrackedIdentifiers().empty());
    EXPECT_TRUE(session.trackedCodes().empty());
}

TEST(ScanSession, PauseAndStopRequestsActOnce) {
    ScriptedEngine engine;
    KBSScanSession session(engine.session());
    // A new session does not scan until it is resumed.
    EXPECT_FALSE(session.isScanning());
    session.resumeScanning();
    EXPECT_TRUE(session.isScanning());
    session.pauseScanning();
    EXPECT_TRUE(session.pauseRequested());
    EXPECT_FALSE(session.isScanning());
    // Resetting the flag only takes back the request. Scanning stays off until resumeScanning() is
    // called.
    session.resetPauseFlag();
    EXPECT_FALSE(session.pauseRequested());
    EXPECT_FALSE(session.isScanning());
    session.resumeScanning();
    session.stopScanning();
    EXPECT_TRUE(session.stopRequested());
    EXPECT_FALSE(session.isScanning());
    session.resetStopFlag();
    EXPECT_FALSE(session.stopRequested());
}

TEST(TrackedCode, LocationIsTheTrackedOne) {
    ScriptedEngine engine;
    KvOpaqueBarcode* handle = engine.makeCode(Code().withLocation({{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
    KBSTrackedCode tracked(handle, 7);
    EXPECT_EQ(tracked.identifier(), 7);
    EXPECT_TRUE(tracked.shouldAnimateFromPreviousToNextState);
    // The corners of the engine's barcode are not used as a substitute: the location stays empty
    // until trackedLocation is set.
    EXPECT_EQ(tracked.location(), KBSQuadrilateral{});
    tracked.trackedLocation = {{5, 5}, {9, 5}, {9, 9}, {5, 9}};
    EXPECT_EQ(tracked.location(), tracked.trackedLocation);
    // The tracked code holds its own reference beside the engine's.
    EXPECT_EQ(engine.references(handle), 2);
}

} // namespace
