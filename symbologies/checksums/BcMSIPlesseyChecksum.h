#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <memory>

// The MSI Plessey check of a BcChecksumType kind: mod10, mod11, mod1010 or
// mod1110; any other kind checks nothing.
std::shared_ptr<BcIChecksum> makeMSIPlesseyChecksum(int32_t kind);
