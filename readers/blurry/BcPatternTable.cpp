/*
 * Builds pattern tables entry by entry and moves them to and from a file form: a 16-byte header,
 * then the entry sizes, first rows and raw rows, compressed and scrambled. Writing goes compress,
 * digest, scramble; reading unscrambles before it takes the digest, so both compute it over the
 * same compressed bytes. Reading fills a separate table that replaces the current one after the
 * checks have passed. The derivative cache is not stored and has to be built from the final rows.
 */
#include "readers/blurry/BcPatternTable.h"

#include "base/KbCompressData.h"
#include "base/KbDecompressData.h"
#include "base/KbDigest.h"
#include "base/KbScramble.h"
#include "readers/blurry/BcPatternTableDerivativeCache.h"

#include <cstring>
#include <random>

namespace {

constexpr size_t headerSize = 16;
constexpr uint8_t magic = 42;
constexpr size_t rowBytes = sizeof(BcPatternRow);

// The seed only has to vary; readers take it from the header.
uint16_t nextScrambleSeed() {
    // Each thread has its own generator, so tables can be serialized on several threads without a
    // lock here. The seed runs from 10,000 to 65,024, which fits the header's two bytes.
    thread_local std::minstd_rand generator{std::random_device{}()};
    return static_cast<uint16_t>(generator() % 55025 + 10000);
}

void putBigEndian(uint8_t* out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = static_cast<uint8_t>(value);
}

uint32_t getBigEndian(const uint8_t* in, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | in[i];
    return value;
}

template <typename T>
void appendBytes(std::vector<uint8_t>& out, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
}

template <typename T>
const uint8_t* readBytes(const uint8_t* in, std::vector<T>& values) {
    // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (!values.empty())
        std::memcpy(values.data(), in, values.size() * sizeof(T));
    return in + values.size() * sizeof(T);
}

}  // namespace

bool BcPatternRow::operator==(const BcPatternRow& other) const {
    return length == other.length && samples == other.samples && valueCount == other.valueCount &&
           values == other.values;
}

// Appends an entry of default rows directly behind the previous one and returns its first row.
// After entries of 3 and 309 rows, the next starts at 312. Growing rows_ can move it, so
// references to earlier rows may not survive this call.
uint32_t BcPatternTable::addSymbol(int32_t rowCount) {
    const int32_t first = rowCounts_.empty() ? 0 : firstRows_.back() + rowCounts_.back();
    rowCounts_.push_back(rowCount);
    firstRows_.push_back(first);
    rows_.resize(rows_.size() + static_cast<size_t>(rowCount));
    return static_cast<uint32_t>(first);
}

void BcPatternTable::serialize(std::vector<uint8_t>& out, std::string* digest) const {
    std::vector<uint8_t> raw;
    appendBytes(raw, rowCounts_);
    appendBytes(raw, firstRows_);
    appendBytes(raw, rows_);

    std::vector<uint8_t> payload;
    KbCompressData compress(raw.data(), raw.size());
    if (compress.run())
        payload.assign(compress.output(), compress.output() + compress.outputSize());
    // Taken before scrambling: the seed varies from call to call, and a digest of scrambled bytes
    // would vary with it for the same table.
    if (digest)
        *digest = kbMd5Hex(payload.data(), payload.size());
    const uint16_t seed = nextScrambleSeed();
    kbScrambleBuffer(payload.data(), payload.size(), seed);

    out.assign(headerSize, 0);
    out[0] = magic;
    for (int i = 0; i < 3; ++i)
        out[1 + i] = static_cast<uint8_t>(formatNumbers_[i]);
    putBigEndian(&out[4], static_cast<uint32_t>(rowCounts_.size()), 2);
    putBigEndian(&out[6], static_cast<uint32_t>(rows_.size()), 2);
    out[8] = 1;
    out[9] = 1;
    putBigEndian(&out[10], seed, 2);
    putBigEndian(&out[12], static_cast<uint32_t>(payload.size()), 4);
    out.insert(out.end(), payload.begin(), payload.end());
}

bool BcPatternTable::deserialize(const uint8_t* bytes, size_t size, std::string* digest) {
    if (size < headerSize || bytes[0] != magic || bytes[1] != 9)
        return false;
    BcPatternTable read;
    for (int i = 0; i < 3; ++i)
        read.formatNumbers_[i] = bytes[1 + i];
    const size_t symbols = getBigEndian(&bytes[4], 2);
    const size_t rows = getBigEndian(&bytes[6], 2);
    const bool compressed = bytes[8] != 0;
    const bool scrambled = bytes[9] != 0;
    const auto seed = static_cast<int32_t>(getBigEndian(&bytes[10], 2));

    // The length field is not trusted: the payload is whatever follows the header.
    std::vector<uint8_t> payload(bytes + headerSize, bytes + size);
    if (scrambled)
        kbUnscrambleBuffer(payload.data(), payload.size(), seed);
    // Set before the size and entry checks, so a caller may receive a digest although the table is
    // then refused.
    if (digest)
        *digest = kbMd5Hex(payload.data(), payload.size());
    // The entries are read where the inflated data lies, without a copy of it.
    KbDecompressData decompress(payload.data(), payload.size());
    const bool inflate = compressed && !payload.empty();
    if (inflate && !decompress.run())
        return false;
    const uint8_t* entries = inflate ? decompress.output() : payload.data();
    // Each entry takes two 4-byte integers and each row 88 bytes, so 4 entries with 11,024 rows
    // need exactly 970,144 bytes.
    const size_t entriesSize = inflate ? size_t(decompress.outputSize()) : payload.size();
    // Sized only once the data is known to hold them: a header's counts alone, up to 65,535
    // rows, made every refused file cost megabytes.
    if (entriesSize != 8 * symbols + rowBytes * rows)
        return false;
    read.rowCounts_.resize(symbols);
    read.firstRows_.resize(symbols);
    read.rows_.resize(rows);

    const uint8_t* in = readBytes(entries, read.rowCounts_);
    in = readBytes(in, read.firstRows_);
    readBytes(in, read.rows_);
    if (!read.hasConsistentEntries())
        return false;
    // The file carries no kernel, so the current one is kept. The move also replaces the
    // derivative cache with none, so buildDerivativeCache has to run again after a successful
    // read.
    read.kernel_ = kernel_;
    *this = std::move(read);
    return true;
}

// The counts in the header are not covered by the digest, so the entries are checked against
// the rows before anyone indexes with them.
bool BcPatternTable::hasConsistentEntries() const {
    // Entries have to follow each other without gap or overlap: sizes 3 and 309 need first rows 0
    // and 3, and 312 rows in total. The sum is 64-bit so that large counts from a file cannot
    // overflow it.
    int64_t next = 0;
    for (size_t i = 0; i < rowCounts_.size(); ++i) {
        if (rowCounts_[i] < 0 || firstRows_[i] != next)
            return false;
        next += rowCounts_[i];
    }
    if (next != static_cast<int64_t>(rows_.size()))
        return false;
    for (const auto& row : rows_)
        if (row.length > BcPatternRow::maxSamples || row.valueCount > row.values.size())
            return false;
    return true;
}

void BcPatternTable::buildDerivativeCache() {
    derivativeCache_ = std::make_shared<const BcPatternTableDerivativeCache>(*this);
}

std::string BcPatternTable::rowName(size_t rowIndex) const {
    const auto& row = rows_[rowIndex];
    std::string name;
    for (size_t i = 0; i < row.valueCount && i < row.values.size(); ++i) {
        if (i > 0)
            name += '_';
        name += std::to_string(row.values[i]);
    }
    return name;
}

bool BcPatternTable::operator==(const BcPatternTable& other) const {
    return formatNumbers_ == other.formatNumbers_ && rows_ == other.rows_ && rowCounts_ == other.rowCounts_ &&
           firstRows_ == other.firstRows_;
}
