#include "imaging/KbComponentLabels.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kUnlabelled = -1;

// Provisional labels merged into sets; the root of a set is its smallest
// label, so that roots come in the order in which the scan met the regions.
class Equivalences {
public:
    explicit Equivalences(uint32_t limit) : limit_(limit) {}

    // A new provisional label; -1 when the limit is reached.
    int add() {
        if (parent_.size() >= limit_ || parent_.size() >= size_t(std::numeric_limits<int>::max()))
            return kUnlabelled;
        parent_.push_back(static_cast<int>(parent_.size()));
        return parent_.back();
    }

    int root(int label) {
        while (parent_[size_t(label)] != label) {
            parent_[size_t(label)] = parent_[size_t(parent_[size_t(label)])];
            label = parent_[size_t(label)];
        }
        return label;
    }

    // Merges the sets of a and b and returns the root of the union.
    int merge(int a, int b) {
        const int rootA = root(a);
        const int rootB = root(b);
        const int smaller = std::min(rootA, rootB);
        parent_[size_t(std::max(rootA, rootB))] = smaller;
        return smaller;
    }

    // Final labels 0, 1, 2 ... per set, in the order of the roots.
    std::vector<int> finalLabels() {
        std::vector<int> finals(parent_.size());
        int count = 0;
        for (size_t i = 0; i < parent_.size(); ++i) {
            const int r = root(static_cast<int>(i));
            finals[i] = r == static_cast<int>(i) ? count++ : finals[size_t(r)];
        }
        return finals;
    }

private:
    uint32_t limit_;
    std::vector<int> parent_;
};

void clearLabels(KbMatrix<int>& labels) {
    for (size_t y = 0; y < labels.rows(); ++y)
        for (size_t x = 0; x < labels.cols(); ++x)
            labels(y, x) = kUnlabelled;
}

void collectBoxes(const KbMatrix<int>& labels, int count, std::vector<KbRectangle<float>>& boxes) {
    constexpr int kFar = std::numeric_limits<int>::max();
    struct Extent {
        int minX = kFar, minY = kFar, maxX = -1, maxY = -1;
    };
    std::vector<Extent> extents(static_cast<size_t>(count));
    for (size_t y = 0; y < labels.rows(); ++y) {
        for (size_t x = 0; x < labels.cols(); ++x) {
            const int label = labels(y, x);
            if (label == kUnlabelled)
                continue;
            Extent& e = extents[size_t(label)];
            e.minX = std::min(e.minX, int(x));
            e.maxX = std::max(e.maxX, int(x) + 1);
            e.minY = std::min(e.minY, int(y));
            e.maxY = std::max(e.maxY, int(y) + 1);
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
    clearLabels(labels);

    Equivalences equivalences(labelLimit);
    for (size_t y = 1; y + 1 < rows; ++y) {
        for (size_t x = 1; x + 1 < cols; ++x) {
            if (bits.get(int(x), int(y)))
                continue;
            const int left = labels(y, x - 1);
            const int up = labels(y - 1, x);
            int label;
            if (left != kUnlabelled && up != kUnlabelled)
                label = equivalences.merge(left, up);
            else if (left != kUnlabelled || up != kUnlabelled)
                label = std::max(left, up);
            else
                label = equivalences.add();
            if (label == kUnlabelled) {
                clearLabels(labels);
                if (collectBoxes)
                    result.boxes.clear();
                return false;
            }
            labels(y, x) = label;
        }
    }

    const std::vector<int> finals = equivalences.finalLabels();
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < cols; ++x)
            if (labels(y, x) != kUnlabelled)
                labels(y, x) = finals[size_t(labels(y, x))];
    if (collectBoxes) {
        const int count = finals.empty() ? 0 : *std::max_element(finals.begin(), finals.end()) + 1;
        ::collectBoxes(labels, count, result.boxes);
    }
    return true;
}
