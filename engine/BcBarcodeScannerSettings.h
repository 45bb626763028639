#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbRectangle.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcParseResult.h"
#include "engine/BcScannerSettingsTypes.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>

// What a caller configures for a scanner: the per-symbology settings (the object is
// itself their registry), codes per frame, where codes are searched and expected, the
// expected direction, the focus mode, the session's durations and named engine
// properties. A scanner works on its own copy.
class BcBarcodeScannerSettings : public BcActiveSymbologyManager,
                                 public KbIntrusiveCountedBase<BcBarcodeScannerSettings> {
public:
    using Properties = std::map<std::string, int32_t, std::less<>>;

    // Users count codes in signed 32 bits; any larger request means no limit.
    static constexpr uint32_t kCodesPerFrameNoLimit = std::numeric_limits<int32_t>::max();

    // All symbologies disabled at their defaults; reference count 0.
    BcBarcodeScannerSettings() = default;
    // Deep: the copy has settings objects of its own; reference count 0.
    BcBarcodeScannerSettings(const BcBarcodeScannerSettings&) = default;
    BcBarcodeScannerSettings& operator=(const BcBarcodeScannerSettings&) = delete;

    // preset is a set of BcScannerSettingsPreset bits. The result holds the one reference.
    static KbCountedRef<BcBarcodeScannerSettings> createWithPreset(uint32_t preset);
    KbCountedRef<BcBarcodeScannerSettings> clone() const;

    // New settings from a JSON document, starting from preset 0; or the first problem.
    static BcParseResult<KbCountedRef<BcBarcodeScannerSettings>> fromJson(std::string_view text);
    static std::string toJson(const BcBarcodeScannerSettings& settings);

    uint32_t maxNumberOfCodesPerFrame() const { return maxNumberOfCodesPerFrame_; }
    // Kept within 1 .. kCodesPerFrameNoLimit.
    void setMaxNumberOfCodesPerFrame(uint32_t count);

    // Areas are relative to the frame; setting one clips it to the unit square.
    const KbRectangle<float>& searchArea() const { return searchArea_; }
    void setSearchArea(KbRectangle<float> area) { searchArea_ = kbClampNormalizedRect(area); }
    const KbRectangle<float>& codeLocationArea1d() const { return codeLocationArea1d_; }
    void setCodeLocationArea1d(KbRectangle<float> area) { codeLocationArea1d_ = kbClampNormalizedRect(area); }
    const KbRectangle<float>& codeLocationArea2d() const { return codeLocationArea2d_; }
    void setCodeLocationArea2d(KbRectangle<float> area) { codeLocationArea2d_ = kbClampNormalizedRect(area); }

    BcCodeLocationConstraint codeLocationConstraint1d() const { return codeLocationConstraint1d_; }
    void setCodeLocationConstraint1d(BcCodeLocationConstraint c) { codeLocationConstraint1d_ = c; }
    BcCodeLocationConstraint codeLocationConstraint2d() const { return codeLocationConstraint2d_; }
    void setCodeLocationConstraint2d(BcCodeLocationConstraint c) { codeLocationConstraint2d_ = c; }
    BcFocusMode focusMode() const { return focusMode_; }
    void setFocusMode(BcFocusMode mode) { focusMode_ = mode; }
    BcCodeDirection codeDirectionHint() const { return codeDirectionHint_; }
    void setCodeDirectionHint(BcCodeDirection direction) { codeDirectionHint_ = direction; }

    // Milliseconds; -1 means no limit.
    int32_t codeDuplicateFilter() const { return codeDuplicateFilter_; }
    void setCodeDuplicateFilter(int32_t milliseconds) { codeDuplicateFilter_ = milliseconds; }
    int32_t codeCachingDuration() const { return codeCachingDuration_; }
    void setCodeCachingDuration(int32_t milliseconds) { codeCachingDuration_ = milliseconds; }

    const Properties& properties() const { return properties_; }
    // -1 when the name is not stored (as for a name stored with -1).
    int32_t getProperty(std::string_view name) const;
    // Inserts the name or overwrites its value.
    void setProperty(std::string_view name, int32_t value);

private:
    uint32_t maxNumberOfCodesPerFrame_ = 1;
    KbRectangle<float> searchArea_{0.0f, 0.0f, 1.0f, 1.0f};
    // A band of a quarter of the frame height, centred vertically.
    KbRectangle<float> codeLocationArea1d_{0.0f, 0.375f, 1.0f, 0.25f};
    KbRectangle<float> codeLocationArea2d_{0.0f, 0.0f, 1.0f, 1.0f};
    BcCodeLocationConstraint codeLocationConstraint1d_ = BcCodeLocationConstraint::hint;
    BcCodeLocationConstraint codeLocationConstraint2d_ = BcCodeLocationConstraint::hint;
    BcFocusMode focusMode_ = BcFocusMode::unknown;
    BcCodeDirection codeDirectionHint_ = BcCodeDirection::leftToRight;
    int32_t codeDuplicateFilter_ = 0;
    int32_t codeCachingDuration_ = -1;
    Properties properties_;
};
