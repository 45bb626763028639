#pragma once

#include "readers/twod/Counted.h"

#include <string>

namespace zxing::common {

// A character set as Extended Channel Interpretation designators select it. The
// table is built on first use, so lookups work from any static initialiser.
class CharacterSetECI : public Counted {
public:
    // Builds the table once; every lookup calls it.
    static void initialize();

    // values ends with -1, names with a null pointer; both static. The entry
    // registers itself under every value and name, replacing earlier holders.
    CharacterSetECI(const int* values, const char* const* names);

    const char* name() const { return names_[0]; }
    int getValue() const { return values_[0]; }

    // Null when the value has no entry.
    static Ref<CharacterSetECI> getCharacterSetECIByValue(int value);
    static Ref<CharacterSetECI> getCharacterSetECIByName(const std::string& name);
    // The entry of the lowest ECI value whose character-set id is id; null when none.
    static Ref<CharacterSetECI> getCharacterSetECIByCharset(int id);

private:
    const int* values_;
    const char* const* names_;
};

} // namespace zxing::common
