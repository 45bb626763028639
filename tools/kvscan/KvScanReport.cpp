#include "tools/kvscan/KvScanReport.h"

#include <cstdio>

namespace {

std::string corner(KvPoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

} // namespace

std::string kvEscapedData(std::string_view data) {
    std::string escaped;
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            escaped += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

std::string kvCodeLine(const std::string& file, const KvScannedCode& code) {
    const KvQuadrilateral& q = code.location;
    return file + "\t" + code.symbology + "\t" + kvEscapedData(code.data) + "\t" + corner(q.top_left) + " " +
           corner(q.top_right) + " " + corner(q.bottom_right) + " " + corner(q.bottom_left);
}

std::string kvNoCodeLine(const std::string& file) { return file + "\tno code found"; }
