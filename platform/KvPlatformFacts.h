#pragma once

#include <string>

// What a recognition context learns about the machine it runs on.
struct KvPlatformFacts {
    // Where the engine keeps its caches.
    std::string writableDataPath;
    std::string platform;
    std::string platformVersion;
    // The device classifier's key.
    std::string deviceModel;
};

// The kit's folder in the user's cache directory: "$XDG_CACHE_HOME/korvane" when that
// variable holds an absolute path, else "$HOME/.cache/korvane"; "" without a home
// directory. No trailing "/".
std::string kvUserCacheDirectory();

// The user's cache directory for the kit, created when missing (the temporary directory
// when it cannot be made), with the data folders of an earlier layout removed: entries
// directly inside it whose names begin with "lutavorne". Links among them are removed
// themselves, never followed, so nothing outside the folder is touched.
std::string kvPrepareWritableDataPath();

// The prepared data path, the platform's name, the kernel's release and the machine name.
KvPlatformFacts kvGatherPlatformFacts();
