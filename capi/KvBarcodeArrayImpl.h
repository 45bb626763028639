#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "engine/BcResultList.h"

#include <utility>

// The object behind a barcode array handle: the codes of a list, each with a
// reference of the array's own.
class KvBarcodeArrayImpl : public KbIntrusiveCountedBase<KvBarcodeArrayImpl> {
public:
    KvBarcodeArrayImpl() = default;
    explicit KvBarcodeArrayImpl(BcResultList barcodes) : barcodes_(std::move(barcodes)) {}

    const BcResultList& barcodes() const { return barcodes_; }

private:
    BcResultList barcodes_;
};
