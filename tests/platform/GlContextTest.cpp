/*
 * Checks that an OpenGL ES context is current per thread: another thread does not see it as
 * current, and making a second context current in the same thread displaces the first.
 */
#include "platform/GlContext.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(GlContext, IsCurrentInTheThreadThatMadeItCurrentOnly) {
    const std::shared_ptr<korvane::platform::GlContext> first = korvane::platform::createGlContext(2);
    const std::shared_ptr<korvane::platform::GlContext> second = korvane::platform::createGlContext(2);
    ASSERT_TRUE(first) << "no OpenGL ES context: Mesa's EGL is missing";
    ASSERT_TRUE(second);
    ASSERT_TRUE(first->makeCurrent());
    EXPECT_TRUE(first->isCurrent());
    EXPECT_FALSE(second->isCurrent());
    std::thread([&first] { EXPECT_FALSE(first->isCurrent()); }).join();
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_FALSE(first->isCurrent());
    second->releaseCurrent();
    EXPECT_FALSE(second->isCurrent());
}

}  // namespace
