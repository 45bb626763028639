/*
 * C entry points that load an annotated image against the built-in device table and count the
 * references to its handle.
 */
#include "korvane/kv_test_image.h"

#include "capi/KvBoundary.h"
#include "testsupport/BcAnnotatedImage.h"
#include "testsupport/KvAnnotatedImageHandle.h"

KvOpaqueAnnotatedImage* kv_annotated_image_load(const char* path) {
    kbRequireArgument(path, "kv_annotated_image_load", "path");
    return kvNoThrow(static_cast<KvOpaqueAnnotatedImage*>(nullptr), [path]() -> KvOpaqueAnnotatedImage* {
        const KbCountedRef<BcAnnotatedImage> image(new BcAnnotatedImage);
        // A failed load leaves a partly filled image, which is dropped here; the caller gets null.
        if (!image->load(path, deviceProfileTable()))
            return nullptr;
        return kvHandOut<KvOpaqueAnnotatedImage>(image);
    });
}

void kv_annotated_image_retain(KvOpaqueAnnotatedImage* image) {
    kvRetain(image, "kv_annotated_image_retain", "image");
}

void kv_annotated_image_release(KvOpaqueAnnotatedImage* image) { kvRelease(image); }
