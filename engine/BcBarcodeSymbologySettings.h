#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyOption.h"
#include "engine/BcSymbologyOptionSet.h"

#include <cstdint>
#include <string>
#include <string_view>

// The settings of one symbology. Every option keeps its value within its allowed
// values; the registry builds the defaults consistent with them.
class BcBarcodeSymbologySettings : public KbIntrusiveCountedBase<BcBarcodeSymbologySettings> {
public:
    // Checksum kinds are BcChecksumType values.
    using Checksums = BcSymbologyOptionSet<int32_t>;
    using SymbolCounts = BcSymbologyOptionSet<uint16_t>;
    using Extensions = BcSymbologyOptionSet<std::string>;

    // Settings of no symbology; the engine always uses the full constructor.
    BcBarcodeSymbologySettings();
    BcBarcodeSymbologySettings(BcSymbology symbology, std::string identifier, std::string displayName,
                               BcSymbologyOption<bool> enabled, BcSymbologyOption<bool> colorInvertedEnabled,
                               Checksums checksums, SymbolCounts activeSymbolCounts, Extensions extensions);

    BcSymbology symbology() const { return symbology_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& displayName() const { return displayName_; }

    BcSymbologyOption<bool>& enabled() { return enabled_; }
    const BcSymbologyOption<bool>& enabled() const { return enabled_; }
    BcSymbologyOption<bool>& colorInvertedEnabled() { return colorInvertedEnabled_; }
    const BcSymbologyOption<bool>& colorInvertedEnabled() const { return colorInvertedEnabled_; }
    Checksums& checksums() { return checksums_; }
    const Checksums& checksums() const { return checksums_; }
    SymbolCounts& activeSymbolCounts() { return activeSymbolCounts_; }
    const SymbolCounts& activeSymbolCounts() const { return activeSymbolCounts_; }
    Extensions& extensions() { return extensions_; }
    const Extensions& extensions() const { return extensions_; }

    // Exact, case-sensitive match.
    bool isExtensionEnabled(std::string_view name) const;
    // Enabling a name that is not allowed, or disabling one that is not enabled,
    // changes nothing.
    void setExtensionEnabled(std::string_view name, bool enabled);

private:
    BcSymbology symbology_ = BcSymbology::none;
    std::string identifier_;
    std::string displayName_;
    BcSymbologyOption<bool> enabled_;
    BcSymbologyOption<bool> colorInvertedEnabled_;
    Checksums checksums_;
    SymbolCounts activeSymbolCounts_;
    Extensions extensions_;
};
