/*
 * Drives a barcode scanner and its session through handles. A scanner is created from a
 * recognition context and configured before its handle goes out; its session then answers with
 * lists of codes, each wrapped in a new array that the caller releases. Handles are checked and
 * held before the guarded body runs, so a null handle aborts with a message while an exception
 * inside the body becomes null or false.
 */
#include "korvane/kv_barcode_scanner.h"

#include "capi/KvBarcodeArrayImpl.h"
#include "capi/KvBoundary.h"
#include "capi/KvEngineTestEntries.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcRecognitionContext.h"

namespace {

using Query = BcResultList (BcBarcodeScannerSession::*)() const;

// A new array of the session's list, with one reference for the caller.
KvOpaqueBarcodeArray* codeArray(const KvOpaqueBarcodeScannerSession* session, const char* function, Query query) {
    // The exported function passes its own __func__ down, so the message for a null session names
    // the function the caller used and not this helper.
    const KvHeld held(session, function, "session");
    return kvNoThrow<KvOpaqueBarcodeArray*>(nullptr, [&] {
        // The member pointer picks which of the session's lists is taken. The new array keeps its
        // own references to the codes, so it does not depend on the session still listing them.
        return kvHandOut<KvOpaqueBarcodeArray>(
            KbCountedRef<KvBarcodeArrayImpl>(new KvBarcodeArrayImpl((held.get()->*query)())));
    });
}

} // namespace

extern "C" {

KvOpaqueBarcodeScanner* kv_barcode_scanner_new_with_settings(KvOpaqueRecognitionContext* context,
                                                             const KvOpaqueBarcodeScannerSettings* settings) {
    // The context is checked before the settings, so when both are null the message names the
    // context.
    const KvHeld heldContext(context, __func__, "context");
    const KvHeld heldSettings(settings, __func__, "settings");
    return kvNoThrow<KvOpaqueBarcodeScanner*>(nullptr, [&]() -> KvOpaqueBarcodeScanner* {
        // A context that already has a scanner gives null here; it does not get a second one, nor
        // is the existing one returned.
        if (heldContext->barcodeScanner() != nullptr)
            return nullptr;
        const KbCountedRef<BcBarcodeScanner> scanner = heldContext->createBarcodeScanner();
        // The settings go in before the handle is made, so the caller never receives an
        // unconfigured scanner: if this throws, the result is null.
        scanner->applySettings(*heldSettings);
        return kvHandOut<KvOpaqueBarcodeScanner>(scanner);
    });
}

void kv_barcode_scanner_retain(KvOpaqueBarcodeScanner* scanner) { kvRetain(scanner, __func__, "scanner"); }

void kv_barcode_scanner_release(KvOpaqueBarcodeScanner* scanner) { kvRelease(scanner); }

KvOpaqueBarcodeScannerSession* kv_barcode_scanner_get_session(const KvOpaqueBarcodeScanner* scanner) {
    // The session is lent without a new reference. A caller who keeps it apart from the scanner
    // takes one with kv_barcode_scanner_session_retain.
    return kvHandle<KvOpaqueBarcodeScannerSession>(KvHeld(scanner, __func__, "scanner")->session());
}

void kv_barcode_scanner_apply_settings(KvOpaqueBarcodeScanner* scanner,
                                       const KvOpaqueBarcodeScannerSettings* settings) {
    const KvHeld heldScanner(scanner, __func__, "scanner");
    const KvHeld heldSettings(settings, __func__, "settings");
    // An exception ends here and the caller is not told that the settings were not fully applied.
    kvNoThrow([&] { heldScanner->applySettings(*heldSettings); });
}

bool kv_barcode_scanner_is_setup_complete(const KvOpaqueBarcodeScanner* scanner) {
    const KvHeld held(scanner, __func__, "scanner");
    // False means either that setup is still going on or that the query threw.
    return kvNoThrow(false, [&] { return held->isSetupComplete(); });
}

bool kv_barcode_scanner_wait_for_setup_completed(KvOpaqueBarcodeScanner* scanner) {
    const KvHeld held(scanner, __func__, "scanner");
    return kvNoThrow(false, [&] { return held->waitForSetupCompleted(); });
}

void kv_barcode_scanner_session_retain(KvOpaqueBarcodeScannerSession* session) {
    kvRetain(session, __func__, "session");
}

void kv_barcode_scanner_session_release(KvOpaqueBarcodeScannerSession* session) { kvRelease(session); }

KvOpaqueBarcodeArray* kv_barcode_scanner_session_get_newly_recognized_codes(
    const KvOpaqueBarcodeScannerSession* session) {
    return codeArray(session, __func__, &BcBarcodeScannerSession::getNewlyRecognizedCodes);
}

KvOpaqueBarcodeArray* kv_barcode_scanner_session_get_newly_localized_codes(
    const KvOpaqueBarcodeScannerSession* session) {
    return codeArray(session, __func__, &BcBarcodeScannerSession::getNewlyLocalizedCodes);
}

KvOpaqueBarcodeArray* kv_barcode_scanner_session_get_all_recognized_codes(
    const KvOpaqueBarcodeScannerSession* session) {
    return codeArray(session, __func__, &BcBarcodeScannerSession::getAllRecognizedCodes);
}

void kv_barcode_scanner_session_clear(KvOpaqueBarcodeScannerSession* session) {
    KvHeld(session, __func__, "session")->clear();
}

uint32_t kv_barcode_scanner_session_get_last_processed_frame_id(const KvOpaqueBarcodeScannerSession* session) {
    return KvHeld(session, __func__, "session")->lastProcessedFrameId();
}

} // extern "C"

void kv_barcode_scanner_unload_blurry_tables(KvOpaqueBarcodeScanner* scanner) {
    const KvHeld held(scanner, __func__, "scanner");
    kvNoThrow([&] { held->unloadBlurryTables(); });
}

void kv_barcode_scanner_release_localization_resources(KvOpaqueBarcodeScanner* scanner) {
    const KvHeld held(scanner, __func__, "scanner");
    kvNoThrow([&] { held->releaseLocalizationResources(); });
}

const BcResultList& kv_barcode_scanner_get_last_frame_result(const KvOpaqueBarcodeScanner* scanner) {
    // The list is returned by reference and the hold ends on return, so the caller's own reference
    // to the scanner must last as long as the list is used.
    return KvHeld(scanner, __func__, "scanner")->getLastFrameResult();
}

BcDebugImages kv_barcode_scanner_get_last_frame_debug_images(const KvOpaqueBarcodeScanner* scanner) {
    const KvHeld held(scanner, __func__, "scanner");
    // An exception gives a default-constructed BcDebugImages.
    return kvNoThrow(BcDebugImages(), [&] { return held->getLastFrameDebugImages(); });
}
