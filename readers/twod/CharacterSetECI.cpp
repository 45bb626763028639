/*
 * Maps ECI designators, names and internal character-set ids to shared CharacterSetECI objects.
 * The constant tables are turned into objects by initialize, which each lookup calls first; the
 * constructor enters every object in the registry under all its values and names, and the
 * registry's references keep it alive. The ids take a separate path: initialize records them by
 * value, and a lookup by id first finds a value and then the object that holds it.
 */
#include "readers/twod/CharacterSetECI.h"

#include <map>
#include <mutex>

namespace zxing::common {

namespace {

// One row of the table. Both lists need their end mark, -1 or a null pointer, since the loops over
// them have no other bound. The first value and first name are the ones getValue and name report.
struct Entry {
    const int* values;
    const char* const* names;
    int charsetId;
};

// ECI designators (AIM ECI) and the names each character set goes by.
constexpr int cp437Values[] = {0, 2, -1};
// Two designators share this set: looking up 2 returns an object whose getValue is 0.
constexpr const char* cp437Names[] = {"Cp437", nullptr};
constexpr int latin1Values[] = {1, 3, -1};
constexpr const char* latin1Names[] = {"ISO8859_1", "ISO-8859-1", nullptr};
constexpr int latin2Values[] = {4, -1};
constexpr const char* latin2Names[] = {"ISO8859_2", "ISO-8859-2", nullptr};
constexpr int latin3Values[] = {5, -1};
constexpr const char* latin3Names[] = {"ISO8859_3", "ISO-8859-3", nullptr};
constexpr int latin4Values[] = {6, -1};
constexpr const char* latin4Names[] = {"ISO8859_4", "ISO-8859-4", nullptr};
constexpr int cyrillicValues[] = {7, -1};
constexpr const char* cyrillicNames[] = {"ISO8859_5", "ISO-8859-5", nullptr};
constexpr int arabicValues[] = {8, -1};
constexpr const char* arabicNames[] = {"ISO8859_6", "ISO-8859-6", nullptr};
constexpr int greekValues[] = {9, -1};
constexpr const char* greekNames[] = {"ISO8859_7", "ISO-8859-7", nullptr};
constexpr int hebrewValues[] = {10, -1};
constexpr const char* hebrewNames[] = {"ISO8859_8", "ISO-8859-8", nullptr};
constexpr int latin5Values[] = {11, -1};
constexpr const char* latin5Names[] = {"ISO8859_9", "ISO-8859-9", nullptr};
constexpr int latin6Values[] = {12, -1};
constexpr const char* latin6Names[] = {"ISO8859_10", "ISO-8859-10", nullptr};
constexpr int thaiValues[] = {13, -1};
constexpr const char* thaiNames[] = {"ISO8859_11", "ISO-8859-11", nullptr};
// The table goes from 13 to 15, so it supplies nothing for designator 14.
constexpr int latin7Values[] = {15, -1};
constexpr const char* latin7Names[] = {"ISO8859_13", "ISO-8859-13", nullptr};
constexpr int latin8Values[] = {16, -1};
constexpr const char* latin8Names[] = {"ISO8859_14", "ISO-8859-14", nullptr};
constexpr int latin9Values[] = {17, -1};
constexpr const char* latin9Names[] = {"ISO8859_15", "ISO-8859-15", nullptr};
constexpr int latin10Values[] = {18, -1};
constexpr const char* latin10Names[] = {"ISO8859_16", "ISO-8859-16", nullptr};
constexpr int shiftJisValues[] = {20, -1};
constexpr const char* shiftJisNames[] = {"SJIS", "Shift_JIS", nullptr};
constexpr int cp1250Values[] = {21, -1};
constexpr const char* cp1250Names[] = {"Cp1250", "windows-1250", nullptr};
constexpr int cp1251Values[] = {22, -1};
constexpr const char* cp1251Names[] = {"Cp1251", "windows-1251", nullptr};
constexpr int cp1252Values[] = {23, -1};
constexpr const char* cp1252Names[] = {"Cp1252", "windows-1252", nullptr};
constexpr int cp1256Values[] = {24, -1};
constexpr const char* cp1256Names[] = {"Cp1256", "windows-1256", nullptr};
constexpr int utf16Values[] = {25, -1};
// The order matters to callers of name(): this set reports UnicodeBigUnmarked, and the other
// spellings serve only for lookup.
constexpr const char* utf16Names[] = {"UnicodeBigUnmarked", "UTF-16BE", "UnicodeBig", nullptr};
constexpr int utf8Values[] = {26, -1};
constexpr const char* utf8Names[] = {"UTF8", "UTF-8", nullptr};
constexpr int asciiValues[] = {27, 170, -1};
constexpr const char* asciiNames[] = {"ASCII", "US-ASCII", nullptr};
constexpr int big5Values[] = {28, -1};
constexpr const char* big5Names[] = {"Big5", nullptr};
constexpr int gb18030Values[] = {29, -1};
// Four names lead to one object, so a lookup of GBK returns an entry whose name is GB18030.
constexpr const char* gb18030Names[] = {"GB18030", "GB2312", "EUC_CN", "GBK", nullptr};
constexpr int eucKrValues[] = {30, -1};
constexpr const char* eucKrNames[] = {"EUC_KR", "EUC-KR", nullptr};

// In table order; the id is the text decoders' enumeration of character sets.
constexpr Entry entries[] = {
    {cp437Values, cp437Names, 17},       {latin1Values, latin1Names, 2},    {latin2Values, latin2Names, 3},
    {latin3Values, latin3Names, 4},      {latin4Values, latin4Names, 5},    {cyrillicValues, cyrillicNames, 6},
    {arabicValues, arabicNames, 7},      {greekValues, greekNames, 8},      {hebrewValues, hebrewNames, 9},
    {latin5Values, latin5Names, 10},     {latin6Values, latin6Names, 11},   {thaiValues, thaiNames, 12},
    {latin7Values, latin7Names, 13},     {latin8Values, latin8Names, 14},   {latin9Values, latin9Names, 15},
    {latin10Values, latin10Names, 16},   {shiftJisValues, shiftJisNames, 22}, {cp1250Values, cp1250Names, 18},
    {cp1251Values, cp1251Names, 19},     {cp1252Values, cp1252Names, 20},   {cp1256Values, cp1256Names, 21},
    {utf16Values, utf16Names, 28},       {utf8Values, utf8Names, 29},       {asciiValues, asciiNames, 1},
    {big5Values, big5Names, 23},         {gb18030Values, gb18030Names, 25}, {eucKrValues, eucKrNames, 27},
};

// One object usually sits under several keys, each with its own reference. The ids are kept apart
// from the objects, because the constructor is not given one.
struct Registry {
    std::map<int, Ref<CharacterSetECI>> byValue;
    std::map<std::string, Ref<CharacterSetECI>> byName;
    std::map<int, int> charsetIdByValue;
};

// Constructed empty on first use, so entries can register while the table is filled.
Registry& registry() {
    // The registry is allocated once and never deleted, so lookups made while other static objects
    // are being destroyed still find it.
    static Registry& instance = *new Registry;
    return instance;
}

} // namespace

void CharacterSetECI::initialize() {
    static std::once_flag filled;
    // Threads that arrive during the first fill wait until it is complete. Nothing inside may call
    // a lookup, which would enter call_once again on the same flag; the constructor therefore uses
    // registry() directly.
    std::call_once(filled, [] {
        for (const Entry& entry : entries) {
            // The pointer can be dropped because the constructor has already stored references to
            // the object.
            new CharacterSetECI(entry.values, entry.names);
            // Each designator gets the id: 27 and 170 both map to 1.
            for (const int* value = entry.values; *value != -1; ++value)
                registry().charsetIdByValue[*value] = entry.charsetId;
        }
    });
}

// Objects must be created with new, since the last reference to go deletes them. At least one
// value or name is needed; otherwise self would be the only reference, and its end would destroy
// the object inside its own constructor.
CharacterSetECI::CharacterSetECI(const int* values, const char* const* names) : values_(values), names_(names) {
    // The registry's references keep the entry alive; hold one meanwhile so that
    // replacing an earlier registration cannot free this one halfway.
    const Ref<CharacterSetECI> self(this);
    for (const int* value = values; *value != -1; ++value)
        registry().byValue[*value] = self;
    for (const char* const* name = names; *name; ++name)
        registry().byName[*name] = self;
}

Ref<CharacterSetECI> CharacterSetECI::getCharacterSetECIByValue(int value) {
    initialize();
    // find is used rather than the index operator, which would add a null entry for every unknown
    // value.
    const auto found = registry().byValue.find(value);
    return found == registry().byValue.end() ? Ref<CharacterSetECI>() : found->second;
}

Ref<CharacterSetECI> CharacterSetECI::getCharacterSetECIByName(const std::string& name) {
    initialize();
    // Names must match exactly, including case: UTF-8 is found, utf-8 is not.
    const auto found = registry().byName.find(name);
    return found == registry().byName.end() ? Ref<CharacterSetECI>() : found->second;
}

Ref<CharacterSetECI> CharacterSetECI::getCharacterSetECIByCharset(int id) {
    initialize();
    // The map runs in ascending order of value, so id 2, held by values 1 and 3, is resolved
    // through 1. Going back through the value returns whichever object is registered there now,
    // even if a later one replaced the table's own.
    for (const auto& [value, charsetId] : registry().charsetIdByValue)
        if (charsetId == id)
            return getCharacterSetECIByValue(value);
    return {};
}

} // namespace zxing::common
