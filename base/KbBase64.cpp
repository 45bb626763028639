/*
 * Converts bytes to Base64 and back with mbed TLS, calling it twice each way: once without a
 * buffer to learn the size, then into a string of that size, which is cut to the length written. A
 * failure gives an empty string, just as empty input does.
 */
#include "base/KbBase64.h"

#include <mbedtls/base64.h>

#include <algorithm>

namespace {

bool isBase64Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string KbBase64::encode(const void* bytes, size_t count) {
    if (count == 0)
        return {};
    const auto* source = static_cast<const unsigned char*>(bytes);
    size_t needed = 0;  // counts the terminating zero mbed TLS writes
    // Only the size matters here, so the result is ignored. Three bytes need 5: four characters
    // and the zero, which the final resize drops.
    mbedtls_base64_encode(nullptr, 0, &needed, source, count);
    std::string text(needed, '\0');
    size_t written = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(text.data()), text.size(),
                              &written, source, count) != 0)
        return {};
    text.resize(written);
    return text;
}

std::string KbBase64::encode(std::string_view bytes) { return encode(bytes.data(), bytes.size()); }

std::string KbBase64::decode(std::string_view text) {
    std::string compact(text);
    // Removed beforehand because mbed TLS itself accepts white space only in certain places.
    compact.erase(std::remove_if(compact.begin(), compact.end(), isBase64Space), compact.end());
    const auto* source = reinterpret_cast<const unsigned char*>(compact.data());
    size_t needed = 0;
    const int sizing = mbedtls_base64_decode(nullptr, 0, &needed, source, compact.size());
    // "Buffer too small" is the normal answer for non-empty text, as no buffer was given; other
    // errors mean invalid text.
    if (sizing != 0 && sizing != MBEDTLS_ERR_BASE64_BUFFER_TOO_SMALL)
        return {};
    std::string bytes(needed, '\0');
    size_t written = 0;
    if (mbedtls_base64_decode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                              &written, source, compact.size()) != 0)
        return {};
    bytes.resize(written);
    return bytes;
}
