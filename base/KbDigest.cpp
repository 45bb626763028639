/*
 * Hashes a buffer in one call through Mbed TLS. The text functions share digestHex, which converts
 * the raw bytes to hexadecimal and reports failure as an empty string, while kbSha512 writes the
 * raw bytes straight to the caller and reports failure as false.
 */
#include "base/KbDigest.h"

#include "base/KbHex.h"

#include <mbedtls/md.h>

namespace {

// The lookup gives null for an algorithm the library was built without, which counts as failure.
bool digest(mbedtls_md_type_t type, const void* bytes, size_t count, uint8_t* output) {
    const mbedtls_md_info_t* info = mbedtls_md_info_from_type(type);
    return info != nullptr &&
           mbedtls_md(info, static_cast<const unsigned char*>(bytes), count, output) == 0;
}

std::string digestHex(mbedtls_md_type_t type, const void* bytes, size_t count) {
    // Large enough for whichever digest is chosen; just the algorithm's own length is converted,
    // so MD5 turns 16 bytes into 32 characters.
    uint8_t output[MBEDTLS_MD_MAX_SIZE];
    if (!digest(type, bytes, count, output))
        return {};
    return kbToHex(output, mbedtls_md_get_size(mbedtls_md_info_from_type(type)));
}

}  // namespace

std::string kbMd5Hex(const void* bytes, size_t count) {
    return digestHex(MBEDTLS_MD_MD5, bytes, count);
}

std::string kbSha1Hex(const void* bytes, size_t count) {
    return digestHex(MBEDTLS_MD_SHA1, bytes, count);
}

std::string kbSha256Hex(const void* bytes, size_t count) {
    return digestHex(MBEDTLS_MD_SHA256, bytes, count);
}

std::string kbSha512Hex(const void* bytes, size_t count) {
    return digestHex(MBEDTLS_MD_SHA512, bytes, count);
}

bool kbSha512(const void* bytes, size_t count, uint8_t* output) {
    return output != nullptr && digest(MBEDTLS_MD_SHA512, bytes, count, output);
}
