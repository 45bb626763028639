/*
 * Holds settings as text in a sorted map, moves them to and from a line-based file, and converts
 * typed values through KbValue on get and set. Loading merges into the entries already held, a
 * later duplicate replacing the earlier value.
 */
#include "base/KbSettingsFile.h"

#include <fstream>

KbSettingsFile::KbSettingsFile(const std::string& path, char separator) : separator_(separator) {
    load(path);
}

bool KbSettingsFile::load(const std::string& path) {
    // Cleared first, so that an early return leaves it false.
    loaded_ = false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        if (const size_t carriageReturn = line.rfind('\r'); carriageReturn != std::string::npos)
            line.resize(carriageReturn);
        // Only the first separator splits the line: "a=b=c" gives the key "a" and the value "b=c".
        const size_t separator = line.find(separator_);
        if (separator == std::string::npos)
            return false;
        entries_.insert_or_assign(line.substr(0, separator),
                                  KbValue<std::string>(line.substr(separator + 1)));
    }
    loaded_ = true;
    return true;
}

bool KbSettingsFile::save(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    for (const auto& [key, text] : entries_)
        file << key << separator_ << text.value << '\n' << std::flush;
    // Closing writes out what is still buffered and records a failure in the stream state, so the
    // check has to follow it.
    file.close();
    return !file.fail();
}

bool KbSettingsFile::get(const std::string& key, KbIValue& target) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end())
        return false;
    target.assign(entry->second);
    return true;
}

void KbSettingsFile::set(const std::string& key, const KbIValue& source) {
    KbValue<std::string> text;
    text.assign(source);
    entries_.insert_or_assign(key, std::move(text));
}
