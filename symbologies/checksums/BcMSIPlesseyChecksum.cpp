/*
 * Turns a numeric check kind into a newly made checksum object, so that a barcode can verify
 * itself through the common interface without knowing which scheme is in use.
 */
#include "symbologies/checksums/BcMSIPlesseyChecksum.h"

#include "engine/BcChecksumNone.h"
#include "engine/BcChecksumType.h"
#include "symbologies/checksums/BcChecksumMSIMod10.h"
#include "symbologies/checksums/BcChecksumMSIMod1010.h"
#include "symbologies/checksums/BcChecksumMSIMod11.h"
#include "symbologies/checksums/BcChecksumMSIMod1110.h"

std::shared_ptr<BcIChecksum> makeMSIPlesseyChecksum(int32_t kind) {
    switch (static_cast<BcChecksumType>(kind)) {
    case BcChecksumType::mod10:
        return std::make_shared<BcChecksumMSIMod10>();
    case BcChecksumType::mod11:
        return std::make_shared<BcChecksumMSIMod11>();
    case BcChecksumType::mod1010:
        return std::make_shared<BcChecksumMSIMod1010>();
    case BcChecksumType::mod1110:
        return std::make_shared<BcChecksumMSIMod1110>();
    default:
        // A kind that matches no case above still gets an object, so the returned pointer is never
        // null.
        return std::make_shared<BcChecksumNone>();
    }
}
