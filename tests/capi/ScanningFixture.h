#pragma once

#include "korvane/kv_interface.h"

#include "base/TemporaryDirectory.h"

#include <cstdint>
#include <vector>

// A context of its own for each test, caching in a fresh directory, and gray frames
// described as a camera would hand them over. Everything is released with the test.
class ScanningFixture {
protected:
    ScanningFixture()
        : context_(kv_recognition_context_new_full(cache_.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr)) {}
    ~ScanningFixture() {
        for (KvOpaqueImageDescription* description : descriptions_)
            kv_image_description_release(description);
        kv_recognition_context_release(context_);
    }
    ScanningFixture(const ScanningFixture&) = delete;
    ScanningFixture& operator=(const ScanningFixture&) = delete;

    // A description of width x height bytes of gray, or of another layout over them.
    KvOpaqueImageDescription* gray(uint32_t width, uint32_t height, KvImageLayout layout = KV_IMAGE_LAYOUT_GRAY_8U) {
        KvOpaqueImageDescription* description = kv_image_description_new();
        kv_image_description_set_layout(description, layout);
        kv_image_description_set_width(description, width);
        kv_image_description_set_height(description, height);
        kv_image_description_set_memory_size(description, width * height);
        descriptions_.push_back(description);
        return description;
    }

    KvProcessFrameResult process(const KvOpaqueImageDescription* description, const std::vector<uint8_t>& bytes) {
        return kv_recognition_context_process_frame(context_, description, bytes.data());
    }

    TemporaryDirectory cache_;
    KvOpaqueRecognitionContext* context_;
    std::vector<KvOpaqueImageDescription*> descriptions_;
};
