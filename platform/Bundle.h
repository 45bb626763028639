#pragma once

#include <memory>
#include <string>

namespace korvane::platform {

// A folder of resources. Localized strings live in tables beside the resources: the
// table "name" is the file "name.strings.json", one JSON object of key → text.
class Bundle {
public:
    // Null when the path is not a folder.
    static std::shared_ptr<Bundle> atPath(const std::string& path);

    const std::string& resourcePath() const { return path_; }

    // The path of the regular file "name.type" ("name" for an empty type) in the
    // bundle; "" when there is none or the name would leave the bundle.
    std::string pathForResource(const std::string& name, const std::string& type) const;

    // The table's text for the key; the fallback when the table, the key or a text
    // for it is missing, or the table cannot be read. Tables are read on each call.
    std::string localizedString(const std::string& key, const std::string& table,
                                const std::string& fallback) const;

private:
    explicit Bundle(std::string path) : path_(std::move(path)) {}

    std::string path_;
};

// The application's bundle: null until the host (or a test) sets one.
std::shared_ptr<Bundle> mainBundle();
void setMainBundle(std::shared_ptr<Bundle> bundle);

} // namespace korvane::platform
