#pragma once

#include "base/KbMatrixInverse.h"
#include "base/KbMatrixMN.h"
#include "base/KbVectorN.h"

#include <cstddef>

// Products of the fixed-size matrices and vectors the filter works on; the sizes are
// compile-time constants, so nothing is allocated.
template <std::size_t A, std::size_t B, std::size_t C>
KbMatrixMN<float, A, C> kbMultiply(const KbMatrixMN<float, A, B>& left, const KbMatrixMN<float, B, C>& right) {
    KbMatrixMN<float, A, C> product;
    for (std::size_t r = 0; r < A; ++r)
        for (std::size_t c = 0; c < C; ++c) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < B; ++k)
                sum += left(r, k) * right(k, c);
            product(r, c) = sum;
        }
    return product;
}

template <std::size_t A, std::size_t B>
KbVectorN<float, A> kbMultiply(const KbMatrixMN<float, A, B>& left, const KbVectorN<float, B>& right) {
    KbVectorN<float, A> product;
    for (std::size_t r = 0; r < A; ++r) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < B; ++k)
            sum += left(r, k) * right[k];
        product[r] = sum;
    }
    return product;
}

template <std::size_t A, std::size_t B>
KbMatrixMN<float, B, A> kbTranspose(const KbMatrixMN<float, A, B>& matrix) {
    KbMatrixMN<float, B, A> transposed;
    for (std::size_t r = 0; r < A; ++r)
        for (std::size_t c = 0; c < B; ++c)
            transposed(c, r) = matrix(r, c);
    return transposed;
}

// A linear Kalman filter over a constant-acceleration model of a point: the state is
// (x, y, vx, vy, ax, ay) and the measurement the position. The filter holds only the
// model; each point's state and covariance are passed in, so one model serves many
// points.
template <std::size_t S, std::size_t M>
class KbKalmanFilter {
    static_assert(S == 6 && M == 2, "the time step is placed for a 2D constant-acceleration model");

public:
    using State = KbVectorN<float, S>;
    using Covariance = KbMatrixMN<float, S, S>;
    using Transition = KbMatrixMN<float, S, S>;
    using Observation = KbMatrixMN<float, M, S>;
    using MeasurementNoise = KbMatrixMN<float, M, M>;

    KbKalmanFilter(const Transition& f, const Observation& h, const Covariance& q, const MeasurementNoise& r)
        : f_(f), h_(h), q_(q), r_(r), fT_(kbTranspose(f)), hT_(kbTranspose(h)) {}

    // The model the tracker uses: a step of 0.1 s, identity process noise and a
    // measurement noise of 0.01 on each coordinate.
    static KbKalmanFilter constantAcceleration() {
        Transition f = identity<S>();
        Observation h;
        h(0, 0) = 1.0f;
        h(1, 1) = 1.0f;
        MeasurementNoise r = identity<M>();
        r(0, 0) = r(1, 1) = 0.01f;
        KbKalmanFilter filter(f, h, identity<S>(), r);
        filter.setStep(0.1f);
        return filter;
    }

    // Advances the state by dt seconds; dt becomes the step of the transition.
    void predict(State& x, Covariance& p, float dt) {
        setStep(dt);
        x = kbMultiply(f_, x);
        p = kbMultiply(kbMultiply(f_, p), fT_);
        for (std::size_t i = 0; i < S * S; ++i)
            p[i] += q_[i];
    }

    void correct(State& x, Covariance& p, const KbVectorN<float, M>& z) const {
        KbMatrixMN<float, M, M> s = kbMultiply(kbMultiply(h_, p), hT_);
        for (std::size_t i = 0; i < M * M; ++i)
            s[i] += r_[i];
        kbInvertMatrix(s);
        const KbMatrixMN<float, S, M> gain = kbMultiply(kbMultiply(p, hT_), s);
        const KbVectorN<float, M> expected = kbMultiply(h_, x);
        KbVectorN<float, M> innovation;
        for (std::size_t i = 0; i < M; ++i)
            innovation[i] = z[i] - expected[i];
        const KbVectorN<float, S> step = kbMultiply(gain, innovation);
        for (std::size_t i = 0; i < S; ++i)
            x[i] += step[i];
        Covariance reduction = identity<S>();
        const Covariance gainH = kbMultiply(gain, h_);
        for (std::size_t i = 0; i < S * S; ++i)
            reduction[i] -= gainH[i];
        p = kbMultiply(reduction, p);
    }

    const Transition& transition() const { return f_; }
    const Transition& transitionTransposed() const { return fT_; }

private:
    template <std::size_t N>
    static KbMatrixMN<float, N, N> identity() {
        KbMatrixMN<float, N, N> matrix;
        for (std::size_t i = 0; i < N; ++i)
            matrix(i, i) = 1.0f;
        return matrix;
    }

    void setStep(float dt) {
        const float half = 0.5f * dt * dt;
        for (const auto& [row, col, value] : {Entry{0, 2, dt}, Entry{1, 3, dt}, Entry{2, 4, dt}, Entry{3, 5, dt},
                                              Entry{0, 4, half}, Entry{1, 5, half}}) {
            f_(row, col) = value;
            fT_(col, row) = value;
        }
    }

    struct Entry {
        std::size_t row;
        std::size_t col;
        float value;
    };

    Transition f_;
    Observation h_;
    Covariance q_;
    MeasurementNoise r_;
    Transition fT_;
    KbMatrixMN<float, S, M> hT_;
};
