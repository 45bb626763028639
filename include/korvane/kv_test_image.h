/* Annotated test images: recorded frames described by an annotation file (the
 * device and camera that took the frame, how the device was held, and the codes
 * the frame holds), which prepare a recognition context and scanner settings so
 * that the frame runs under the conditions it was recorded in. The annotation
 * names the image file; loading it and processing the frame is the caller's work. */
#ifndef KORVANE_KV_TEST_IMAGE_H
#define KORVANE_KV_TEST_IMAGE_H

#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KvOpaqueAnnotatedImage KvOpaqueAnnotatedImage;

/* What kv_test_prepare sets besides the camera, orientation, direction hint and
 * focus mode. The code location areas are the band of the default 1D window through
 * the reference point (vertical in portrait, horizontal otherwise) for 1D codes and
 * the whole frame for 2D codes. Bits are tested in this order: */
typedef uint32_t KvTestPrepareFlags;
enum {
    /* Code location areas, both constraints restrict. */
    KV_TEST_PREPARE_RESTRICT_TO_LOCATION = 0x2,
    /* Code location areas, both constraints ignore; 0x10 has the same effect. */
    KV_TEST_PREPARE_IGNORE_LOCATION = 0x1,
    /* With one of the two above: the constraints only, the areas stay as they are. */
    KV_TEST_PREPARE_KEEP_AREAS = 0x4,
    /* A restricted scan area of the default size centred in the frame, its hot spot at
     * the reference point, both constraints hint. */
    KV_TEST_PREPARE_RESTRICTED_SCAN_AREA = 0x8
    /* None of these: both constraints hint, nothing else. */
};

/* Reads an annotation: JSON when the path ends in ".kv_prop", key=value text when it
 * ends in ".txt" or ".properties". Returns a new image with one reference, or null
 * (nothing printed) for another ending, a file that cannot be read, or contents that
 * are not an annotation. */
KvOpaqueAnnotatedImage* kv_annotated_image_load(const char* path);
void kv_annotated_image_retain(KvOpaqueAnnotatedImage* image);
/* Null is ignored. */
void kv_annotated_image_release(KvOpaqueAnnotatedImage* image);

/* Reports the recorded camera facing and device orientation to the context and sets
 * on the settings the direction hint of the codes' text, the recorded focus mode and,
 * by flags, the code location areas and constraints (KvTestPrepareFlags). reserved is
 * not used. The reference point is relative to the frame; when either coordinate is
 * negative or not a number, the centre of the first annotated code location is used,
 * or the frame's centre when no code has one. Changes to the settings reach a scanner
 * when they are applied to it. */
void kv_test_prepare(KvOpaqueAnnotatedImage* image, KvOpaqueRecognitionContext* context, void* reserved,
                     KvOpaqueBarcodeScannerSettings* settings, KvTestPrepareFlags flags, KvPointF reference);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_TEST_IMAGE_H */
