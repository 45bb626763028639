#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// A temporary folder for the whole run, for targets that read files and for the
// engine's cache; removed at exit.
class FuzzFolder {
public:
    static const FuzzFolder& instance() {
        static const FuzzFolder folder;
        return folder;
    }

    const std::string& path() const { return path_; }

    // Writes the bytes to the file of that name in the folder and gives its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }

private:
    FuzzFolder() : path_((std::filesystem::temp_directory_path() / "kvfuzz-XXXXXX").string()) {
        if (mkdtemp(path_.data()) == nullptr)
            std::abort();
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string path_;
};
