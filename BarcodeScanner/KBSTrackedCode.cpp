/*
 * Passes the barcode to the base class and fixes the identifier for life.
 */
#include "BarcodeScanner/KBSTrackedCode.h"

KBSTrackedCode::KBSTrackedCode(KvOpaqueBarcode* barcode, long identifier) : KBSCode(barcode), identifier_(identifier) {}
