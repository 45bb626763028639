/*
 * Plain C entry points that need no engine object: freeing memory handed to the caller, looking up
 * an information string, and building or testing small geometry values passed by copy.
 */
#include "korvane/kv_common.h"

#include "capi/KvOpenSourceNotices.h"

#include <cstdlib>

namespace {

// The smallest step above 1 in single precision.
constexpr float kRelativeTolerance = 1.1920929e-7f;

} // namespace

extern "C" {

void kv_free(void* pointer) { std::free(pointer); }

void kv_error_free(KvError* error) {
    // Only the message is freed; the KvError itself stays the caller's. Clearing the pointer makes
    // a second call free null, which does nothing.
    if (error == nullptr)
        return;
    std::free(error->message);
    error->message = nullptr;
    error->code = 0;
}

const char* kv_get_information_string(int32_t kind) { return kind == 0 ? kvOpenSourceNotices() : nullptr; }

KvRectangleF kv_rectangle_f_make(float x, float y, float width, float height) { return {x, y, width, height}; }

// Written so that every comparison with NaN fails the test.
bool kv_rectangle_f_is_relative(KvRectangleF rectangle) {
    const bool startsInside = rectangle.x >= -kRelativeTolerance && rectangle.y >= -kRelativeTolerance &&
                              rectangle.width >= -kRelativeTolerance && rectangle.height >= -kRelativeTolerance;
    // The far edges are tested as sums, so x 0.5 with width 0.6 fails at 1.1 although each value
    // alone is within range.
    return startsInside && rectangle.x + rectangle.width <= 1.0f + kRelativeTolerance &&
           rectangle.y + rectangle.height <= 1.0f + kRelativeTolerance;
}

// No tolerance here: an x of -1e-8 fails, yet would pass as a rectangle's x.
bool kv_point_f_is_relative(KvPointF point) {
    return point.x >= 0.0f && point.x <= 1.0f && point.y >= 0.0f && point.y <= 1.0f;
}

KvPointF kv_rectangle_f_get_center(KvRectangleF rectangle) {
    return {rectangle.x + 0.5f * rectangle.width, rectangle.y + 0.5f * rectangle.height};
}

KvQuadrilateral kv_quadrilateral_make(KvPoint top_left, KvPoint top_right, KvPoint bottom_right,
                                      KvPoint bottom_left) {
    return {top_left, top_right, bottom_right, bottom_left};
}

} // extern "C"
