#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Digests of a byte buffer as lower-case hexadecimal text.
std::string kbMd5Hex(const void* bytes, size_t count);
std::string kbSha1Hex(const void* bytes, size_t count);
std::string kbSha256Hex(const void* bytes, size_t count);
std::string kbSha512Hex(const void* bytes, size_t count);

constexpr size_t kbSha512Size = 64;
// Writes the raw SHA-512 digest to digest, which holds at least kbSha512Size bytes.
bool kbSha512(const void* bytes, size_t count, uint8_t* digest);
