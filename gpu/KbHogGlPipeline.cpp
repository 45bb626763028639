/*
 * Splits the step from one cell size to the next into small passes and runs them as one chain,
 * each pass reading the framebuffer the previous one returned. The constructor fixes the chain
 * once and run walks it, so passFactors and outputMask describe each run. A null cellStage_ marks
 * a pipeline without stages, and outputMask_ stays parallel to aggregationStages_.
 */
#include "gpu/KbHogGlPipeline.h"

std::vector<uint16_t> kbFactorize(uint16_t n) {
    std::vector<uint16_t> factors;
    if (n <= 1)
        return factors;
    unsigned rest = n;
    // The strict comparison leaves the square of a prime whole: 9 stays one factor, and 18 gives
    // 2, then 9.
    for (unsigned c = 2; c * c < rest; ++c) {
        while (rest % c == 0) {
            factors.push_back(static_cast<uint16_t>(c));
            rest /= c;
        }
        // Reached when the divisions use n up, as for 8, which gives 2, 2, 2; falling through
        // would append a factor of 1.
        if (rest == 1)
            return factors;
    }
    factors.push_back(static_cast<uint16_t>(rest));
    return factors;
}

bool KbHogGlPipeline::followsLevels(const std::vector<uint16_t>& levels) {
    if (levels.empty() || levels[0] < 2)
        return false;
    for (size_t k = 1; k < levels.size(); ++k)
        if (levels[k] <= levels[k - 1] || levels[k] % levels[k - 1] != 0)
            return false;
    return true;
}

KbHogGlPipeline::KbHogGlPipeline(std::shared_ptr<KbOpenGlesContext> context, const std::vector<uint16_t>& levels,
                                 uint16_t binCount) {
    if (!followsLevels(levels) || binCount == 0)
        return;
    const auto addStages = [&](const std::vector<uint16_t>& factors) {
        for (const uint16_t factor : factors) {
            aggregationStages_.push_back(std::make_unique<KbAggregateHogGl>(context, factor));
            outputMask_.push_back(false);
        }
    };
    // levels[0] is at least 2, so first[0] exists. Levels 8 and 16 give a cell pass of 2, two
    // aggregations of 2 that reach 8, and one more of 2 for 16.
    const std::vector<uint16_t> first = kbFactorize(levels[0]);
    cellStage_ = std::make_unique<KbComputeHogGl>(context, first[0], binCount);
    addStages({first.begin() + 1, first.end()});
    if (outputMask_.empty())
        cellStageIsOutput_ = true;
    else
        outputMask_.back() = true;
    for (size_t k = 1; k < levels.size(); ++k) {
        addStages(kbFactorize(static_cast<uint16_t>(levels[k] / levels[k - 1])));
        // The ratio is at least 2, so a stage was just added and back() is the one that completes
        // this level.
        outputMask_.back() = true;
    }
}

bool KbHogGlPipeline::run(KbIGLInputImage& input, std::vector<std::shared_ptr<KbFramebufferHog>>& results) {
    results.clear();
    if (!cellStage_)
        return false;
    std::shared_ptr<KbFramebufferHog> current = cellStage_->computeHog(input);
    if (!current->framebuffer)
        return false;
    if (cellStageIsOutput_)
        results.push_back(current);
    for (size_t i = 0; i < aggregationStages_.size(); ++i) {
        current = aggregationStages_[i]->aggregate(*current);
        if (!current->framebuffer) {
            // Finer levels may already be in the list, and a partial list must not reach the
            // caller.
            results.clear();
            return false;
        }
        if (outputMask_[i])
            results.push_back(current);
    }
    return true;
}

std::vector<uint64_t> KbHogGlPipeline::passFactors() const {
    std::vector<uint64_t> factors;
    if (!cellStage_)
        return factors;
    factors.push_back(cellStage_->cellSize());
    for (const auto& stage : aggregationStages_)
        factors.push_back(stage->factor());
    return factors;
}

std::vector<bool> KbHogGlPipeline::outputMask() const {
    std::vector<bool> mask;
    if (!cellStage_)
        return mask;
    mask.push_back(cellStageIsOutput_);
    mask.insert(mask.end(), outputMask_.begin(), outputMask_.end());
    return mask;
}
