#include "imaging/KbComponentLabels.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr int kUnlabelled = -1;

// Provisional labels merged into sets; the root of a set is its smallest
// label, so that roots come in the order in which the scan met the regions.
class Equivalences {
public:
    Equivalences(std::vector<int>& parents, uint32_t limit) : parents_(parents), limit_(limit) { parents_.clear(); }

    // A new provisional label; -1 when the limit is reached.
    int add() {
        if (parents_.size() >= limit_ || parents_.size() >= size_t(std::numeric_limits<int>::max()))
            return kUnlabelled;
        parents_.push_back(static_cast<int>(parents_.size()));
        return parents_.back();
    }

    int root(int label) {
        while (parents_[size_t(label)] != label) {
            parents_[size_t(label)] = parents_[size_t(parents_[size_t(label)])];
            label = parents_[size_t(label)];
        }
        return label;
    }

    void merge(int a, int b) {
        const int rootA = root(a);
        const int rootB = root(b);
        parents_[size_t(std::max(rootA, rootB))] = std::min(rootA, rootB);
    }

    // Final labels 0, 1, 2 ... per set, in the order of the roots; returns their count.
    int finalLabels(std::vector<int>& finals) {
        finals.resize(parents_.size());
        int count = 0;
        for (size_t i = 0; i < parents_.size(); ++i) {
            const int r = root(static_cast<int>(i));
            finals[i] = r == static_cast<int>(i) ? count++ : finals[size_t(r)];
        }
        return count;
    }

private:
    std::vector<int>& parents_;
    uint32_t limit_;
};

// Appends the runs of clear bits of row y within columns [1, width - 1), read a
// word at a time: words without a change of colour cost one test.
void appendRowRuns(const KbBitMatrix& bits, int y, std::vector<KbComponentRun>& runs) {
    constexpr int first = 1;
    const int last = bits.width - 1;
    const uint32_t* row = bits.bits.data() + size_t(y) * size_t(bits.rowSize);
    bool inRun = false;
    int begin = 0;
    for (int w = first >> KbBitMatrix::logBitsPerWord; w <= (last - 1) >> KbBitMatrix::logBitsPerWord; ++w) {
        const int base = w << KbBitMatrix::logBitsPerWord;
        uint32_t clear = ~row[w];
        if (base < first)
            clear &= ~0u << (first - base);
        if (last - base < KbBitMatrix::bitsPerWord)
            clear &= (1u << (last - base)) - 1;
        for (int offset = 0; offset < KbBitMatrix::bitsPerWord;) {
            const uint32_t ahead = (inRun ? ~clear : clear) >> offset;
            if (ahead == 0)
                break;
            offset += std::countr_zero(ahead);
            if (inRun)
                runs.push_back({begin, base + offset, kUnlabelled});
            else
                begin = base + offset;
            inRun = !inRun;
        }
    }
    if (inRun)
        runs.push_back({begin, last, kUnlabelled});
}

// Finds the runs of every inner row and gives each a provisional label, as a
// scan pixel by pixel would: a run whose first pixel has a labelled pixel above
// takes that label, any other a new one, and every run above that touches it
// joins its set. False when the labels run out.
bool labelRuns(const KbBitMatrix& bits, KbComponentLabels& work, uint32_t labelLimit) {
    work.runs.clear();
    work.rowStarts.assign(1, 0);
    Equivalences equivalences(work.parents, labelLimit);
    for (int y = 1; y + 1 < bits.height; ++y) {
        // The row above holds the runs from its start to this row's.
        const size_t current = work.runs.size();
        size_t above = work.rowStarts.size() >= 2 ? work.rowStarts[work.rowStarts.size() - 2] : current;
        if (bits.width > 2)
            appendRowRuns(bits, y, work.runs);
        work.rowStarts.push_back(work.runs.size());
        for (size_t i = current; i < work.runs.size(); ++i) {
            KbComponentRun& run = work.runs[i];
            while (above < current && work.runs[above].end <= run.begin)
                ++above;
            const bool touchesFirst = above < current && work.runs[above].begin <= run.begin;
            run.label = touchesFirst ? work.runs[above].label : equivalences.add();
            if (run.label == kUnlabelled)
                return false;
            for (size_t j = above; j < current && work.runs[j].begin < run.end; ++j)
                equivalences.merge(run.label, work.runs[j].label);
        }
    }
    const int count = equivalences.finalLabels(work.finals);
    for (KbComponentRun& run : work.runs)
        run.label = work.finals[size_t(run.label)];
    work.finals.resize(size_t(count));
    return true;
}

void collectBoxes(const KbComponentLabels& work, std::vector<KbRectangle<float>>& boxes) {
    constexpr int kFar = std::numeric_limits<int>::max();
    struct Extent {
        int minX = kFar, minY = kFar, maxX = -1, maxY = -1;
    };
    std::vector<Extent> extents(work.finals.size());
    for (size_t row = 0; row + 1 < work.rowStarts.size(); ++row) {
        const int y = int(row) + 1;
        for (size_t i = work.rowStarts[row]; i < work.rowStarts[row + 1]; ++i) {
            const KbComponentRun& run = work.runs[i];
            Extent& e = extents[size_t(run.label)];
            e.minX = std::min(e.minX, run.begin);
            e.maxX = std::max(e.maxX, run.end);
            e.minY = std::min(e.minY, y);
            e.maxY = std::max(e.maxY, y + 1);
        }
    }
    boxes.clear();
    for (const Extent& e : extents)
        boxes.push_back({float(e.minX), float(e.minY), float(e.maxX - e.minX), float(e.maxY - e.minY)});
}

}  // namespace

bool kbLabelConnectedComponents(const KbBitMatrix& bits, KbComponentLabels& result, uint32_t labelLimit,
                                bool collectBoxes) {
    result.labelLimit = labelLimit;
    const auto rows = static_cast<size_t>(std::max(bits.height, 0));
    const auto cols = static_cast<size_t>(std::max(bits.width, 0));
    if (result.labels.rows() != rows || result.labels.cols() != cols)
        result.labels = KbMatrix<int>(rows, cols);
    KbMatrix<int>& labels = result.labels;
    for (size_t y = 0; y < rows; ++y)
        std::fill_n(&labels(y, 0), cols, kUnlabelled);
    if (!labelRuns(bits, result, labelLimit)) {
        if (collectBoxes)
            result.boxes.clear();
        return false;
    }
    for (size_t row = 0; row + 1 < result.rowStarts.size(); ++row)
        for (size_t i = result.rowStarts[row]; i < result.rowStarts[row + 1]; ++i) {
            const KbComponentRun& run = result.runs[i];
            std::fill(&labels(row + 1, size_t(run.begin)), &labels(row + 1, size_t(run.end - 1)) + 1, run.label);
        }
    if (collectBoxes)
        ::collectBoxes(result, result.boxes);
    return true;
}

bool kbLabelComponentBoxes(const KbBitMatrix& bits, KbComponentLabels& result, uint32_t labelLimit) {
    result.labelLimit = labelLimit;
    if (!labelRuns(bits, result, labelLimit)) {
        result.boxes.clear();
        return false;
    }
    collectBoxes(result, result.boxes);
    return true;
}
