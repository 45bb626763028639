#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <algorithm>
#include <cstdlib>

BcBinarizedWaveform::BcBinarizedWaveform(std::size_t count) : runs_(count, 0) {}

BcBinarizedWaveform::BcBinarizedWaveform(const Waveform<unsigned char>& buffer) {
    if (buffer.empty())
        return;
    firstRunIsWhite_ = buffer[0] == 255;
    uint16_t width = 0;
    unsigned char current = buffer[0];
    for (const unsigned char sample : buffer) {
        if (sample != current) {
            runs_.push_back(width);
            current = sample;
            width = 0;
        }
        ++width;
    }
    runs_.push_back(width);
    totalWidth_ = static_cast<uint16_t>(buffer.size());
}

void BcBinarizedWaveform::setRun(std::size_t i, uint16_t width) {
    totalWidth_ = static_cast<uint16_t>(totalWidth_ - runs_[i] + width);
    runs_[i] = width;
}

bool BcBinarizedWaveform::runCountForDistance(int start, int distance, int& count) const {
    count = 0;
    if (distance == 0)
        return true;
    const int d = std::abs(distance);
    const int step = distance > 0 ? 1 : -1;
    int index = distance > 0 ? start : start - 1;
    int before = 0;
    int sum = 0;
    int walked = 0;
    while (sum < d) {
        if (index < 0 || index >= static_cast<int>(runs_.size()))
            return false;
        before = sum;
        sum += runs_[static_cast<std::size_t>(index)];
        walked += step;
        index += step;
    }
    if (std::abs(d - before) < std::abs(d - sum))
        walked -= step;
    count = walked;
    return true;
}

void BcBinarizedWaveform::reverse() {
    std::reverse(runs_.begin(), runs_.end());
    if (runs_.size() % 2 == 0)
        firstRunIsWhite_ = !firstRunIsWhite_;
}

void BcBinarizedWaveform::appendRun(uint16_t width, bool white) {
    totalWidth_ = static_cast<uint16_t>(totalWidth_ + width);
    if (runs_.empty()) {
        runs_.push_back(width);
        firstRunIsWhite_ = white;
        return;
    }
    if (isWhite(runs_.size() - 1) == white)
        runs_.back() = static_cast<uint16_t>(runs_.back() + width);
    else
        runs_.push_back(width);
}

void BcBinarizedWaveform::mergeNarrowRuns(uint16_t minWidth) {
    if (runs_.empty())
        return;
    std::vector<uint16_t> kept{runs_[0]};
    bool keptWhite = firstRunIsWhite_;
    for (std::size_t i = 1; i < runs_.size(); ++i) {
        if (runs_[i] < minWidth || isWhite(i) == keptWhite) {
            kept.back() = static_cast<uint16_t>(kept.back() + runs_[i]);
            continue;
        }
        kept.push_back(runs_[i]);
        keptWhite = !keptWhite;
    }
    runs_ = std::move(kept);
}

void BcBinarizedWaveform::mergeNarrowRunPairs(uint16_t minWidth) {
    const std::size_t n = runs_.size();
    if (n < 2)
        return;
    std::vector<uint16_t> kept;
    uint16_t carried = 0;
    std::size_t i = 0;
    while (i < n - 1) {
        if (runs_[i] < minWidth && runs_[i + 1] < minWidth) {
            carried = static_cast<uint16_t>(carried + runs_[i]);
            if (kept.empty()) {
                carried = static_cast<uint16_t>(carried + runs_[i + 1]);
            } else {
                kept.back() = static_cast<uint16_t>(kept.back() + carried);
                carried = runs_[i + 1];
            }
            i += 2;
            continue;
        }
        kept.push_back(static_cast<uint16_t>(carried + runs_[i]));
        carried = 0;
        i += 1;
    }
    if (carried == 0) {
        kept.push_back(runs_[n - 1]);
    } else if (i == n) {
        // Only narrow pairs: everything was carried into one run.
        if (kept.empty())
            kept.push_back(carried);
        else
            kept.back() = static_cast<uint16_t>(kept.back() + runs_[n - 1]);
    } else {
        kept.push_back(static_cast<uint16_t>(carried + runs_[n - 1]));
    }
    runs_ = std::move(kept);
}

std::vector<float> BcBinarizedWaveform::runCentres() const {
    std::vector<float> centres;
    centres.reserve(runs_.size());
    uint16_t before = 0;
    for (const uint16_t width : runs_) {
        centres.push_back(static_cast<float>(before) + static_cast<float>(width) * 0.5f);
        before = static_cast<uint16_t>(before + width);
    }
    return centres;
}

std::string BcBinarizedWaveform::toString() const {
    std::string text;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        text += '(';
        text += isWhite(i) ? "white" : "black";
        text += ", ";
        text += std::to_string(runs_[i]);
        text += ") ";
    }
    return text;
}

std::string BcBinarizedWaveform::toBarString() const {
    std::string text;
    for (std::size_t i = 0; i < runs_.size(); ++i)
        text.append(runs_[i], isWhite(i) ? '_' : 'X');
    return text;
}
