#pragma once

#include "capi/KvHandles.h"
#include "korvane/kv_test_image.h"

class BcAnnotatedImage;

// The annotated-image handle is the image itself.
template <>
struct KvObjectBehind<KvOpaqueAnnotatedImage> { using Type = BcAnnotatedImage; };
