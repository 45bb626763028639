/*
 * Checks an intrusive reference count that starts at zero and destroys its object when release()
 * takes it from one to zero. The tests therefore create objects with new and leave deletion to the
 * count.
 */
#include "base/KbIntrusiveCountedBase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Tracked : KbIntrusiveCountedBase<Tracked> {
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }
    // The counter lives in the test, outside the object, so it can still be read after the
    // destruction.
    int* destroyed_;
};

TEST(CountedObject, StartsAtZeroAndDiesOnTheReleaseFromOne) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    EXPECT_EQ(object->referenceCount(), 0);
    object->retain();
    object->retain();
    object->release();
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(CountedObject, ConcurrentRetainReleaseDestroysExactlyOnce) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    // This reference keeps the count at one or more while the threads run; without it, one
    // thread's release could destroy the object under the others.
    object->retain();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < 10000; ++i) {
                object->retain();
                object->release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(object->referenceCount(), 1);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(CountedObject, RefRetainsForItsLifetime) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    {
        KbCountedRef<Tracked> first(object);
        KbCountedRef<Tracked> second = first;
        EXPECT_EQ(object->referenceCount(), 2);
        // The copy above raised the count to 2; a move hands its reference over and leaves the
        // count alone.
        KbCountedRef<Tracked> moved = std::move(second);
        EXPECT_EQ(object->referenceCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
