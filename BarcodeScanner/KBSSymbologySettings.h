#pragma once

#include "korvane/kv_common.h"

#include <set>
#include <string>

// Optional checksum bits of a symbology.
enum KBSChecksum {
    KBSChecksumMod10 = 0x1,
    KBSChecksumMod11 = 0x2,
    KBSChecksumMod47 = 0x4,
    KBSChecksumMod103 = 0x10,
    KBSChecksumMod1010 = 0x20,
    KBSChecksumMod1110 = 0x40,
    KBSChecksumMod43 = 0x100,
    KBSChecksumMod16 = 0x200,
};

// One symbology's settings inside scan settings. Every property reads or writes the
// engine's settings at once, so changes land in the scan settings it came from. It
// keeps those scanner settings alive, so it stays usable after the scan settings go.
class KBSSymbologySettings {
public:
    KBSSymbologySettings(KvOpaqueSymbologySettings* settings, KvOpaqueBarcodeScannerSettings* owner);
    ~KBSSymbologySettings();
    KBSSymbologySettings(const KBSSymbologySettings&) = delete;
    KBSSymbologySettings& operator=(const KBSSymbologySettings&) = delete;

    KvOpaqueSymbologySettings* engineSettings() const { return settings_; }

    // A symbology bit.
    long symbology() const;
    bool enabled() const;
    void setEnabled(bool enabled);
    bool colorInvertedEnabled() const;
    void setColorInvertedEnabled(bool enabled);
    // The enabled optional checksums, one bit per element.
    std::set<long> checksums() const;
    // Values the symbology does not allow are dropped by the engine.
    void setChecksums(const std::set<long>& checksums);
    std::set<long> activeSymbolCounts() const;
    void setActiveSymbolCounts(const std::set<long>& counts);
    bool isExtensionEnabled(const std::string& extension) const;
    void setExtensionEnabled(const std::string& extension, bool enabled);
    std::set<std::string> enabledExtensions() const;

private:
    KvOpaqueSymbologySettings* const settings_;
    KvOpaqueBarcodeScannerSettings* const owner_;
};
