#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The blur of one camera: its blur levels in the order the reader tries them, each with a
// kernel of five samples per module and the width of that kernel at half its peak, and the
// expected digest of every pattern table the levels give. A device with two profiled
// cameras links the other camera's profile, so that the table files of both are kept.
// Complete when constructed and never changed afterwards.
class SettingsBlurryGeneral {
public:
    static constexpr std::string_view missingDigest = "TABLE_HASH_MISSING";

    SettingsBlurryGeneral() = default;
    virtual ~SettingsBlurryGeneral() = default;

    const std::vector<std::vector<int32_t>>& kernels() const { return kernels_; }
    int32_t levelCount() const { return static_cast<int32_t>(kernels_.size()); }
    // Taps of the level's kernel at or above half its peak, in kernel samples (five a
    // module); 0 for a level the profile does not have.
    int32_t halfMaximumWidth(int32_t level) const;

    void setTableDigest(uint32_t bit, int32_t level, const std::string& digest);
    // This profile's digest of the table; missingDigest for a table it does not know, which
    // no table file can match.
    const std::string& tableDigest(uint32_t bit, int32_t level) const;
    // Whether the text is an expected digest of this profile or of the other camera's.
    bool hasTableDigest(const std::string& digest) const;
    const std::map<int32_t, std::string>& tableDigests() const { return tableDigests_; }

    const std::shared_ptr<const SettingsBlurryGeneral>& otherCamera() const { return otherCamera_; }
    void setOtherCamera(std::shared_ptr<const SettingsBlurryGeneral> other) { otherCamera_ = std::move(other); }

protected:
    // Appends a level blurred with the named kernel of the device profiles, with the
    // digests of its tables for every blurry symbology.
    void addLevel(std::string_view kernelName);

private:
    bool holdsDigest(const std::string& digest) const;

    std::vector<std::vector<int32_t>> kernels_;
    std::vector<int32_t> halfMaximumWidths_;
    std::shared_ptr<const SettingsBlurryGeneral> otherCamera_;
    std::map<int32_t, std::string> tableDigests_;
};
