/*
 * Pairs the barcode data with the checksum object that the requested kind maps to, and keeps the
 * kind for later queries.
 */
#include "symbologies/barcodes/BcBarcodeMSIPlessey.h"

#include "symbologies/checksums/BcMSIPlesseyChecksum.h"

#include <utility>

BcBarcodeMSIPlessey::BcBarcodeMSIPlessey(std::string data, std::vector<int32_t> symbolValues, int32_t checksumKind)
    : BcIBarcode(BcSymbology::msiPlessey, std::move(data), std::move(symbolValues)), checksumKind_(checksumKind) {
    setChecksum(makeMSIPlesseyChecksum(checksumKind));
}
