/*
 * Wraps an engine scan session for the delegate and keeps the requests made on it. Code lists are
 * fetched from the engine on each call and turned into shared objects, while rejections, pauses
 * and stops are only recorded here. Pausing or stopping drops the scanning flag at once and leaves
 * a request flag set until it is reset, so resuming alone does not withdraw a request.
 */
#include "BarcodeScanner/KBSScanSession.h"

#include "BarcodeScanner/KVEngineInterface.h"

KBSScanSession::KBSScanSession(KvOpaqueBarcodeScannerSession* session) : session_(session) {
    kvEngine().barcode_scanner_session_retain(session_);
}

KBSScanSession::~KBSScanSession() {
    kvEngine().barcode_scanner_session_release(session_);
    session_ = nullptr;
}

std::vector<std::shared_ptr<KBSCode>> KBSScanSession::convert(KvOpaqueBarcodeArray* array) const {
    KVEngineInterface& engine = kvEngine();
    std::vector<std::shared_ptr<KBSCode>> codes;
    const uint32_t count = engine.barcode_array_get_size(array);
    for (uint32_t i = 0; i < count; ++i)
        codes.push_back(std::make_shared<KBSCode>(engine.barcode_array_get_item_at(array, i)));
    // Released only after every item has been wrapped, since each KBSCode is made from a pointer
    // the array handed out. The array is used up here, so callers must not touch it again.
    engine.barcode_array_release(array);
    return codes;
}

std::vector<std::shared_ptr<KBSCode>> KBSScanSession::newlyRecognizedCodes() const {
    return convert(kvEngine().barcode_scanner_session_get_newly_recognized_codes(session_));
}

std::vector<std::shared_ptr<KBSCode>> KBSScanSession::allRecognizedCodes() const {
    return convert(kvEngine().barcode_scanner_session_get_all_recognized_codes(session_));
}

std::vector<std::shared_ptr<KBSCode>> KBSScanSession::newlyLocalizedCodes() const {
    return convert(kvEngine().barcode_scanner_session_get_newly_localized_codes(session_));
}

std::map<long, std::shared_ptr<KBSTrackedCode>> KBSScanSession::trackedCodes() const {
    return objectTracker_ ? objectTracker_->trackedCodes() : std::map<long, std::shared_ptr<KBSTrackedCode>>();
}

void KBSScanSession::clear() {
    kvEngine().barcode_scanner_session_clear(session_);
    rejected_.clear();
    // The tracker itself is left alone; only the identifiers rejected so far go.
    clearTracking();
}

void KBSScanSession::clearTracking() {
    rejectedTrackedIdentifiers_.clear();
}

void KBSScanSession::pauseScanning() {
    isScanning_.exchange(false);
    pauseRequested_ = true;
}

void KBSScanSession::resumeScanning() {
    isScanning_.exchange(true);
}

void KBSScanSession::stopScanning() {
    isScanning_.exchange(false);
    stopRequested_ = true;
}

bool KBSScanSession::isScanning() const {
    return isScanning_.load();
}

void KBSScanSession::rejectCode(const KBSCode& code) {
    rejected_.insert(code.handle());
}

std::vector<std::shared_ptr<KBSCode>> KBSScanSession::getNonRejectedCodesAndClearRejectionStatus(
    const std::vector<std::shared_ptr<KBSCode>>& codes) {
    std::vector<std::shared_ptr<KBSCode>> kept;
    for (const auto& code : codes)
        if (!rejected_.contains(code->handle()))
            kept.push_back(code);
    // Cleared even when nothing matched, so a rejection counts for one pass: with A rejected, {A,
    // B} gives {B}, and the next call gives {A, B}.
    rejected_.clear();
    return kept;
}

void KBSScanSession::rejectTrackedCode(const KBSTrackedCode& code) {
    rejectedTrackedIdentifiers_.insert(code.identifier());
}
