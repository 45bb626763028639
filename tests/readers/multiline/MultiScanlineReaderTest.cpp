#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "base/KbImageGray8U.h"
#include "readers/multiline/BcSharpDataBar14Reader.h"
#include "readers/multiline/BcSharpDataBarExpandedReader.h"
#include "readers/multiline/BcSharpMultiScanlineReader.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

std::vector<const std::type_info*> subReaderTypes(const BcSharpMultiScanlineReader& reader) {
    std::vector<const std::type_info*> types;
    for (const auto& subReader : reader.subReaders())
        types.push_back(&typeid(*subReader));
    return types;
}

const std::type_info& kDataBar = typeid(BcSharpDataBar14Reader);
const std::type_info& kExpanded = typeid(BcSharpDataBarExpandedReader);

TEST(MultiScanlineReader, SubReadersFollowTheEnabledSymbologiesInAFixedOrder) {
    BcActiveSymbologyManager manager;
    BcSharpMultiScanlineReader reader(manager);
    EXPECT_TRUE(reader.subReaders().empty());

    manager.setSymbologyEnabled(BcSymbology::databarExpanded, true);
    EXPECT_EQ(subReaderTypes(reader), (std::vector<const std::type_info*>{&kExpanded}));

    manager.setSymbologyEnabled(BcSymbology::databar, true);
    EXPECT_EQ(subReaderTypes(reader), (std::vector<const std::type_info*>{&kDataBar, &kExpanded}));

    manager.setSymbologyEnabled(BcSymbology::databar, false);
    EXPECT_EQ(subReaderTypes(reader), (std::vector<const std::type_info*>{&kExpanded}));
    const std::shared_ptr<BcISharpMultiScanlineSymbologyReader> kept = reader.subReaders().front();
    manager.setSymbologyEnabled(BcSymbology::databar, true);
    EXPECT_NE(reader.subReaders().back(), kept) << "rebuilt from scratch";
}

TEST(MultiScanlineReader, StopsListeningWhenDestroyed) {
    BcActiveSymbologyManager manager;
    {
        BcSharpMultiScanlineReader reader(manager);
    }
    manager.setSymbologyEnabled(BcSymbology::databar, true);  // would reach a destroyed reader
    SUCCEED();
}

TEST(MultiScanlineReader, WithoutSubReadersReadsNothing) {
    BcActiveSymbologyManager manager;
    BcSharpMultiScanlineReader reader(manager);
    std::vector<unsigned char> pixels(64 * 64, 200);
    reader.setImage(std::make_shared<KbImageGray8U>(pixels.data(), 64, 64, false));
    reader.setLocation(std::make_shared<BcBarcodeLocation>(
        std::vector<KbVector2<int>>{{0, 0}, {63, 0}, {63, 63}, {0, 63}}));
    EXPECT_TRUE(reader.run());
    EXPECT_TRUE(reader.results().empty());
}

} // namespace
