/*
 * Gives C callers access to the options of one symbology: enabled state, colour inversion,
 * checksums, extensions and symbol counts. Handles are wrapped in a KvHeld for each access, and
 * sets are translated between the engine's containers and C bit masks or arrays. Lists returned to
 * the caller are malloc'd copies that the caller frees, so they do not change with the settings.
 */
#include "korvane/kv_symbology_settings.h"

#include "base/KbRequireArgument.h"
#include "capi/KvAllocation.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "engine/BcBarcodeSymbologySettings.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace {

// The public bits in the order they are read.
constexpr KvChecksum kChecksumBits[] = {KV_CHECKSUM_MOD_10,  KV_CHECKSUM_MOD_11,   KV_CHECKSUM_MOD_43,
                                        KV_CHECKSUM_MOD_47,  KV_CHECKSUM_MOD_103,  KV_CHECKSUM_MOD_1010,
                                        KV_CHECKSUM_MOD_1110, KV_CHECKSUM_MOD_16};

// A malloc'd array of malloc'd copies ended by a null pointer; null when the memory
// cannot be had (nothing is left allocated then).
char** mallocStringList(const BcBarcodeSymbologySettings::Extensions::Values& names) {
    // One slot more than there are names, zeroed by calloc, which supplies the closing null: three
    // names take four slots.
    auto** list = static_cast<char**>(std::calloc(names.size() + 1, sizeof(char*)));
    if (list == nullptr)
        return nullptr;
    size_t i = 0;
    for (const std::string& name : names) {
        list[i] = kvMallocCopy(name);
        if (list[i] == nullptr) {
            // At this point i is the number of copies already made, so exactly those are freed
            // before the list.
            for (size_t j = 0; j < i; ++j)
                std::free(list[j]);
            std::free(list);
            return nullptr;
        }
        ++i;
    }
    return list;
}

} // namespace

extern "C" {

void kv_symbology_settings_retain(KvOpaqueSymbologySettings* settings) { kvRetain(settings, __func__, "settings"); }

void kv_symbology_settings_release(KvOpaqueSymbologySettings* settings) { kvRelease(settings); }

KvSymbology kv_symbology_settings_get_symbology(const KvOpaqueSymbologySettings* settings) {
    return convertInternalToPublicSymbology(KvHeld(settings, __func__, "settings")->symbology());
}

int32_t kv_symbology_settings_is_enabled(const KvOpaqueSymbologySettings* settings) {
    return KvHeld(settings, __func__, "settings")->enabled().value() ? 1 : 0;
}

// Writes the option itself and does not pass through
// BcActiveSymbologyManager::setSymbologyEnabled, which is where that class notifies its listeners.
void kv_symbology_settings_set_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled) {
    KvHeld(settings, __func__, "settings")->enabled().set(enabled != 0);
}

int32_t kv_symbology_settings_is_color_inverted_enabled(const KvOpaqueSymbologySettings* settings) {
    return KvHeld(settings, __func__, "settings")->colorInvertedEnabled().value() ? 1 : 0;
}

void kv_symbology_settings_set_color_inverted_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled) {
    KvHeld(settings, __func__, "settings")->colorInvertedEnabled().set(enabled != 0);
}

int32_t kv_symbology_settings_get_checksums(const KvOpaqueSymbologySettings* settings) {
    const KvHeld held(settings, __func__, "settings");
    int32_t bits = 0;
    // The engine stores checksum kinds as plain integers, one per entry; each is turned into its
    // public bit and merged.
    for (const int32_t kind : held->checksums().values())
        bits |= convertInternalToPublicChecksum(static_cast<BcChecksumType>(kind));
    return bits;
}

// Replaces the whole set rather than adding to it. Bits that are not in kChecksumBits are ignored,
// and 0 assigns an empty set.
void kv_symbology_settings_set_checksums(KvOpaqueSymbologySettings* settings, int32_t checksums) {
    const KvHeld held(settings, __func__, "settings");
    kvNoThrow([&] {
        std::set<int32_t> kinds;
        for (const KvChecksum bit : kChecksumBits)
            if (checksums & bit)
                kinds.insert(static_cast<int32_t>(convertPublicToInternalChecksum(bit)));
        held->checksums().assign(kinds);
    });
}

void kv_symbology_settings_set_extension_enabled(KvOpaqueSymbologySettings* settings, const char* extension,
                                                 int32_t enabled) {
    const KvHeld held(settings, __func__, "settings");
    kbRequireArgument(extension, __func__, "extension");
    kvNoThrow([&] { held->setExtensionEnabled(extension, enabled != 0); });
}

int32_t kv_symbology_settings_is_extension_enabled(const KvOpaqueSymbologySettings* settings,
                                                   const char* extension) {
    const KvHeld held(settings, __func__, "settings");
    // The null test comes first, so a null name reads as not enabled, whereas the setter requires
    // a name.
    return extension != nullptr && held->isExtensionEnabled(extension) ? 1 : 0;
}

// The caller frees each string and then the list. With no extension enabled the list holds just
// the closing null; a null list means that memory ran out.
char** kv_symbology_settings_get_enabled_extensions(const KvOpaqueSymbologySettings* settings) {
    return mallocStringList(KvHeld(settings, __func__, "settings")->extensions().values());
}

void kv_symbology_settings_set_active_symbol_counts(KvOpaqueSymbologySettings* settings,
                                                    const uint16_t* active_counts, uint16_t num_counts) {
    const KvHeld held(settings, __func__, "settings");
    // Required even when num_counts is 0.
    kbRequireArgument(active_counts, __func__, "active_counts");
    // Building the vector can throw as well as the assignment, so both are inside the guard.
    kvNoThrow([&] {
        held->activeSymbolCounts().assign(std::vector<uint16_t>(active_counts, active_counts + num_counts));
    });
}

// The count is always written, and the array only if active_counts is given. The caller releases
// the array with free.
void kv_symbology_settings_get_active_symbol_counts(const KvOpaqueSymbologySettings* settings,
                                                    uint16_t** active_counts, uint16_t* num_counts) {
    const KvHeld held(settings, __func__, "settings");
    kbRequireArgument(num_counts, __func__, "num_counts");
    const auto& counts = held->activeSymbolCounts().values();
    *num_counts = static_cast<uint16_t>(counts.size());
    // Passing null for the array is a way to ask for the count alone.
    if (active_counts == nullptr)
        return;
    // An empty set still allocates one element, because malloc(0) may return null and would then
    // look like a failed allocation.
    auto* copy = static_cast<uint16_t*>(std::malloc((counts.empty() ? 1 : counts.size()) * sizeof(uint16_t)));
    *active_counts = copy;
    // The count was written above, so it is put back to 0 to match the null array.
    if (copy == nullptr) {
        *num_counts = 0;
        return;
    }
    size_t i = 0;
    for (const uint16_t count : counts)
        copy[i++] = count;
}

} // extern "C"
