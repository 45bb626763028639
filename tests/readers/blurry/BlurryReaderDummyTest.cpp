/*
 * Checks that the dummy reader takes the usual calls of a blurry reader without effect, still
 * reports its tables as ready after an unload, and runs successfully with no results.
 */
#include "readers/blurry/BcBlurry1dReaderDummy.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcReaderResult.h"

#include <gtest/gtest.h>

namespace {

TEST(BlurryReaderDummy, ReadsNothingAndHasItsTablesReady) {
    BcActiveSymbologyManager manager;
    manager.setNotificationsEnabled(false);
    manager.setSymbologyEnabled(BcSymbology::ean13, true);
    BcBlurry1dReaderDummy reader(manager);
    // 0xFF plus 0x800: the eight lowest symbology bits and bit 11, MSI Plessey.
    EXPECT_EQ(reader.supportedSymbologies(), 0x8FFu);
    EXPECT_TRUE(reader.hasValidInput());
    reader.startWorker();
    reader.setCameraAndRestart(KbDeviceProperties::FrontFacing);
    reader.setSymbolCounts(BcSymbology::ean13, {12});
    reader.unloadTables();
    EXPECT_EQ(reader.tableState(), BcIBlurry1dReader::kTablesReady);
    EXPECT_EQ(reader.waitForTables(), BcIBlurry1dReader::kTablesReady);
    EXPECT_TRUE(reader.run());
    EXPECT_TRUE(reader.results().empty());
    EXPECT_TRUE(reader.hasValidParameters());
}

}  // namespace
