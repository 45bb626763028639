/*
 * Keeps the sum, the sum of squares and the extremes of a window up to date as it moves forwards,
 * so that a step need not read the whole window again. The first moveTo fills the window;
 * positions must not decrease, and the profile needs at least one sample.
 */
#include "readers/sharp1d/BcSlidingWindow.h"

#include <algorithm>
#include <cmath>

BcSlidingWindow::BcSlidingWindow(const Waveform<unsigned char>& samples, int size)
    : samples_(samples), size_(std::max(size, 1)), lowOffset_(-((size_ - 1) / 2)), next_(lowOffset_) {}

int BcSlidingWindow::sampleAt(long long index) const {
    const long long last = static_cast<long long>(samples_.size()) - 1;
    return samples_[static_cast<std::size_t>(std::clamp(index, 0LL, last))];
}

void BcSlidingWindow::add(long long index) {
    const int v = sampleAt(index);
    sum_ += v;
    sumOfSquares_ += static_cast<int64_t>(v) * v;
    // The sample that drops out of the window, once the window is full.
    if (index - size_ >= lowOffset_) {
        const int leaving = sampleAt(index - size_);
        sum_ -= leaving;
        sumOfSquares_ -= static_cast<int64_t>(leaving) * leaving;
    }
    // Older entries that are no smaller can never be the minimum again, as the new one outlasts
    // them. Values thus rise from front to back and the front is the minimum; the maxima mirror
    // this.
    while (!minima_.empty() && minima_.back().value >= v)
        minima_.pop_back();
    minima_.push_back({v, index});
    while (!maxima_.empty() && maxima_.back().value <= v)
        maxima_.pop_back();
    maxima_.push_back({v, index});
}

void BcSlidingWindow::moveTo(std::size_t i) {
    const long long first = static_cast<long long>(i) + lowOffset_;
    const long long last = first + size_ - 1;
    for (; next_ <= last; ++next_)
        add(next_);
    while (minima_.front().position < first)
        minima_.pop_front();
    while (maxima_.front().position < first)
        maxima_.pop_front();
}

double BcSlidingWindow::mean() const { return static_cast<double>(sum_) / static_cast<double>(size_); }

double BcSlidingWindow::deviation() const {
    const double spread = static_cast<double>(size_) * static_cast<double>(sumOfSquares_) -
                          static_cast<double>(sum_) * static_cast<double>(sum_);
    // Rounding may push the spread just below zero. Samples 1 and 3 give 2 * 10 - 16 = 4, hence a
    // deviation of 1.
    return std::sqrt(std::max(spread, 0.0)) / static_cast<double>(size_);
}
