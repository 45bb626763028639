/*
 * Reads a symbol whose bar is split in three by rejoining the pieces at each tried position and
 * running the inherited matcher on the result.
 */
#include "readers/sharp1d/BcPatternMatchingSoftAssignBrokenBar.h"

int BcPatternMatchingSoftAssignBrokenBar::matchBrokenBar(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    const std::size_t count = elementCount();
    if (count == 0 || runIndex + count + 2 > waveform.runCount())
        return -1;
    BcBinarizedWaveform merged(count);
    // The merged runs keep their colours, so that an ink-spread correction
    // thickens and thins the same elements as on the scanline.
    merged.setFirstRunIsWhite(waveform.isWhite(runIndex));
    int best = -1;
    float bestCost = 0.0f;
    for (std::size_t bar = 0; bar < count / 2; ++bar) {
        const std::size_t broken = 2 * bar;
        for (std::size_t k = 0; k < count; ++k) {
            // Elements past the broken bar lie two runs further on: with bar 1, element 2 joins
            // runs 2 to 4 and element 3 is run 5.
            const std::size_t source = k < broken ? runIndex + k : runIndex + k + 2;
            merged.setRun(k, k == broken ? waveform.sumOfRuns(runIndex + k, runIndex + k + 3) : waveform.run(source));
        }
        const int value = BcPatternMatchingSoftAssign::match(merged, 0);
        if (value < 0)
            continue;
        // A tie keeps the earlier bar.
        if (best < 0 || lastScore() < bestCost) {
            best = value;
            bestCost = lastScore();
        }
    }
    return best;
}
