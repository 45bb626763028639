/*
 * Checks the fixed-size float filter against the textbook Kalman equations written out in double
 * precision. Both start from the same state and covariance, go through the same predictions and
 * measurements, and are compared entry by entry after each frame, so an error that builds up over
 * frames shows too. A second test pins down the case of no time passing.
 */
#include "tracking/KbKalmanFilter.h"

#include <dlib/matrix.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Filter = KbKalmanFilter<6, 2>;

// The same model written with dlib's dynamic matrices in double precision.
struct Reference {
    // The state is ordered x, y, then both velocities, then both accelerations. The identity
    // carries every component over; predict() fills in the entries that depend on time.
    dlib::matrix<double> f = dlib::identity_matrix<double>(6);
    dlib::matrix<double> h = dlib::zeros_matrix<double>(2, 6);
    dlib::matrix<double> q = dlib::identity_matrix<double>(6);
    dlib::matrix<double> r = 0.01 * dlib::identity_matrix<double>(2);
    dlib::matrix<double> x = dlib::zeros_matrix<double>(6, 1);
    dlib::matrix<double> p = dlib::identity_matrix<double>(6);

    // Only the position is measured, so the velocities and accelerations are learnt through the
    // covariance alone.
    Reference() {
        h(0, 0) = 1.0;
        h(1, 1) = 1.0;
    }
    // Entry (i, i + 2) adds velocity to position for i = 0, 1 and acceleration to velocity for i =
    // 2, 3. The entries are assigned, not accumulated, so a step leaves nothing behind for the
    // next.
    void predict(double dt) {
        for (int i = 0; i < 4; ++i)
            f(i, i + 2) = dt;
        f(0, 4) = f(1, 5) = 0.5 * dt * dt;
        x = f * x;
        p = f * p * dlib::trans(f) + q;
    }
    void correct(double zx, double zy) {
        dlib::matrix<double> z(2, 1);
        z = zx, zy;
        const dlib::matrix<double> s = h * p * dlib::trans(h) + r;
        // The gain needs the covariance from before this measurement, so p may be replaced only
        // after k and x are done.
        const dlib::matrix<double> k = p * dlib::trans(h) * dlib::inv(s);
        x = x + k * (z - h * x);
        p = (dlib::identity_matrix<double>(6) - k * h) * p;
    }
};

// The tolerance is relative above 1 and absolute below: 1e-4 for an expected 10, but 1e-5 for an
// expected 0.5, where a relative bound would shrink toward nothing.
void expectClose(double expected, float actual) {
    EXPECT_NEAR(expected, actual, 1e-5 * std::max(1.0, std::fabs(expected)));
}

} // namespace

TEST(KalmanFilter, PredictAndCorrectAgreeWithADynamicMatrixReference) {
    Filter filter = Filter::constantAcceleration();
    Filter::State x;
    Filter::Covariance p;
    Reference reference;
    x[0] = 10.0f;
    x[1] = 20.0f;
    reference.x(0) = 10.0;
    reference.x(1) = 20.0;
    for (int i = 0; i < 6; ++i)
        p(i, i) = 1.0f;

    // The steps differ so that a stale transition would show. The zero after 0.04 requires the
    // earlier entries to be overwritten with 0.
    const float steps[] = {0.033f, 0.04f, 0.0f, 0.1f, 0.05f};
    for (int frame = 0; frame < 5; ++frame) {
        filter.predict(x, p, steps[frame]);
        reference.predict(steps[frame]);
        const float zx = 10.0f + 3.0f * static_cast<float>(frame + 1);
        const float zy = 20.0f - 2.0f * static_cast<float>(frame + 1);
        filter.correct(x, p, [&] {
            KbVectorN<float, 2> z;
            z[0] = zx;
            z[1] = zy;
            return z;
        }());
        reference.correct(zx, zy);
        for (int i = 0; i < 6; ++i) {
            expectClose(reference.x(i), x[static_cast<std::size_t>(i)]);
            for (int j = 0; j < 6; ++j)
                expectClose(reference.p(i, j), p(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
        }
    }
    // The step is set into the transition and its transpose alike.
    EXPECT_FLOAT_EQ(filter.transition()(0, 2), 0.05f);
    EXPECT_FLOAT_EQ(filter.transitionTransposed()(2, 0), 0.05f);
    // The acceleration term of the last step: 0.5 * 0.05 * 0.05 = 0.00125.
    EXPECT_FLOAT_EQ(filter.transitionTransposed()(4, 0), 0.5f * 0.05f * 0.05f);
}

// With no time passing the transition is the identity, so even a velocity of 100 moves nothing.
// The covariance starts at zero, hence the diagonal of 1 is the process noise alone.
TEST(KalmanFilter, AZeroStepKeepsThePositionAndAddsTheProcessNoise) {
    Filter filter = Filter::constantAcceleration();
    Filter::State x;
    Filter::Covariance p;
    x[0] = 7.0f;
    x[1] = -3.0f;
    x[2] = 100.0f;
    filter.predict(x, p, 0.0f);
    EXPECT_FLOAT_EQ(x[0], 7.0f);
    EXPECT_FLOAT_EQ(x[1], -3.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(p(static_cast<std::size_t>(i), static_cast<std::size_t>(i)), 1.0f);
}
