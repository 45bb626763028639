/* The scanning interface as a C program uses it: compiled as C99, the headers' first user. */
#include "korvane/kv_interface.h"
/* The parser's header declares the recognition context too. */
#include "korvane/kp_parser.h"
#include "platform/KvPlatformImage.h"

#include <stdlib.h>
#include <string.h>

/* Each check adds the 0 or 1 of its comparison to `failures`, so a failed one is counted and the
   rest still run. The symbology settings fetched from `settings` are not released here; they are
   used only while `settings` is alive. */
static int settingsFromC(void) {
    int failures = 0;
    KvError error = {NULL, 0};
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new_with_preset(KV_PRESET_ENABLE_CODE128);
    KvOpaqueBarcodeScannerSettings* copy;
    KvOpaqueSymbologySettings* code128 =
        kv_barcode_scanner_settings_get_symbology_settings(settings, KV_SYMBOLOGY_CODE128);
    const uint16_t counts[] = {7, 8, 9};
    uint16_t* readCounts = NULL;
    uint16_t numCounts = 0;
    char** extensions;
    char* json;
    KvRectangleF area;

    failures += kv_symbology_settings_is_enabled(code128) != 1;
    kv_symbology_settings_set_active_symbol_counts(code128, counts, 3);
    kv_symbology_settings_get_active_symbol_counts(code128, &readCounts, &numCounts);
    /* The null test stands before the element access, so a missing array counts as a failure
       instead of being read. */
    failures += numCounts != 3 || readCounts == NULL || readCounts[2] != 9;
    /* The getter hands over an array of its own, which goes back through kv_free. */
    kv_free(readCounts);
    extensions = kv_symbology_settings_get_enabled_extensions(code128);
    /* The list ends with a null pointer instead of carrying a count, so one extension means that
       entry 1 is null. */
    failures += extensions[0] == NULL || strcmp(extensions[0], "strip_leading_fnc1") != 0 || extensions[1] != NULL;
    /* The string goes before the array, since it is reached through the array. */
    kv_free(extensions[0]);
    kv_free(extensions);

    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_QR, 1);
    kv_barcode_scanner_settings_set_property(settings, "blurry_enabled", 0);
    failures += kv_barcode_scanner_settings_set_restricted_scan_area(
                    settings, kv_rectangle_f_make(0.1f, 0.3f, 0.8f, 0.4f), (KvPointF){0.5f, 0.5f}, 1) != 1;
    area = kv_barcode_scanner_settings_get_code_location_area_1d(settings);
    /* The area for 1d codes is not the rectangle passed in, which has y 0.3 and height 0.4. It is
       a band 0.25 high around the y of the given point: 0.5 - 0.25 / 2 = 0.375. */
    failures += area.y != 0.375f || area.height != 0.25f;

    json = kv_barcode_scanner_settings_as_json(settings);
    copy = kv_barcode_scanner_settings_new_from_json(json, &error);
    /* The text is freed before `copy` is examined, so the new settings must not depend on it. */
    kv_free(json);
    failures += copy == NULL || error.code != 0;
    failures += kv_barcode_scanner_settings_get_property(copy, "blurry_enabled") != 0;
    failures += kv_symbology_settings_is_enabled(kv_barcode_scanner_settings_get_symbology_settings(copy, KV_SYMBOLOGY_QR)) != 1;
    kv_barcode_scanner_settings_release(copy);

    /* Valid JSON, but an array and not an object: the result is null and the error code 1. `error`
       still held code 0 from the successful parse. */
    failures += kv_barcode_scanner_settings_new_from_json("[]", &error) != NULL || error.code != 1;
    kv_error_free(&error);
    kv_barcode_scanner_settings_release(settings);
    return failures;
}

static int symbologiesFromC(void) {
    int failures = 0;
    KvSymbologyDescription description;
    uint32_t i;

    for (i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i)
        failures += kv_symbology_from_string(kv_symbology_to_string(KV_ALL_SYMBOLOGIES[i])) != KV_ALL_SYMBOLOGIES[i];
    /* Names do not map one to one: this one leads to Code 128, besides the name that
       kv_symbology_to_string gives for it. */
    failures += kv_symbology_from_string("GS1-128") != KV_SYMBOLOGY_CODE128;

    failures += kv_symbology_description_get(KV_SYMBOLOGY_AZTEC, &description) != 1;
    failures += strcmp(description.identifier, "aztec") != 0 || description.color_invertible != 0;
    failures += kv_string_array_get_size(description.supported_extensions) != 1;
    failures += strcmp(kv_string_array_get_item_at(description.supported_extensions, 0), "mirrored") != 0;
    /* The identifier and the extension list are compared before this call, because it gives up
       what the description holds. The struct itself lives on the stack, so its cleared identifier
       can still be read. */
    kv_symbology_description_free(&description);
    failures += description.identifier != NULL;
    return failures;
}

static int barcodeDataFromC(void) {
    int failures = 0;
    /* 0xE9 is one byte in Latin-1 but C3 A9 in UTF-8, so the two bytes become three. */
    const uint8_t latin1[] = {'a', 0xE9};
    /* The end is exclusive: 0 to 2 covers both bytes. */
    KvEncodingRange range = {"ISO-8859-1", 0, 2};
    const KvEncodingArray encodings = {&range, 1};
    /* Flag 0 marks the input as not owned, since it is an array on the stack. The result is
       flagged as owned and therefore has to be freed. */
    KvByteArray utf8 = kv_byte_array_convert_to_utf8(kv_byte_array_new(latin1, 2, 0), encodings);
    KvOpaqueBarcodeArray* barcodes = kv_barcode_array_new();

    failures += kv_byte_array_get_size(utf8) != 3 || utf8.flags != KV_BYTE_ARRAY_OWNED;
    failures += strcmp(kv_byte_array_get_string(utf8), "a\xC3\xA9") != 0;
    kv_byte_array_free(utf8);
    failures += kv_encoding_array_get_item_at(encodings, 0).end != 2;

    /* Index 0 of an empty array gives null and no error; sessionFromC relies on this when it
       fetches the first code. */
    failures += kv_barcode_array_get_size(barcodes) != 0 || kv_barcode_array_get_item_at(barcodes, 0) != NULL;
    kv_barcode_array_release(barcodes);
    return failures;
}

static int cameraAndFocusFromC(void) {
    int failures = 0;
    /* A frame lasts 1/25 of a second, which makes 25 frames per second. */
    const KvFramerate rate = {1, 25};
    KvCameraCapabilities capabilities = {1, 0, KV_FOCUS_MODE_CONTINUOUS, KV_FOCUS_RANGE_NEAR, KV_FOCUS_RANGE_FAR, 2.0f};
    KvOpaqueFocusStateMachine* machine = kv_focus_state_machine_new(capabilities);
    KvFocusRequest request;

    failures += kv_camera_new() != NULL;
    failures += kv_framerate_get_fps(&rate) != 25.0f;

    request = kv_focus_state_machine_update(machine);
    failures += request.action != KV_FOCUS_ACTION_CONTINUOUS || request.range != KV_FOCUS_RANGE_NEAR;
    kv_focus_state_machine_manual_focus_at_point(machine, (KvPointF){0.5f, 0.5f});
    /* The tap is answered by the very next update, with the range for taps and a square around the
       point: 0.5 - 0.25 / 2 = 0.375. */
    request = kv_focus_state_machine_update(machine);
    failures += request.action != KV_FOCUS_ACTION_FOCUS_ONCE || request.range != KV_FOCUS_RANGE_FAR;
    failures += request.area.x != 0.375f || request.area.width != 0.25f;
    kv_focus_state_machine_release(machine);
    return failures;
}

static int rateLimitAndImagesFromC(void) {
    int failures = 0;
    KvOpaqueRateLimit* limit = kv_rate_limit_new(60.0f);
    KvOpaqueImageDescription* description = kv_image_description_new();
    uint8_t pixels[16 * 8];

    /* The left side runs first: the first try has to be allowed, and a second one straight after
       it refused. */
    failures += !kv_rate_limit_try(limit) || kv_rate_limit_try(limit);
    kv_rate_limit_free(limit);

    memset(pixels, 100, sizeof pixels);
    kv_image_description_set_width(description, 16);
    kv_image_description_set_height(description, 8);
    kv_image_description_set_memory_size(description, sizeof pixels);
    kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
    failures += kv_image_description_get_layout(description) != KV_IMAGE_LAYOUT_GRAY_8U;
    /* A flat frame fails with a first limit of 10 but passes with 0, so zero lets any contrast
       through. */
    failures += kv_is_sharp(description, pixels, 10, 10, kv_rectangle_f_make(0, 0, 1, 1));
    failures += !kv_is_sharp(description, pixels, 0, 10, kv_rectangle_f_make(0, 0, 1, 1));
    kv_image_description_release(description);
    return failures;
}

/* Enumerators are constant expressions in C. The NV12 rows carry 384 - 320 = 64 bytes of padding. */
enum { FRAME_WIDTH = 320, FRAME_HEIGHT = 240, NV12_ROW_BYTES = 384 };

/* A gray frame with an EAN-13 drawn across its middle, and the same frame as a camera's
 * NV12 buffer: padded luma rows, then neutral chroma pairs one per 2 x 2 pixels. */
static int drawFrames(uint8_t* gray, uint8_t* nv12) {
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_EAN13, 0);
    KvEncodedImage code;
    uint32_t width, height, x, y;
    int failures = 0;

    kv_barcode_encoder_set_unit_size(encoder, 2);
    code = kv_barcode_encoder_create_image(encoder, "5901234123457");
    /* The encoder can go at once; the image is used after it and has its own two releases below. */
    kv_barcode_encoder_release(encoder);
    if (code.data == NULL)
        return 1;
    width = kv_image_description_get_width(code.description);
    height = kv_image_description_get_height(code.description);
    /* At 2 pixels per unit, 230 columns are 115 units, of which the bars of an EAN-13 take 95. */
    failures += width != 230 || height != 40;
    memset(gray, 255, FRAME_WIDTH * FRAME_HEIGHT);
    /* The code is centred: its top row is 120 - 20 = 100 and its left column (320 - 230) / 2 = 45.
       The subtractions are unsigned, so the code must not be larger than the frame. */
    for (y = 0; y < height; ++y)
        memcpy(gray + (FRAME_HEIGHT / 2 - height / 2 + y) * FRAME_WIDTH + (FRAME_WIDTH - width) / 2,
               code.data + y * width, width);
    kv_free(code.data);
    kv_image_description_release(code.description);

    /* Fills the whole buffer with 128, the neutral chroma value. The loop then overwrites only the
       luma pixels, so the row padding and the chroma plane, which starts at 384 * 240 = 92160,
       keep it. */
    memset(nv12, 128, NV12_ROW_BYTES * FRAME_HEIGHT * 3 / 2);
    for (y = 0; y < FRAME_HEIGHT; ++y)
        for (x = 0; x < FRAME_WIDTH; ++x)
            nv12[y * NV12_ROW_BYTES + x] = gray[y * FRAME_WIDTH + x];
    return failures;
}

/* The caller releases the result. The second plane is placed right after the first one; for the
   gray layout that offset equals the memory size, and there is no second plane to read. */
static KvOpaqueImageDescription* describe(KvImageLayout layout, uint32_t rowBytes, uint32_t memorySize) {
    KvOpaqueImageDescription* description = kv_image_description_new();
    kv_image_description_set_layout(description, layout);
    kv_image_description_set_width(description, FRAME_WIDTH);
    kv_image_description_set_height(description, FRAME_HEIGHT);
    kv_image_description_set_memory_size(description, memorySize);
    kv_image_description_set_first_plane_row_bytes(description, rowBytes);
    kv_image_description_set_second_plane_offset(description, rowBytes * FRAME_HEIGHT);
    kv_image_description_set_second_plane_row_bytes(description, rowBytes);
    return description;
}

/* Ten frames, numbered from firstFrame in a frame sequence and refused with number 0
 * outside one; returns the failed checks. */
static int processTenFrames(KvOpaqueRecognitionContext* context, const KvOpaqueImageDescription* description,
                            const uint8_t* bytes, uint32_t firstFrame, KvContextStatusFlag expected) {
    uint32_t frame;
    int failures = 0;

    /* Refused frames do not use up numbers: scanningFromC has ten refused before the sequence
       starts, and the first accepted one is still number 1. */
    for (frame = firstFrame; frame < firstFrame + 10; ++frame) {
        const KvProcessFrameResult result = kv_recognition_context_process_frame(context, description, bytes);
        failures += result.status != expected;
        failures += result.frame_id != (expected == KV_CONTEXT_STATUS_SUCCESS ? frame : 0);
    }
    return failures;
}

/* The EAN-13 of the frames, found once; the session is cleared afterwards. */
static int sessionFromC(KvOpaqueBarcodeScannerSession* session, uint32_t lastFrame) {
    /* Each getter returns an array the caller releases, while `code` is only borrowed from `all`
       and must be used before that array goes. */
    KvOpaqueBarcodeArray* recognized = kv_barcode_scanner_session_get_newly_recognized_codes(session);
    KvOpaqueBarcodeArray* localized = kv_barcode_scanner_session_get_newly_localized_codes(session);
    KvOpaqueBarcodeArray* all = kv_barcode_scanner_session_get_all_recognized_codes(session);
    const KvOpaqueBarcode* code = kv_barcode_array_get_item_at(all, 0);
    KvByteArray data;
    int failures = kv_barcode_scanner_session_get_last_processed_frame_id(session) != lastFrame;

    failures += kv_barcode_array_get_size(all) != 1 || code == NULL;
    if (code != NULL) {
        data = kv_barcode_get_data(code);
        failures += kv_barcode_get_symbology(code) != KV_SYMBOLOGY_EAN13;
        failures += data.size != 13 || memcmp(data.data, "5901234123457", 13) != 0;
    }
    /* Nothing is new on the last frame, because the code was already recognized on an earlier one;
       only the list of all codes still has it. */
    failures += kv_barcode_array_get_size(recognized) != 0;
    failures += kv_barcode_array_get_size(localized) > 1;
    kv_barcode_array_release(recognized);
    kv_barcode_array_release(localized);
    kv_barcode_array_release(all);

    kv_barcode_scanner_session_clear(session);
    /* Fetched again because the earlier array has been released. Starting from an empty list also
       means that the next run has to find the code by itself. */
    all = kv_barcode_scanner_session_get_all_recognized_codes(session);
    failures += kv_barcode_array_get_size(all) != 0;
    kv_barcode_array_release(all);
    return failures;
}

static int scanningFromC(void) {
    const char* temporary = getenv("TMPDIR");
    KvOpaqueRecognitionContext* context = kv_recognition_context_new_full(
        temporary != NULL ? temporary : "/tmp", "linux", "6.1", "c-test", "x86_64", NULL);
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new_with_preset(KV_PRESET_ENABLE_EAN_UPC);
    KvOpaqueBarcodeScanner* scanner;
    KvOpaqueBarcodeScannerSession* session;
    uint8_t* gray = malloc(FRAME_WIDTH * FRAME_HEIGHT);
    uint8_t* nv12 = malloc(NV12_ROW_BYTES * FRAME_HEIGHT * 3 / 2);
    KvOpaqueImageDescription* grayDescription =
        describe(KV_IMAGE_LAYOUT_GRAY_8U, FRAME_WIDTH, FRAME_WIDTH * FRAME_HEIGHT);
    KvOpaqueImageDescription* nv12Description =
        describe(KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR, NV12_ROW_BYTES, NV12_ROW_BYTES * FRAME_HEIGHT * 3 / 2);
    KvPlatformImage still = {NULL, FRAME_WIDTH, FRAME_HEIGHT, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8,
                             KV_PLATFORM_IMAGE_ORIENTATION_UP};
    int failures;

    /* Set before the scanner is created, since the scanner is built from these settings. */
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings, -1);
    scanner = kv_barcode_scanner_new_with_settings(context, settings);
    session = kv_barcode_scanner_get_session(scanner);
    failures = scanner == NULL || session == NULL;
    /* While one scanner exists on the context, a second one is refused with null, so there is
       nothing more to release. */
    failures += kv_barcode_scanner_new_with_settings(context, settings) != NULL;
    failures += drawFrames(gray, nv12);
    failures += processTenFrames(context, grayDescription, gray, 1, KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE);
    kv_recognition_context_start_new_frame_sequence(context);
    failures += processTenFrames(context, grayDescription, gray, 1, KV_CONTEXT_STATUS_SUCCESS);
    failures += sessionFromC(session, 10);
    /* Still the same sequence, so the numbers go on at 11 although the layout has changed and the
       session was cleared. */
    failures += processTenFrames(context, nv12Description, nv12, 11, KV_CONTEXT_STATUS_SUCCESS);
    failures += sessionFromC(session, 20);
    kv_recognition_context_end_frame_sequence(context);
    /* With the sequence ended, the expected number is 0 for each frame, so 21 only sets the range
       of the loop. */
    failures += processTenFrames(context, nv12Description, nv12, 21, KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE);
    still.pixels = gray;
    /* A still image needs no open sequence. The session then reports 2 as the last frame, not a
       number above 20, so the image is counted separately from the frames before it. */
    failures += kv_recognition_context_process_image(context, &still) != KV_CONTEXT_STATUS_SUCCESS;
    failures += sessionFromC(session, 2);

    kv_image_description_release(grayDescription);
    kv_image_description_release(nv12Description);
    /* These buffers came from malloc and go back through free; kv_free is for memory the library
       hands out. */
    free(gray);
    free(nv12);
    kv_barcode_scanner_release(scanner);
    kv_barcode_scanner_settings_release(settings);
    kv_recognition_context_release(context);
    return failures;
}

/* Returns the number of failed checks. */
int kvInterfaceFromC(void) {
    /* C leaves the order of these calls open, so each function sets up and releases its own
       objects and must not depend on another. */
    return settingsFromC() + symbologiesFromC() + barcodeDataFromC() + cameraAndFocusFromC() +
           rateLimitAndImagesFromC() + scanningFromC();
}
