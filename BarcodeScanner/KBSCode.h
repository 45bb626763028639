#pragma once

#include "BarcodeScanner/KBSGeometry.h"
#include "korvane/kv_common.h"

#include <json/value.h>

#include <memory>
#include <optional>
#include <string>

// One code reported to the host: a counted engine barcode, or a code made from text.
class KBSCode {
public:
    // Takes a reference of its own on the barcode.
    explicit KBSCode(KvOpaqueBarcode* barcode);
    // A code without engine barcode.
    static std::shared_ptr<KBSCode> withText(const std::string& text);
    virtual ~KBSCode();
    KBSCode(const KBSCode&) = delete;
    KBSCode& operator=(const KBSCode&) = delete;

    KvOpaqueBarcode* handle() const { return handle_; }
    // A symbology bit; 0 without a barcode.
    long symbology() const;
    // The engine's lower-case identifier ("ean13", "unknown" for 0).
    std::string symbologyName() const;
    // The upper-case name hosts compare with ("EAN13", "GS1-128", "QR", ...).
    std::string symbologyString() const;
    // The text in UTF-8; nothing when the bytes are no valid UTF-8 and the engine could
    // not convert them.
    std::optional<std::string> data() const;
    // The bytes as decoded.
    std::string rawData() const;
    virtual KBSQuadrilateral location() const;
    // GS1 DataBar codes have no location of their own.
    bool hasLocation() const;
    bool isRecognized() const;
    bool isGs1DataCarrier() const;
    int symbolCount() const;
    long compositeFlag() const;
    bool isColorInverted() const;
    // "barcode" (the data, when there is text), "symbology" and "rawData" (an array of
    // byte values).
    Json::Value toDictionary() const;

private:
    struct TextTag {};
    KBSCode(TextTag, std::string text);

    KvOpaqueBarcode* const handle_;
    const std::optional<std::string> text_;
};
