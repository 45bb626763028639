/*
 * Replaces the engine's function table with one that tests control: the constructor installs the
 * object, overrides answer from its own records, and functions left alone keep the behaviour of
 * KVEngineInterface. A test makes codes with makeCode, places them in the session with setCodes,
 * queues frame results with scriptStatuses, and later reads counters and notes. The opaque handles
 * given out here are casts of pointers to the script's own objects, so the overrides can cast them
 * straight back. One mutex covers the counts and notes, because frames run on the recognition
 * queue while a test reads from its own thread.
 */
#pragma once

#include "BarcodeScanner/KVEngineInterface.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An engine table whose frames, sessions and codes follow a script, so that tests reach
// every status and code property on demand; scanner settings, contexts and rate limits
// stay real. Handles of sessions, codes and arrays are the script's own records and
// carry reference counts that tests can check.
class ScriptedEngine : public KVEngineInterface {
public:
    struct Code {
        // 0x10 is 16, the value the symbology tests expect for KV_SYMBOLOGY_CODE128, so a code is
        // Code 128 unless the script says otherwise.
        long symbology = 0x10;
        std::string bytes;
        // What the UTF-8 conversion yields; nothing for "no conversion".
        std::optional<std::string> utf8;
        KvQuadrilateral location{};
        bool recognized = true;
        bool gs1 = false;
        bool colorInverted = false;
        int symbolCount = -1;
        uint32_t composite = 0;
        // Reaches the code under test through tracked_object_get_id alone; none of the barcode
        // functions report it.
        uint32_t trackingId = 0;

        // Chained setters keep scripted codes to one line each.
        Code& withSymbology(long value) { symbology = value; return *this; }
        Code& withBytes(std::string value) { bytes = std::move(value); return *this; }
        Code& withUtf8(std::optional<std::string> value) { utf8 = std::move(value); return *this; }
        Code& withLocation(KvQuadrilateral value) { location = value; return *this; }
        Code& withRecognized(bool value) { recognized = value; return *this; }
        Code& withGs1(bool value) { gs1 = value; return *this; }
        Code& withColorInverted(bool value) { colorInverted = value; return *this; }
        Code& withSymbolCount(int value) { symbolCount = value; return *this; }
        Code& withComposite(uint32_t value) { composite = value; return *this; }
        Code& withTrackingId(uint32_t value) { trackingId = value; return *this; }
    };

    // The table is in place only between construction and destruction. Declare the engine before
    // any context that uses it: locals and members are destroyed in reverse order, so the context
    // then releases its handles while the script is still installed.
    ScriptedEngine() { install(this); }
    ~ScriptedEngine() override { install(nullptr); }

    // A code held by the script; its count starts at one (the script's own).
    KvOpaqueBarcode* makeCode(const Code& code) {
        // Each record gets its own heap allocation, so a handle stays valid when codes_ grows.
        // Records live until the engine is destroyed, whatever their count says.
        std::lock_guard lock(mutex_);
        codes_.push_back(std::make_unique<Record>(Record{code, 1}));
        return reinterpret_cast<KvOpaqueBarcode*>(codes_.back().get());
    }
    // Back at 1 means that the code under test has balanced its retains with releases, since the
    // script's own reference is never dropped by the script itself.
    int references(const KvOpaqueBarcode* code) {
        std::lock_guard lock(mutex_);
        return record(code).references;
    }
    KvOpaqueBarcodeScannerSession* session() { return reinterpret_cast<KvOpaqueBarcodeScannerSession*>(&session_); }
    // Starts at 0, unlike the count of a code, so a balanced user of the session brings it back to
    // 0.
    int sessionReferences() {
        std::lock_guard lock(mutex_);
        return session_.references;
    }
    int sessionClears() {
        std::lock_guard lock(mutex_);
        return session_.clears;
    }
    // Replaces the three lists together, and a list left out becomes empty: setCodes({a}) makes a
    // newly recognized but leaves the lists of all and of localized codes empty. The codes are not
    // retained by being listed.
    void setCodes(std::vector<KvOpaqueBarcode*> newlyRecognized, std::vector<KvOpaqueBarcode*> all = {},
                  std::vector<KvOpaqueBarcode*> localized = {}) {
        std::lock_guard lock(mutex_);
        session_.newlyRecognized = std::move(newlyRecognized);
        session_.all = std::move(all);
        session_.localized = std::move(localized);
    }
    // Arrays handed out minus arrays released; 0 once the code under test has returned every one
    // it asked for.
    int liveArrays() {
        std::lock_guard lock(mutex_);
        return liveArrays_;
    }

    // Statuses of the next frames, in order; 1 once the script runs out.
    void scriptStatuses(std::vector<uint32_t> statuses) {
        std::lock_guard lock(mutex_);
        // Appends, so a second call adds to what is still waiting instead of replacing it.
        statuses_.insert(statuses_.end(), statuses.begin(), statuses.end());
    }
    // Runs inside frame processing, on the recognition queue.
    void onProcessFrame(std::function<void(const KvOpaqueImageDescription*, const uint8_t*)> hook) {
        std::lock_guard lock(mutex_);
        frameHook_ = std::move(hook);
    }
    int framesProcessed() {
        std::lock_guard lock(mutex_);
        return framesProcessed_;
    }

    // Takes the next status and a copy of the hook under the lock, then calls the hook without it.
    // With {4, 3} scripted, three frames return 4, 3 and then 1. The frame is counted before the
    // hook runs, so a hook that asks framesProcessed() sees its own frame included.
    KvProcessFrameResult recognition_context_process_frame(KvOpaqueRecognitionContext* context,
                                                           const KvOpaqueImageDescription* description,
                                                           const uint8_t* data) override {
        std::function<void(const KvOpaqueImageDescription*, const uint8_t*)> hook;
        uint32_t status = 1;
        {
            std::lock_guard lock(mutex_);
            ++framesProcessed_;
            hook = frameHook_;
            if (!statuses_.empty()) {
                status = statuses_.front();
                statuses_.pop_front();
            }
        }
        (void)context;
        // The mutex is not recursive: with the lock still held, a hook that calls setCodes or
        // another locking method would deadlock.
        if (hook)
            hook(description, data);
        return {status, 0};
    }

    void barcode_retain(KvOpaqueBarcode* barcode) override {
        std::lock_guard lock(mutex_);
        ++record(barcode).references;
    }
    // Only counts. The record is not freed at zero, so a test can still read the count after the
    // last release.
    void barcode_release(KvOpaqueBarcode* barcode) override {
        std::lock_guard lock(mutex_);
        --record(barcode).references;
    }
    KvSymbology barcode_get_symbology(const KvOpaqueBarcode* barcode) override {
        return static_cast<KvSymbology>(code(barcode).symbology);
    }
    // A view into the record's own string, with no ownership flag, so the caller must not free it.
    // The length travels with the pointer, so bytes that contain zeros come through whole.
    KvByteArray barcode_get_data(const KvOpaqueBarcode* barcode) override {
        const std::string& bytes = code(barcode).bytes;
        return {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0};
    }
    KvByteArray barcode_convert_data_to_utf8(const KvOpaqueBarcode* barcode) override {
        const auto& utf8 = code(barcode).utf8;
        // An absent conversion and an empty one differ: nothing gives a null pointer, while an
        // empty string gives a non-null pointer with length 0, as one byte is still allocated for
        // the terminator.
        if (!utf8)
            return {nullptr, 0, 0};
        // Owned bytes are the caller's to free, as the interface's are.
        auto* bytes = static_cast<uint8_t*>(std::malloc(utf8->size() + 1));
        // Copies the terminator too but leaves it out of the reported length: "abc" takes 4 bytes
        // and reports 3.
        std::memcpy(bytes, utf8->c_str(), utf8->size() + 1);
        return kv_byte_array_new(bytes, static_cast<uint32_t>(utf8->size()), KV_BYTE_ARRAY_OWNED);
    }
    KvQuadrilateral barcode_get_location(const KvOpaqueBarcode* barcode) override { return code(barcode).location; }
    bool barcode_is_recognized(const KvOpaqueBarcode* barcode) override { return code(barcode).recognized; }
    bool barcode_is_gs1_data_carrier(const KvOpaqueBarcode* barcode) override { return code(barcode).gs1; }
    bool barcode_is_color_inverted(const KvOpaqueBarcode* barcode) override { return code(barcode).colorInverted; }
    int32_t barcode_get_symbol_count(const KvOpaqueBarcode* barcode) override { return code(barcode).symbolCount; }
    KvCompositeFlag barcode_get_composite_flag(const KvOpaqueBarcode* barcode) override {
        return code(barcode).composite;
    }

    uint32_t barcode_array_get_size(const KvOpaqueBarcodeArray* array) override {
        return static_cast<uint32_t>(items(array).size());
    }
    KvOpaqueBarcode* barcode_array_get_item_at(const KvOpaqueBarcodeArray* array, uint32_t index) override {
        const auto& codes = items(array);
        // An index past the end gives null. The code returned is not retained here, so its count
        // stays as it was.
        return index < codes.size() ? codes[index] : nullptr;
    }
    void barcode_array_release(KvOpaqueBarcodeArray* array) override {
        std::lock_guard lock(mutex_);
        // Must name the same vector type that array() allocated. Only the list goes; the codes in
        // it keep their counts.
        delete reinterpret_cast<std::vector<KvOpaqueBarcode*>*>(array);
        --liveArrays_;
    }
    // There is a single session, so the handle passed in is not looked at.
    void barcode_scanner_session_retain(KvOpaqueBarcodeScannerSession*) override {
        std::lock_guard lock(mutex_);
        ++session_.references;
    }
    void barcode_scanner_session_release(KvOpaqueBarcodeScannerSession*) override {
        std::lock_guard lock(mutex_);
        --session_.references;
    }
    // Every call builds a new array that the caller has to release; see array() for the counting.
    KvOpaqueBarcodeArray* barcode_scanner_session_get_newly_recognized_codes(
        const KvOpaqueBarcodeScannerSession*) override {
        return array(&Session::newlyRecognized);
    }
    KvOpaqueBarcodeArray* barcode_scanner_session_get_all_recognized_codes(
        const KvOpaqueBarcodeScannerSession*) override {
        return array(&Session::all);
    }
    KvOpaqueBarcodeArray* barcode_scanner_session_get_newly_localized_codes(
        const KvOpaqueBarcodeScannerSession*) override {
        return array(&Session::localized);
    }
    // Arrays handed out earlier are copies and keep their codes after a clear.
    void barcode_scanner_session_clear(KvOpaqueBarcodeScannerSession*) override {
        std::lock_guard lock(mutex_);
        ++session_.clears;
        session_.newlyRecognized.clear();
        session_.all.clear();
        session_.localized.clear();
    }

    // What the scanner was given of the settings that place codes.
    struct AppliedSettings {
        // The order of these members matters: barcode_scanner_apply_settings fills them by
        // position, and the two constraints and the three rectangles share types, so a swap would
        // compile and mix up the values.
        KvCodeDirection hint;
        KvCodeLocationConstraint constraint1d;
        KvCodeLocationConstraint constraint2d;
        KvRectangleF searchArea;
        KvRectangleF area1d;
        KvRectangleF area2d;
    };

    // Applying settings stays real; the script notes each application.
    void barcode_scanner_apply_settings(KvOpaqueBarcodeScanner* scanner,
                                        const KvOpaqueBarcodeScannerSettings* settings) override {
        {
            std::lock_guard lock(mutex_);
            // Records values, not the settings pointer, so later changes to the settings leave
            // earlier notes as they were.
            applied_.push_back({kv_barcode_scanner_settings_get_code_direction_hint(settings),
                                kv_barcode_scanner_settings_get_code_location_constraint_1d(settings),
                                kv_barcode_scanner_settings_get_code_location_constraint_2d(settings),
                                kv_barcode_scanner_settings_get_search_area(settings),
                                kv_barcode_scanner_settings_get_code_location_area_1d(settings),
                                kv_barcode_scanner_settings_get_code_location_area_2d(settings)});
        }
        // Called after the lock is gone, so the real function may reach an override that takes the
        // mutex.
        KVEngineInterface::barcode_scanner_apply_settings(scanner, settings);
    }
    std::vector<AppliedSettings> appliedSettings() {
        std::lock_guard lock(mutex_);
        return applied_;
    }
    std::vector<KvCodeDirection> appliedHints() {
        // One hint per application, oldest first, so the size also serves tests as the number of
        // applications. The lock is taken inside appliedSettings().
        std::vector<KvCodeDirection> hints;
        for (const AppliedSettings& settings : appliedSettings())
            hints.push_back(settings.hint);
        return hints;
    }
    // Releasing the scanner stays real; the script notes how many frames were done then.
    void barcode_scanner_release(KvOpaqueBarcodeScanner* scanner) override {
        {
            std::lock_guard lock(mutex_);
            // Lets a test prove that queued frames were finished before the scanner went: 50
            // frames queued and 50 noted here means none came later.
            framesAtScannerRelease_ = framesProcessed_;
        }
        KVEngineInterface::barcode_scanner_release(scanner);
    }
    int framesAtScannerRelease() {
        std::lock_guard lock(mutex_);
        return framesAtScannerRelease_;
    }

    // Frame sequences stay real; the script notes them as "start" and "end".
    void recognition_context_start_new_frame_sequence(KvOpaqueRecognitionContext* context) override {
        noteSequence("start");
        KVEngineInterface::recognition_context_start_new_frame_sequence(context);
    }
    void recognition_context_end_frame_sequence(KvOpaqueRecognitionContext* context) override {
        noteSequence("end");
        KVEngineInterface::recognition_context_end_frame_sequence(context);
    }
    std::vector<std::string> takeSequenceEvents() {
        std::lock_guard lock(mutex_);
        // Empties the list as it returns it, so each call gives only the events since the one
        // before.
        return std::exchange(sequenceEvents_, {});
    }

    // The scanner's session is the script's, whatever scanner asks.
    KvOpaqueBarcodeScannerSession* barcode_scanner_get_session(const KvOpaqueBarcodeScanner*) override {
        return session();
    }

    // The object tracker is scripted too: the script keeps the hooks a wrapper installs and
    // reports to them on demand; a script code stands for the tracked object.
    struct Tracker {
        // The function pointers are null until object_tracker_new fills them, so a tracker has to
        // be created before any of the report methods is called.
        KvObjectTrackerCallbacks hooks{};
        void* userData = nullptr;
        int32_t enabled = 1;
        int releases = 0;
    };
    KvOpaqueObjectTracker* object_tracker_new(KvOpaqueRecognitionContext*, const KvObjectTrackerCallbacks* callbacks,
                                              void* userData) override {
        // Copies the callbacks, so the caller's struct need not outlive the call. The members not
        // listed return to their defaults, enabled 1 and releases 0. There is one tracker slot: a
        // second creation overwrites the first and returns the same handle.
        tracker_ = Tracker{*callbacks, userData};
        return reinterpret_cast<KvOpaqueObjectTracker*>(&tracker_);
    }
    void object_tracker_set_enabled(KvOpaqueObjectTracker*, int32_t enabled) override { tracker_.enabled = enabled; }
    void object_tracker_release(KvOpaqueObjectTracker*) override { ++tracker_.releases; }
    KvTrackedObjectType tracked_object_get_type(const KvOpaqueTrackedObject*) override {
        return KV_TRACKED_OBJECT_TYPE_BARCODE;
    }
    uint32_t tracked_object_get_id(const KvOpaqueTrackedObject* object) override {
        // Undoes the cast made by tracked(); the pointer really leads to a Record.
        return code(reinterpret_cast<const KvOpaqueBarcode*>(object)).trackingId;
    }
    KvQuadrilateral tracked_object_get_location(const KvOpaqueTrackedObject* object) override {
        return code(reinterpret_cast<const KvOpaqueBarcode*>(object)).location;
    }
    // A reference to the live state, so it shows changes made after the call.
    const Tracker& tracker() const { return tracker_; }
    // Runs the installed hook directly on the calling thread, and it has finished when this
    // returns.
    void reportAppeared(KvOpaqueBarcode* barcode) { tracker_.hooks.object_appeared(tracked(barcode), tracker_.userData); }
    void reportUpdated(KvOpaqueBarcode* barcode) { tracker_.hooks.object_updated(tracked(barcode), tracker_.userData); }
    // Takes a bare id, as the hook for a lost object receives no object; it should match the
    // trackingId of the code reported before.
    void reportLost(uint32_t id) { tracker_.hooks.object_lost(KV_TRACKED_OBJECT_TYPE_BARCODE, id, tracker_.userData); }
    void reportPredicted(uint32_t id, KvQuadrilateral location, float seconds) {
        tracker_.hooks.object_predicted(id, location, seconds, tracker_.userData);
    }

private:
    static const KvOpaqueTrackedObject* tracked(KvOpaqueBarcode* barcode) {
        return reinterpret_cast<const KvOpaqueTrackedObject*>(barcode);
    }

    struct Record {
        Code code;
        // Signed, so one release too many shows up as a number below the expected one rather than
        // wrapping round.
        int references;
    };
    struct Session {
        int references = 0;
        int clears = 0;
        std::vector<KvOpaqueBarcode*> newlyRecognized;
        std::vector<KvOpaqueBarcode*> all;
        std::vector<KvOpaqueBarcode*> localized;
    };

    void noteSequence(const char* event) {
        std::lock_guard lock(mutex_);
        sequenceEvents_.push_back(event);
    }
    // Counts change through const handles as well, hence the const_cast. No lock is taken here:
    // callers that touch the count hold the mutex already, and locking again would deadlock. The
    // handle must come from makeCode.
    Record& record(const KvOpaqueBarcode* barcode) {
        return *reinterpret_cast<Record*>(const_cast<KvOpaqueBarcode*>(barcode));
    }
    const Code& code(const KvOpaqueBarcode* barcode) { return record(barcode).code; }
    const std::vector<KvOpaqueBarcode*>& items(const KvOpaqueBarcodeArray* array) {
        return *reinterpret_cast<const std::vector<KvOpaqueBarcode*>*>(array);
    }
    // Copies the chosen list into a new heap vector, so the array is a snapshot. An empty list
    // still gives a non-null array that counts as live until barcode_array_release.
    KvOpaqueBarcodeArray* array(std::vector<KvOpaqueBarcode*> Session::*list) {
        std::lock_guard lock(mutex_);
        ++liveArrays_;
        return reinterpret_cast<KvOpaqueBarcodeArray*>(new std::vector<KvOpaqueBarcode*>(session_.*list));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Record>> codes_;
    Session session_;
    int liveArrays_ = 0;
    std::deque<uint32_t> statuses_;
    std::function<void(const KvOpaqueImageDescription*, const uint8_t*)> frameHook_;
    int framesProcessed_ = 0;
    std::vector<AppliedSettings> applied_;
    // -1 until the scanner is released, which keeps "not released" apart from "released after 0
    // frames".
    int framesAtScannerRelease_ = -1;
    Tracker tracker_;
    std::vector<std::string> sequenceEvents_;
};
