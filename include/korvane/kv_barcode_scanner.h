/* The barcode scanner of a recognition context and its session.
 *
 * The scanner reads codes in every frame the context processes; its session keeps the
 * codes found since it was last cleared and those of the last frame. Code lists leave the
 * session as new barcode arrays that hold their own references to the codes and stay
 * valid while further frames are processed. */
#ifndef KORVANE_KV_BARCODE_SCANNER_H
#define KORVANE_KV_BARCODE_SCANNER_H

#include "korvane/kv_barcode.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The context's scanner, running with a copy of the settings, with one reference for the
 * caller besides the context's own. A context has one scanner for its whole life: null
 * when it already has one (also after the caller released it). */
KvOpaqueBarcodeScanner* kv_barcode_scanner_new_with_settings(KvOpaqueRecognitionContext* context,
                                                             const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_retain(KvOpaqueBarcodeScanner* scanner);
void kv_barcode_scanner_release(KvOpaqueBarcodeScanner* scanner);

/* Borrowed: the same session for the scanner's whole life. */
KvOpaqueBarcodeScannerSession* kv_barcode_scanner_get_session(const KvOpaqueBarcodeScanner* scanner);

/* The scanner copies the settings; later edits reach it when they are applied again. */
void kv_barcode_scanner_apply_settings(KvOpaqueBarcodeScanner* scanner,
                                       const KvOpaqueBarcodeScannerSettings* settings);

/* Whether the background preparation of the blurry reader's tables has finished with the
 * tables ready; the wait blocks until the preparation has ended. */
bool kv_barcode_scanner_is_setup_complete(const KvOpaqueBarcodeScanner* scanner);
bool kv_barcode_scanner_wait_for_setup_completed(KvOpaqueBarcodeScanner* scanner);

void kv_barcode_scanner_session_retain(KvOpaqueBarcodeScannerSession* session);
void kv_barcode_scanner_session_release(KvOpaqueBarcodeScannerSession* session);

/* New arrays with one reference: the recognized codes of the last frame, the codes of the
 * last frame that were only located, and every code the session keeps. */
KvOpaqueBarcodeArray* kv_barcode_scanner_session_get_newly_recognized_codes(
    const KvOpaqueBarcodeScannerSession* session);
KvOpaqueBarcodeArray* kv_barcode_scanner_session_get_newly_localized_codes(
    const KvOpaqueBarcodeScannerSession* session);
KvOpaqueBarcodeArray* kv_barcode_scanner_session_get_all_recognized_codes(
    const KvOpaqueBarcodeScannerSession* session);

/* Forgets every code and restarts the session's clock. */
void kv_barcode_scanner_session_clear(KvOpaqueBarcodeScannerSession* session);

/* The number of the last frame that updated the session. */
uint32_t kv_barcode_scanner_session_get_last_processed_frame_id(const KvOpaqueBarcodeScannerSession* session);

#ifdef __cplusplus
}

/* Give memory back until the next frame or settings need it. These two are C++ functions. */
void kv_barcode_scanner_unload_blurry_tables(KvOpaqueBarcodeScanner* scanner);
void kv_barcode_scanner_release_localization_resources(KvOpaqueBarcodeScanner* scanner);
#endif

#endif /* KORVANE_KV_BARCODE_SCANNER_H */
