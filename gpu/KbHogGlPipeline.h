#pragma once

#include "gpu/KbAggregateHogGl.h"
#include "gpu/KbComputeHogGl.h"

#include <cstdint>
#include <memory>
#include <vector>

// The factors of n in ascending order, the last one possibly the square of a
// prime (4 gives {4}, 12 gives {2, 2, 3}); none for 1 (or 0).
std::vector<uint16_t> kbFactorize(uint16_t n);

// HOG grids of a gradient-angle texture for a list of cell sizes (the
// localization levels, finest first, each a larger multiple of the one before):
// each size is reached as a chain of passes, a cell pass for the first factor of
// the first size and one aggregation pass per further factor.
class KbHogGlPipeline {
public:
    // Creates its stages on the context, which must be current. A level list
    // that breaks the rule above gives a pipeline without stages.
    KbHogGlPipeline(std::shared_ptr<KbOpenGlesContext> context, const std::vector<uint16_t>& levels, uint16_t binCount);

    // One result per level, in level order; false, with results cleared, when the
    // pipeline has no stages or a stage cannot render. The results are the
    // stages' own framebuffers, which the next run overwrites.
    bool run(KbIGLInputImage& input, std::vector<std::shared_ptr<KbFramebufferHog>>& results);

    // Whether a level list is one the passes can follow: a first cell size of at
    // least 2, every later one a larger multiple of the one before.
    static bool followsLevels(const std::vector<uint16_t>& levels);

    // The factor of every pass in order, the cell pass first, for checks.
    std::vector<uint64_t> passFactors() const;
    // Which passes hand their result out, in the same order.
    std::vector<bool> outputMask() const;

private:
    std::unique_ptr<KbComputeHogGl> cellStage_;
    bool cellStageIsOutput_ = false;
    std::vector<std::unique_ptr<KbAggregateHogGl>> aggregationStages_;
    std::vector<bool> outputMask_;
};
