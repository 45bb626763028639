/*
 * Fills a caller's record with the traits of one symbology and releases what such a record owns.
 * The texts are malloc'd copies and the extension list is a counted handle, so each filled record
 * needs one call to kv_symbology_description_free.
 */
#include "korvane/kv_symbology_description.h"

#include "capi/KvAllocation.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "capi/KvStringArrayImpl.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyTraits.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Pairs unique_ptr with free, because the texts come from malloc and delete would be wrong for
// them.
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using MallocText = std::unique_ptr<char, FreeDeleter>;

// A copy that the caller releases with free; throws when the memory cannot be had.
MallocText mallocCopy(const char* text) {
    MallocText copy(kvMallocCopy(text));
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

bool fill(const BcSymbologyTraits& traits, KvSymbologyDescription& description) {
    const BcSymbologyNames& names = symbologyNames(traits.symbology);
    MallocText identifier = mallocCopy(names.identifier);
    MallocText readableName = mallocCopy(names.displayName);
    const std::vector<std::string> extensions(traits.supportedExtensions.begin(), traits.supportedExtensions.end());
    // This is the last step that can throw. Until it succeeds the record is untouched, and the two
    // MallocText owners free their copies if it fails.
    KvOpaqueStringArray* const supportedExtensions =
        kvHandOut<KvOpaqueStringArray>(KbCountedRef<KvStringArrayImpl>(new KvStringArrayImpl(extensions)));

    const BcSymbolCountRange& counts = traits.supportedSymbolCounts;
    description.identifier = identifier.release();
    description.readable_name = readableName.release();
    description.is_available = 1;
    description.color_invertible = traits.colorInvertible ? 1 : 0;
    description.active_symbol_count_range = {counts.minimum, counts.maximum, counts.step};
    description.supported_extensions = supportedExtensions;
    return true;
}

} // namespace

extern "C" {

// Old contents are overwritten without being released, so a filled record has to be freed before
// it is used again. On a 0 result the record is unchanged.
int32_t kv_symbology_description_get(KvSymbology symbology, KvSymbologyDescription* description) {
    if (description == nullptr)
        return 0;
    const BcSymbologyTraits* traits = findSymbologyTraits(convertPublicToInternalSymbology(symbology));
    if (traits == nullptr)
        return 0;
    return kvNoThrow(false, [&] { return fill(*traits, *description); }) ? 1 : 0;
}

// Releases the members but not the record itself, which stays the caller's. Clearing the pointers
// keeps them from dangling.
void kv_symbology_description_free(KvSymbologyDescription* description) {
    if (description == nullptr)
        return;
    std::free(description->readable_name);
    description->readable_name = nullptr;
    std::free(description->identifier);
    description->identifier = nullptr;
    kv_string_array_release(description->supported_extensions);
    description->supported_extensions = nullptr;
}

} // extern "C"
