/*
 * Wraps one symbology's part of the engine's scanner settings, turning engine flags, bit masks and
 * C arrays into C++ booleans and sets. It holds no values of its own, so each getter asks the
 * engine again and each setter writes through immediately. The reference taken on the owning
 * scanner settings at construction and dropped at destruction keeps the symbology handle usable in
 * between. Arrays and strings returned by the engine are copied into sets, then released with the
 * engine's own free.
 */
#include "BarcodeScanner/KBSSymbologySettings.h"

#include "BarcodeScanner/KVEngineInterface.h"

#include <vector>

// Only the owner is retained; the symbology handle itself is neither retained nor released here.
KBSSymbologySettings::KBSSymbologySettings(KvOpaqueSymbologySettings* settings, KvOpaqueBarcodeScannerSettings* owner)
    : settings_(settings), owner_(owner) {
    kvEngine().barcode_scanner_settings_retain(owner_);
}

KBSSymbologySettings::~KBSSymbologySettings() {
    kvEngine().barcode_scanner_settings_release(owner_);
}

long KBSSymbologySettings::symbology() const {
    return kvEngine().symbology_settings_get_symbology(settings_);
}

bool KBSSymbologySettings::enabled() const {
    return kvEngine().symbology_settings_is_enabled(settings_) != 0;
}

void KBSSymbologySettings::setEnabled(bool enabled) {
    kvEngine().symbology_settings_set_enabled(settings_, enabled ? 1 : 0);
}

bool KBSSymbologySettings::colorInvertedEnabled() const {
    return kvEngine().symbology_settings_is_color_inverted_enabled(settings_) != 0;
}

void KBSSymbologySettings::setColorInvertedEnabled(bool enabled) {
    kvEngine().symbology_settings_set_color_inverted_enabled(settings_, enabled ? 1 : 0);
}

// Splits the mask into its single bits, so 0x21 becomes {0x1, 0x20}. The mask is tested as
// unsigned so that bit 31 is handled like the others.
std::set<long> KBSSymbologySettings::checksums() const {
    const auto bits = static_cast<uint32_t>(kvEngine().symbology_settings_get_checksums(settings_));
    std::set<long> checksums;
    for (int bit = 0; bit < 32; ++bit)
        if (bits & (1u << bit))
            checksums.insert(1L << bit);
    return checksums;
}

// The reverse of checksums(): {0x1, 0x20} is joined to 0x21, and an empty set writes 0.
void KBSSymbologySettings::setChecksums(const std::set<long>& checksums) {
    uint32_t bits = 0;
    for (const long checksum : checksums)
        bits |= static_cast<uint32_t>(checksum);
    kvEngine().symbology_settings_set_checksums(settings_, static_cast<int32_t>(bits));
}

std::set<long> KBSSymbologySettings::activeSymbolCounts() const {
    uint16_t* counts = nullptr;
    uint16_t count = 0;
    kvEngine().symbology_settings_get_active_symbol_counts(settings_, &counts, &count);
    const std::set<long> active(counts, counts + count);
    // The set holds its own copies by now, so the engine's array can go.
    kvEngine().free(counts);
    return active;
}

// The set hands over the counts in ascending order without duplicates; an empty set is passed with
// a length of 0.
void KBSSymbologySettings::setActiveSymbolCounts(const std::set<long>& counts) {
    std::vector<uint16_t> narrowed;
    for (const long count : counts)
        narrowed.push_back(static_cast<uint16_t>(count));
    kvEngine().symbology_settings_set_active_symbol_counts(settings_, narrowed.data(),
                                                           static_cast<uint16_t>(narrowed.size()));
}

bool KBSSymbologySettings::isExtensionEnabled(const std::string& extension) const {
    return kvEngine().symbology_settings_is_extension_enabled(settings_, extension.c_str()) != 0;
}

void KBSSymbologySettings::setExtensionEnabled(const std::string& extension, bool enabled) {
    kvEngine().symbology_settings_set_extension_enabled(settings_, extension.c_str(), enabled ? 1 : 0);
}

std::set<std::string> KBSSymbologySettings::enabledExtensions() const {
    char** names = kvEngine().symbology_settings_get_enabled_extensions(settings_);
    std::set<std::string> extensions;
    if (!names)
        return extensions;
    // A null pointer ends the array. Each name is copied before it is freed, and the array itself
    // goes last because the loop still reads from it.
    for (char** name = names; *name; ++name) {
        extensions.insert(*name);
        kvEngine().free(*name);
    }
    kvEngine().free(names);
    return extensions;
}
