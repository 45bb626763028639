#include "base/KbFileSystem.h"
#include "readers/blurry/BcPatternTableCache.h"
#include "readers/blurry/SettingsBlurryProfiles.h"

#include <benchmark/benchmark.h>

namespace {

// Every symbology the blurry reader reads, at every level of the generic Android profile
// (six levels, 36 tables): what a first start on such a device generates.
void BM_GenerateProfileTables(benchmark::State& state) {
    const auto profile = std::make_shared<SettingsBlurryAndroidGeneric>();
    for (auto _ : state) {
        BcPatternTableCache cache(kbTemporaryDirectory());
        cache.setSettings(profile);
        cache.setActiveSymbologies(BcPatternTableCache::supportedMask);
        cache.generateMissingTables();
        benchmark::DoNotOptimize(cache.tableCount());
    }
}
BENCHMARK(BM_GenerateProfileTables)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same tables read back from their files, as every later start does.
void BM_LoadCachedProfileTables(benchmark::State& state) {
    const auto profile = std::make_shared<SettingsBlurryAndroidGeneric>();
    const std::string directory = kbMakeTemporaryDirectory();
    {
        BcPatternTableCache cache(directory);
        cache.setSettings(profile);
        cache.setActiveSymbologies(BcPatternTableCache::supportedMask);
        cache.generateMissingTables();
        cache.writeTables();
    }
    for (auto _ : state) {
        BcPatternTableCache cache(directory);
        cache.setSettings(profile);
        cache.setActiveSymbologies(BcPatternTableCache::supportedMask);
        cache.loadCachedTables();
        if (!cache.hasAllTables())
            state.SkipWithError("a cached table did not load");
    }
    kbRemoveDirectory(directory);
}
BENCHMARK(BM_LoadCachedProfileTables)->Unit(benchmark::kMillisecond);

}  // namespace
