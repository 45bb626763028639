#pragma once

#include "BarcodeScanner/KBSCode.h"
#include "BarcodeScanner/KBSTrackedCode.h"
#include "BarcodeScanner/KVSessionObjectTracker.h"
#include "korvane/kv_common.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

// What the scan delegate sees of one delivery: the codes of this frame and so far, and
// the requests it can make (pause, stop, reject a code). Used on the recognition queue,
// except the scanning flag, which the main queue reads too.
class KBSScanSession {
public:
    // Takes a reference of its own on the engine session.
    explicit KBSScanSession(KvOpaqueBarcodeScannerSession* session);
    ~KBSScanSession();
    KBSScanSession(const KBSScanSession&) = delete;
    KBSScanSession& operator=(const KBSScanSession&) = delete;

    KvOpaqueBarcodeScannerSession* handle() const { return session_; }

    // Each code holds its own reference, so it stays valid after later frames.
    std::vector<std::shared_ptr<KBSCode>> newlyRecognizedCodes() const;
    std::vector<std::shared_ptr<KBSCode>> allRecognizedCodes() const;
    std::vector<std::shared_ptr<KBSCode>> newlyLocalizedCodes() const;
    // A copy of the tracker's codes; empty without a tracker.
    std::map<long, std::shared_ptr<KBSTrackedCode>> trackedCodes() const;

    // Forgets the session's codes, rejections and rejected tracked codes.
    void clear();
    void clearTracking();

    void pauseScanning();
    void resumeScanning();
    void stopScanning();
    bool isScanning() const;
    bool pauseRequested() const { return pauseRequested_; }
    void resetPauseFlag() { pauseRequested_ = false; }
    bool stopRequested() const { return stopRequested_; }
    void resetStopFlag() { stopRequested_ = false; }

    // Codes are matched by their engine barcode, so a code made again for the same
    // barcode is rejected too.
    void rejectCode(const KBSCode& code);
    // The codes not rejected, in order; the rejections are then forgotten.
    std::vector<std::shared_ptr<KBSCode>> getNonRejectedCodesAndClearRejectionStatus(
        const std::vector<std::shared_ptr<KBSCode>>& codes);
    void rejectTrackedCode(const KBSTrackedCode& code);
    const std::set<long>& rejectedTrackedIdentifiers() const { return rejectedTrackedIdentifiers_; }

    std::shared_ptr<KVSessionObjectTracker> objectTracker() const { return objectTracker_; }
    void setObjectTracker(std::shared_ptr<KVSessionObjectTracker> tracker) { objectTracker_ = std::move(tracker); }

private:
    std::vector<std::shared_ptr<KBSCode>> convert(KvOpaqueBarcodeArray* array) const;

    KvOpaqueBarcodeScannerSession* session_;
    bool pauseRequested_ = false;
    bool stopRequested_ = false;
    std::atomic<bool> isScanning_{false};
    std::set<const KvOpaqueBarcode*> rejected_;
    std::shared_ptr<KVSessionObjectTracker> objectTracker_;
    std::set<long> rejectedTrackedIdentifiers_;
};
