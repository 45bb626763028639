/* The test-image interface as a C program uses it: compiled as C99. */
#include "korvane/kv_interface.h"
#include "korvane/kv_test_image.h"

/* Returns the number of failed checks. */
int kvTestImageFromC(const char* annotationPath, const char* cacheFolder) {
    /* Each check adds 0 or 1, so the function runs to its end and the caller expects a sum of 0. */
    int failures = 0;
    KvOpaqueAnnotatedImage* image = kv_annotated_image_load(annotationPath);
    KvOpaqueRecognitionContext* context =
        kv_recognition_context_new_full(cacheFolder, "linux", "6.1", "c-test", "x86_64", NULL);
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    /* Negative coordinates ask the preparation to compute the reference point from the annotation. */
    const KvPointF computed = {-1.0f, -1.0f};
    KvRectangleF area;

    failures += kv_annotated_image_load("no such annotation.kv_prop") != NULL;
    failures += image == NULL;
    /* A failed load is already counted, and preparing with a null image would abort the process
       instead of returning a count. */
    if (image != NULL) {
        /* The pair leaves the count where it was, so the image stays usable until the final
           release below. */
        kv_annotated_image_retain(image);
        kv_annotated_image_release(image);
        kv_test_prepare(image, context, NULL, settings,
                        KV_TEST_PREPARE_IGNORE_LOCATION | KV_TEST_PREPARE_KEEP_AREAS, computed);
        failures += kv_barcode_scanner_settings_get_code_location_constraint_1d(settings) != KV_CODE_LOCATION_IGNORE;
        /* The same settings are used again, so this call must replace the ignore constraint set
           before. The whole frame has size 1 by 1, which floats hold exactly, so plain comparison
           is enough. */
        kv_test_prepare(image, context, NULL, settings, KV_TEST_PREPARE_RESTRICT_TO_LOCATION, computed);
        area = kv_barcode_scanner_settings_get_code_location_area_2d(settings);
        failures += area.width != 1.0f || area.height != 1.0f;
        failures += kv_barcode_scanner_settings_get_code_location_constraint_2d(settings) != KV_CODE_LOCATION_RESTRICT;
    }
    /* Releasing a null image is allowed, so this line needs no guard. */
    kv_annotated_image_release(image);
    kv_barcode_scanner_settings_release(settings);
    kv_recognition_context_release(context);
    return failures;
}
