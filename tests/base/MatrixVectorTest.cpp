/*
 * Pins down the storage rules of the matrix and vector classes: when a copy shares memory, when it
 * allocates, and when a buffer is replaced. Matrices and vectors differ here, since copying a
 * matrix view gives another view but copying a vector always gives an owner. Element access
 * through a stride and the matrix product are checked on small numbered buffers.
 */
#include "base/KbMatrix.h"
#include "base/KbMatrixMN.h"
#include "base/KbVector.h"
#include "base/KbVectorN.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <numeric>

TEST(Matrix, CopiesOfOwningMatricesAreDeepAndCopiesOfViewsShare) {
    KbMatrix<int> owning(2, 3);
    std::iota(owning.data(), owning.data() + 6, 0);
    KbMatrix<int> copy(owning);
    EXPECT_TRUE(copy.ownsData());
    EXPECT_NE(copy.data(), owning.data());
    copy(1, 2) = 99;
    // The source still holds 1 * 3 + 2 = 5, its value from the counting fill, so the write reached
    // only the copy.
    EXPECT_EQ(owning(1, 2), 5);

    int buffer[6] = {};
    KbMatrix<int> view(buffer, 2, 3, 3);
    KbMatrix<int> viewCopy(view);
    EXPECT_FALSE(viewCopy.ownsData());
    EXPECT_EQ(viewCopy.data(), buffer);

    KbMatrix<int> empty;
    EXPECT_EQ(empty.data(), nullptr);
    KbMatrix<int> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.ownsData());
    EXPECT_NE(emptyCopy.data(), nullptr);  // a zero-length buffer of its own
    EXPECT_EQ(emptyCopy.rows(), 0u);

    owning = view;  // releases the owned buffer, becomes a view
    EXPECT_FALSE(owning.ownsData());
    EXPECT_EQ(owning.data(), buffer);
    owning = owning;
    EXPECT_EQ(owning.data(), buffer);
}

TEST(Matrix, ViewWithWideStrideIsTraversedRowByRow) {
    int buffer[12];
    std::iota(buffer, buffer + 12, 0);
    // A 2 x 3 window starting at column 1 of a 3 x 4 buffer.
    KbMatrix<int> view(buffer + 1, 2, 3, 4);
    const int expected[6] = {1, 2, 3, 5, 6, 7};
    // A single index runs over the window and skips the rest of each buffer row: index 3 is row 1,
    // column 0, which is buffer[1 + 4] = 5.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(view[i], expected[i]) << i;
    EXPECT_EQ(view(1, 0), 5);
}

TEST(Matrix, ProductMatchesHandComputedValues) {
    KbMatrix<float> a(2, 3);
    KbMatrix<float> b(3, 4);
    std::iota(a.data(), a.data() + 6, 1.0f);   // (1 2 3; 4 5 6)
    std::iota(b.data(), b.data() + 12, 1.0f);  // (1..4; 5..8; 9..12)
    const KbMatrix<float> product = a * b;
    EXPECT_TRUE(product.ownsData());
    EXPECT_EQ(product.rows(), 2u);
    EXPECT_EQ(product.cols(), 4u);
    EXPECT_EQ(product.stride(), 4u);
    // The first entry is 1 * 1 + 2 * 5 + 3 * 9 = 38 and the last is 4 * 4 + 5 * 8 + 6 * 12 = 128.
    const float expected[8] = {38, 44, 50, 56, 83, 98, 113, 128};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(product[i], expected[i]) << i;
}

TEST(Matrix, ImpossibleSizeFailsAsAllocationInsteadOfWrapping) {
    // 2^33 * 2^33 = 2^66 wraps to 0 in a 64-bit size, so an unchecked product would ask for an
    // empty buffer and succeed.
    const std::size_t huge = std::size_t{1} << 33;
    EXPECT_THROW(KbMatrix<int>(huge, huge), std::bad_alloc);
}

TEST(Matrix, FixedSizeCopiesKeepTheirOwnElements) {
    KbMatrixMN<float, 2, 2> a;
    EXPECT_EQ(a.rows(), 2u);
    EXPECT_EQ(a.stride(), 2u);
    a(1, 0) = 3.0f;
    KbMatrixMN<float, 2, 2> b(a);
    KbMatrixMN<float, 2, 2> c;
    c = a;
    // The source changes only after both copies exist, so shared storage would show 7 in them.
    a(1, 0) = 7.0f;
    EXPECT_EQ(b(1, 0), 3.0f);
    EXPECT_EQ(c(1, 0), 3.0f);
    EXPECT_NE(b.data(), a.data());

    KbVectorN<unsigned, 4> v;
    v[2] = 9;
    KbVectorN<unsigned, 4> w(v);
    v[2] = 1;
    EXPECT_EQ(w[2], 9u);
    EXPECT_EQ(w.size(), 4u);
}

TEST(Vector, ResizeDoublesCapacityAndKeepsTheBufferWhenShrinking) {
    KbVector<int> v;
    EXPECT_TRUE(v.ownsData());
    v.resize(5);
    EXPECT_EQ(v.size(), 5u);
    // Capacity grows by doubling, so 5 elements get room for 8.
    EXPECT_EQ(v.capacity(), 8u);
    std::iota(v.begin(), v.end(), 10);
    const int* buffer = v.data();
    v.resize(3);
    EXPECT_EQ(v.capacity(), 8u);
    EXPECT_EQ(v.data(), buffer);
    v.resize(20);  // 8 -> 16 -> 32, the first three elements move along
    EXPECT_EQ(v.capacity(), 32u);
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[2], 12);
}

TEST(Vector, BorrowedBufferIsCopiedOnFirstResize) {
    int buffer[100];
    std::iota(buffer, buffer + 100, 0);
    KbVector<int> view(buffer, 20, 100);
    EXPECT_FALSE(view.ownsData());
    // Even a smaller size makes the vector take its own buffer, so later writes no longer reach
    // the caller's array. The new buffer keeps the capacity of 100.
    view.resize(10);
    EXPECT_TRUE(view.ownsData());
    EXPECT_NE(view.data(), buffer);
    EXPECT_EQ(view.capacity(), 100u);
    EXPECT_EQ(view.size(), 10u);
    EXPECT_EQ(view[9], 9);
    EXPECT_EQ(buffer[0], 0);
}

TEST(Vector, CopiesAlwaysOwnAndMovesTakeOver) {
    int buffer[4] = {1, 2, 3, 4};
    KbVector<int> view(buffer, 4);
    KbVector<int> copy(view);
    EXPECT_TRUE(copy.ownsData());
    EXPECT_NE(copy.data(), buffer);
    EXPECT_EQ(copy[3], 4);

    KbVector<std::shared_ptr<int>> shared(2);
    shared[0] = std::make_shared<int>(7);
    shared[1] = shared[0];
    KbVector<std::shared_ptr<int>> sharedCopy(shared);
    // Two pointers in the source and two in the copy make 4. Moving the vector, and later growing
    // it, must leave the count at 4: no reference is gained or lost, and the new elements point to
    // nothing.
    EXPECT_EQ(shared[0].use_count(), 4);
    KbVector<std::shared_ptr<int>> moved(std::move(sharedCopy));
    EXPECT_EQ(shared[0].use_count(), 4);
    EXPECT_EQ(sharedCopy.size(), 0u);
    moved.resize(5);  // elements move into the larger buffer
    EXPECT_EQ(*moved[1], 7);
    EXPECT_EQ(shared[0].use_count(), 4);

    KbVector<int> empty;
    KbVector<int> emptyCopy(empty);
    // An empty vector copies to a null buffer, unlike an empty matrix, whose copy has a non-null
    // one.
    EXPECT_EQ(emptyCopy.data(), nullptr);
    EXPECT_EQ(emptyCopy.capacity(), 0u);
}
