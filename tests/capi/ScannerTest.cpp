/*
 * Drives a scanner through the C interface on a real recognition context and looks behind the
 * handles for reference counts and session state. A test makes the scanner from the fixture's
 * settings, starts a frame sequence where it needs one, and then processes gray frames whose
 * results carry a status and a frame id. The last test swaps engine components for throwing ones
 * to see exceptions end as null handles or error statuses.
 */
#include "ScanningFixture.h"

#include "korvane/kv_interface.h"

#include "capi/KvBarcodeArrayImpl.h"
#include "capi/KvHandles.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcodeLocalization.h"
#include "engine/BcILocationHeightRefiner.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The destructor body runs before the base destructors, so the scanner and the settings are
// released while the context of the scanning fixture still exists.
class Scanner : public ScanningFixture, public ::testing::Test {
protected:
    // 250 differs from the default of 0, so finding it in a session proves that these settings
    // arrived there.
    Scanner() { kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 250); }
    ~Scanner() override {
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
    }

    // Overwrites the stored handle without releasing it. Call it again only when the previous
    // attempt returned null.
    KvOpaqueBarcodeScanner* makeScanner() {
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        return scanner_;
    }

    // Each session getter hands out an array that the caller owns. The count of 1 is checked
    // first, because it shows that this release is the last one.
    static uint32_t sizeAndRelease(KvOpaqueBarcodeArray* array) {
        const uint32_t size = kv_barcode_array_get_size(array);
        EXPECT_EQ(kvObject(array)->referenceCount(), 1);
        kv_barcode_array_release(array);
        return size;
    }

    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    // 64 * 48 = 3072 bytes, enough for the largest frame described in these tests.
    const std::vector<uint8_t> pixels_ = std::vector<uint8_t>(64 * 48, 200);
};

}  // namespace

TEST_F(Scanner, AContextHasOneScannerForItsWholeLife) {
    ASSERT_NE(makeScanner(), nullptr);
    // One reference is the caller's and the other is held by the context.
    EXPECT_EQ(kvObject(scanner_)->referenceCount(), 2);
    EXPECT_EQ(kv_barcode_scanner_new_with_settings(context_, settings_), nullptr);
    kv_barcode_scanner_release(scanner_);
    scanner_ = nullptr;
    // Releasing the caller's handle does not free the place: the context is bound to its first
    // scanner and still refuses another.
    EXPECT_EQ(kv_barcode_scanner_new_with_settings(context_, settings_), nullptr);
    // The scanner took no reference to the settings, so the caller stays their sole owner.
    EXPECT_EQ(kvObject(settings_)->referenceCount(), 1);
}

// The session reference stays bound to one object throughout, so it shows the moment of the
// change: 250 survives the edit of the settings and turns into 900 with the apply call.
TEST_F(Scanner, RunsWithACopyOfTheSettingsUntilTheyAreAppliedAgain) {
    makeScanner();
    const BcBarcodeScannerSession& session = *kvObject(kv_barcode_scanner_get_session(scanner_));
    EXPECT_EQ(session.codeDuplicateFilter(), 250);
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 900);
    EXPECT_EQ(session.codeDuplicateFilter(), 250);
    kv_barcode_scanner_apply_settings(scanner_, settings_);
    EXPECT_EQ(session.codeDuplicateFilter(), 900);
}

TEST_F(Scanner, TheSessionIsBorrowedAndStartsEmpty) {
    makeScanner();
    KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
    EXPECT_EQ(kv_barcode_scanner_get_session(scanner_), session);
    // Asking twice left the count at 1, so the getter adds no reference and its result must not be
    // released without a retain.
    EXPECT_EQ(kvObject(session)->referenceCount(), 1);
    EXPECT_EQ(sizeAndRelease(kv_barcode_scanner_session_get_newly_recognized_codes(session)), 0u);
    EXPECT_EQ(sizeAndRelease(kv_barcode_scanner_session_get_newly_localized_codes(session)), 0u);
    EXPECT_EQ(sizeAndRelease(kv_barcode_scanner_session_get_all_recognized_codes(session)), 0u);
    kv_barcode_scanner_session_clear(session);
    EXPECT_EQ(sizeAndRelease(kv_barcode_scanner_session_get_all_recognized_codes(session)), 0u);
}

TEST_F(Scanner, KeepsWorkingForTheContextAfterTheCallerReleasedIt) {
    makeScanner();
    KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
    // The session needs a reference of its own here, because it is read after the caller has given
    // up the scanner.
    kv_barcode_scanner_session_retain(session);
    kv_barcode_scanner_release(scanner_);
    scanner_ = nullptr;
    kv_recognition_context_start_new_frame_sequence(context_);
    const KvProcessFrameResult first = process(gray(64, 48), pixels_);
    EXPECT_EQ(first.status, KV_CONTEXT_STATUS_SUCCESS);
    EXPECT_EQ(kv_barcode_scanner_session_get_last_processed_frame_id(session), 1u);
    kv_barcode_scanner_session_release(session);
}

TEST_F(Scanner, TooSmallImagesAreRefusedByTheEngineAndCounted) {
    makeScanner();
    kv_recognition_context_start_new_frame_sequence(context_);
    const KvProcessFrameResult tiny = process(gray(1, 1), pixels_);
    EXPECT_EQ(tiny.status, KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA);
    // A refused frame still uses up an id, so the next good frame gets 2 and ids stay in step with
    // the calls.
    EXPECT_EQ(tiny.frame_id, 1u);
    EXPECT_EQ(process(gray(64, 48), pixels_).frame_id, 2u);
}

TEST_F(Scanner, SetupAndResourceCallsAnswerWithoutBlurryTables) {
    makeScanner();
    kv_barcode_scanner_unload_blurry_tables(scanner_);
    kv_barcode_scanner_release_localization_resources(scanner_);
    // Compares the two answers with each other, not with a fixed value: after waiting, setup must
    // be reported as it was before.
    EXPECT_EQ(kv_barcode_scanner_is_setup_complete(scanner_), kv_barcode_scanner_wait_for_setup_completed(scanner_));
}

namespace {

// Replaces one slot of the installed engine components for the life of the object.
template <typename Slot>
class ReplacedComponent {
public:
    // The members are initialised before the body runs, so the original is saved before the slot
    // is overwritten.
    ReplacedComponent(Slot& slot, Slot replacement) : slot_(slot), original_(slot) { slot_ = std::move(replacement); }
    // The installed components outlive a single test. Restoring in the destructor also covers an
    // early return from a failed assertion.
    ~ReplacedComponent() { slot_ = original_; }
    ReplacedComponent(const ReplacedComponent&) = delete;
    ReplacedComponent& operator=(const ReplacedComponent&) = delete;

private:
    Slot& slot_;
    Slot original_;
};

}  // namespace

TEST_F(Scanner, ExceptionsInsideTheEngineBecomeFailureResults) {
    BcEngineComponents& components = BcEngineComponents::installed();
    {
        // The inner block limits the throwing localizer to the first attempt. The exception must
        // not cross the C interface, so creation answers with null.
        const ReplacedComponent localizer(components.localizer, {[]() -> std::shared_ptr<BcIBarcodeLocalization> {
                                              throw std::runtime_error("no localizer");
                                          }});
        EXPECT_EQ(makeScanner(), nullptr);
    }
    // The localizer is back, and the failed attempt did not use up the context's one scanner.
    ASSERT_NE(makeScanner(), nullptr);
    // This factory is reached while a frame is processed, after the scanner was created normally.
    // The failure therefore appears as an internal error on the frame, which still receives id 1.
    const ReplacedComponent refiner(components.heightRefiner,
                                    {[](const std::shared_ptr<KbIImage>&) -> std::unique_ptr<BcILocationHeightRefiner> {
                                        throw std::bad_alloc();
                                    }});
    kv_recognition_context_start_new_frame_sequence(context_);
    const KvProcessFrameResult failed = process(gray(64, 48), pixels_);
    EXPECT_EQ(failed.status, KV_CONTEXT_STATUS_INTERNAL_ERROR);
    EXPECT_EQ(failed.frame_id, 1u);
}
