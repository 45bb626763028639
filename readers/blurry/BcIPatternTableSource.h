#pragma once

#include <cstdint>
#include <memory>

class BcIPatternTableAccessor;
class BcPatternTable;

// Where the blurry decoder finds the pattern tables of the device's blur levels. Tables
// that are not prepared yet are simply absent.
class BcIPatternTableSource {
public:
    virtual ~BcIPatternTableSource() = default;

    virtual int32_t levelCount() const = 0;
    virtual std::shared_ptr<const BcPatternTable> getTable(uint32_t symbologyBit, int32_t level) const = 0;
    // The accessor that knows the layout of the symbology's table; null without a table.
    virtual std::shared_ptr<BcIPatternTableAccessor> createAccessor(uint32_t symbologyBit, int32_t level) const = 0;
    // The half-maximum width of the level's blur kernel, in table samples.
    virtual int32_t blurWidth(int32_t level) const = 0;
};
