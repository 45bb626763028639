#pragma once

#include <mutex>
#include <string>
#include <vector>

// The texts the host receives, each with when it arrived. The scanner's duplicate filter
// lets one text come again only once the filter's time has passed since it last came: a
// text that comes again within the window (that time, less what the host's timing may
// lose) was delivered twice, a fault, not a repeat.
class KvDemoDeliveries {
public:
    enum class Kind { first, repeat, deliveredTwice };
    struct Arrival {
        std::string text;
        double seconds;
        Kind kind;
        // Since the text last arrived; 0 for a first arrival.
        double secondsSincePrevious;
    };

    explicit KvDemoDeliveries(double windowSeconds) : windowSeconds_(windowSeconds) {}

    // From any thread, in the order the texts arrive; seconds on one clock.
    void add(const std::string& text, double seconds);
    // The arrivals since the last call, in order.
    std::vector<Arrival> takeNew();

private:
    const double windowSeconds_;
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    size_t taken_ = 0;
};
