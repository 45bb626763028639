#pragma once

#include "base/KbValue.h"

#include <map>
#include <string>

// Key/value text file: one "key=value" per line, "#" comment lines, carriage returns cut.
// Keys and values are kept verbatim (nothing is trimmed); typed values parse the text.
class KbSettingsFile {
public:
    KbSettingsFile() = default;
    explicit KbSettingsFile(const std::string& path, char separator = '=');

    // Reads the file's entries in; a line without separator ends reading with false and
    // keeps the entries read before it.
    bool load(const std::string& path);
    // Writes every entry in key order; false when the file cannot be written completely.
    bool save(const std::string& path) const;

    // False, leaving target untouched, when the key is absent.
    bool get(const std::string& key, KbIValue& target) const;
    void set(const std::string& key, const KbIValue& source);
    bool contains(const std::string& key) const { return entries_.count(key) != 0; }

    // Whether the last load read the whole file.
    bool loaded() const { return loaded_; }

private:
    std::map<std::string, KbValue<std::string>> entries_;
    char separator_ = '=';
    bool loaded_ = false;
};
