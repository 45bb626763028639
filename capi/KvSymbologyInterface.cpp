/*
 * Lists the public symbologies and converts them to and from their names by way of the engine's
 * own enum.
 */
#include "korvane/kv_symbology.h"

#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "engine/BcSymbology.h"

extern "C" {

// Applications can walk this table with KV_ALL_SYMBOLOGIES_COUNT; KV_SYMBOLOGY_UNKNOWN is not in
// it.
const KvSymbology KV_ALL_SYMBOLOGIES[] = {
    KV_SYMBOLOGY_EAN13,          KV_SYMBOLOGY_EAN8,
    KV_SYMBOLOGY_UPCA,           KV_SYMBOLOGY_UPCE,
    KV_SYMBOLOGY_CODE128,        KV_SYMBOLOGY_CODE39,
    KV_SYMBOLOGY_CODE93,         KV_SYMBOLOGY_INTERLEAVED_2_OF_5,
    KV_SYMBOLOGY_QR,             KV_SYMBOLOGY_DATA_MATRIX,
    KV_SYMBOLOGY_PDF417,         KV_SYMBOLOGY_MSI_PLESSEY,
    KV_SYMBOLOGY_GS1_DATABAR,    KV_SYMBOLOGY_GS1_DATABAR_EXPANDED,
    KV_SYMBOLOGY_CODABAR,        KV_SYMBOLOGY_AZTEC,
    KV_SYMBOLOGY_TWO_DIGIT_ADD_ON, KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON,
    KV_SYMBOLOGY_MAXICODE,       KV_SYMBOLOGY_CODE11,
    KV_SYMBOLOGY_GS1_DATABAR_LIMITED, KV_SYMBOLOGY_CODE25,
    KV_SYMBOLOGY_MICRO_PDF417,   KV_SYMBOLOGY_RM4SCC,
    KV_SYMBOLOGY_KIX,            KV_SYMBOLOGY_DOTCODE,
    KV_SYMBOLOGY_MICRO_QR,
};

// Derived from the table, so adding an entry there is enough to keep the count right.
const uint32_t KV_ALL_SYMBOLOGIES_COUNT = sizeof KV_ALL_SYMBOLOGIES / sizeof KV_ALL_SYMBOLOGIES[0];

// Hands on the engine's pointer without a copy, so the caller must not free it.
const char* kv_symbology_to_string(KvSymbology symbology) {
    return symbologyToIdentifier(convertPublicToInternalSymbology(symbology));
}

// A null name and an exception during the lookup both end as KV_SYMBOLOGY_UNKNOWN.
KvSymbology kv_symbology_from_string(const char* name) {
    if (name == nullptr)
        return KV_SYMBOLOGY_UNKNOWN;
    return kvNoThrow(KvSymbology{KV_SYMBOLOGY_UNKNOWN},
                     [name] { return convertInternalToPublicSymbology(symbologyFromString(name)); });
}

} // extern "C"
