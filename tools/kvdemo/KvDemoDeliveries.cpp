/*
 * Classifies each text by the time since its latest arrival and hands arrivals on in batches, with
 * one mutex guarding both the list and the taken_ mark.
 */
#include "tools/kvdemo/KvDemoDeliveries.h"

#include <algorithm>

void KvDemoDeliveries::add(const std::string& text, double seconds) {
    std::lock_guard lock(mutex_);
    const auto previous = std::find_if(arrivals_.rbegin(), arrivals_.rend(),
                                       [&text](const Arrival& arrival) { return arrival.text == text; });
    if (previous == arrivals_.rend()) {
        arrivals_.push_back({text, seconds, Kind::first, 0});
        return;
    }
    // With a window of 2, a gap of 1.5 is deliveredTwice and a gap of exactly 2 a repeat.
    const double since = seconds - previous->seconds;
    arrivals_.push_back({text, seconds, since < windowSeconds_ ? Kind::deliveredTwice : Kind::repeat, since});
}

std::vector<KvDemoDeliveries::Arrival> KvDemoDeliveries::takeNew() {
    std::lock_guard lock(mutex_);
    std::vector<Arrival> fresh(arrivals_.begin() + static_cast<std::ptrdiff_t>(taken_), arrivals_.end());
    // Taken arrivals stay listed, because add searches them.
    taken_ = arrivals_.size();
    return fresh;
}
