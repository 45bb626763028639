/*
 * Finds files in a resource folder, looks up localized text in the JSON tables kept there, and
 * holds one process-wide bundle. A text lookup finds its table by the same path check as other
 * resources, so a table name cannot lead out of the folder either. A bundle stores just its path;
 * the shared pointer is read and replaced under a mutex.
 */
#include "platform/Bundle.h"

#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace korvane::platform {

namespace {

std::mutex mainBundleMutex;
// Never deleted, so the pointer stays usable while other statics are destroyed at exit.
std::shared_ptr<Bundle>& theMainBundle = *new std::shared_ptr<Bundle>;

// One plain file name: no folders, no "." or "..".
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::shared_ptr<Bundle> Bundle::atPath(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return nullptr;
    return std::shared_ptr<Bundle>(new Bundle(path));
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) const {
    const std::string fileName = type.empty() ? name : name + "." + type;
    // The name is tested by itself because an empty name with type "png" would give ".png", which
    // passes as a plain file name.
    if (name.empty() || !isPlainFileName(fileName))
        return "";
    const std::filesystem::path file = std::filesystem::path(path_) / fileName;
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) ? file.string() : "";
}

std::string Bundle::localizedString(const std::string& key, const std::string& table,
                                    const std::string& fallback) const {
    const std::string file = pathForResource(table, "strings.json");
    if (file.empty())
        return fallback;
    std::ifstream stream(file, std::ios::binary);
    Json::Value strings;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, stream, &strings, &errors) || !strings.isObject())
        return fallback;
    // Looking up by range lets a key contain zero bytes.
    const Json::Value* text = strings.find(key.data(), key.data() + key.size());
    return text && text->isString() ? text->asString() : fallback;
}

std::shared_ptr<Bundle> mainBundle() {
    std::lock_guard lock(mainBundleMutex);
    return theMainBundle;
}

void setMainBundle(std::shared_ptr<Bundle> bundle) {
    std::lock_guard lock(mainBundleMutex);
    theMainBundle = std::move(bundle);
}

} // namespace korvane::platform
