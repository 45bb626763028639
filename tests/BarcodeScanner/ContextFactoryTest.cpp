/*
 * Checks that a recognition context carries the framework identifier that was current when it was
 * made, and keeps it when the identifier changes later.
 */
#include "BarcodeScanner/KBSContextFactory.h"

#include "base/KbDeviceProperties.h"
#include "capi/KvHandles.h"
#include "engine/BcRecognitionContext.h"
#include "korvane/kv_recognition_context.h"

#include <gtest/gtest.h>

namespace {

// Looks behind the C handle at the object that implements it to read the stored framework name.
std::string frameworkOf(KvOpaqueRecognitionContext* context) {
    return kvObject(context)->deviceProperties().framework();
}

TEST(ContextFactory, TagsNewContextsWithTheCurrentIdentifier) {
    EXPECT_EQ(KBSContextFactory::frameworkIdentifier(), "native");
    KvOpaqueRecognitionContext* before = KBSContextFactory::context();
    KBSContextFactory::setFrameworkIdentifier("host-shop");
    KvOpaqueRecognitionContext* after = KBSContextFactory::context();
    EXPECT_EQ(frameworkOf(before), "native");
    EXPECT_EQ(frameworkOf(after), "host-shop");
    EXPECT_EQ(KBSContextFactory::frameworkIdentifier(), "host-shop");
    // The identifier is static state, so it is put back for whatever runs next in this process.
    KBSContextFactory::setFrameworkIdentifier("native");
    kv_recognition_context_release(before);
    kv_recognition_context_release(after);
}

} // namespace
