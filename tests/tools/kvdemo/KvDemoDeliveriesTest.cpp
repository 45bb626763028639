#include "tools/kvdemo/KvDemoDeliveries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = KvDemoDeliveries::Kind;

// A text that comes again within the half-second window since it last came was delivered
// twice; later it is a repeat. Each text counts on its own, and
// a repeat restarts the time.
TEST(KvDemoDeliveries, ATextAgainWithinTheWindowWasDeliveredTwice) {
    KvDemoDeliveries deliveries(0.5);
    const struct {
        const char* text;
        double seconds;
        Kind kind;
        double since;
    } arrivals[] = {
        {"A", 1.0, Kind::first, 0},          {"B", 1.1, Kind::first, 0},
        {"A", 1.2, Kind::deliveredTwice, 0.2}, {"B", 1.7, Kind::repeat, 0.6},
        {"A", 1.75, Kind::repeat, 0.55},     {"A", 2.0, Kind::deliveredTwice, 0.25},
        {"B", 1.7, Kind::deliveredTwice, 0},
    };
    for (const auto& arrival : arrivals)
        deliveries.add(arrival.text, arrival.seconds);
    const std::vector<KvDemoDeliveries::Arrival> taken = deliveries.takeNew();
    ASSERT_EQ(taken.size(), std::size(arrivals));
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].text, arrivals[i].text) << i;
        EXPECT_EQ(taken[i].kind, arrivals[i].kind) << i;
        EXPECT_NEAR(taken[i].secondsSincePrevious, arrivals[i].since, 1e-9) << i;
    }
    EXPECT_TRUE(deliveries.takeNew().empty());
    deliveries.add("A", 3.0);
    ASSERT_EQ(deliveries.takeNew().size(), 1u);
}

} // namespace
