/*
 * Wraps POSIX file system calls in small functions that report failure through their return value.
 * Directory handles are closed by a unique_ptr deleter, so early returns do not leak them.
 * Recursive removal opens the top directory, empties it through descriptors and removes the
 * directory itself by path at the end. The two disk space queries share one template that differs
 * in the block count it reads.
 */
#include "base/KbFileSystem.h"

#include "base/KbRandom.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr mode_t directoryMode = 0764;

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Empties the directory open as descriptor (taken over). Works relative to open descriptors
// and opens nothing through a symbolic link, so a link inside the tree is unlinked and never
// followed out of it, even when the tree changes meanwhile.
bool removeContents(int descriptor) {
    const DirectoryHandle directory(fdopendir(descriptor));
    if (!directory) {
        // fdopendir takes the descriptor over only when it succeeds; after a failure it still has
        // to be closed here.
        close(descriptor);
        return false;
    }
    const int parent = dirfd(directory.get());
    while (const dirent* entry = readdir(directory.get())) {
        // Following these two would lead the removal back into the same directory or up to its
        // parent.
        if (isDotOrDotDot(entry->d_name))
            continue;
        struct stat status {};
        // A link to a directory reports as a link here and is unlinked like a file. If the query
        // itself fails, the entry is treated as a file and unlinkat decides.
        const bool isDirectory = fstatat(parent, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                                 S_ISDIR(status.st_mode);
        if (isDirectory) {
            const int child =
                openat(parent, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The recursive call owns child and closes it on success and failure alike. The first
            // failure ends the whole removal, with the entries already deleted gone.
            if (child < 0 || !removeContents(child))
                return false;
        }
        // A directory can be removed only once it is empty, so this comes after the recursion.
        if (unlinkat(parent, entry->d_name, isDirectory ? AT_REMOVEDIR : 0) != 0)
            return false;
    }
    return true;
}

// blocks is a pointer to the statvfs member to read, counted in units of f_frsize: 1000 blocks of
// 4096 bytes give 4096000.
template <typename Field>
int64_t diskSpace(const std::string& path, Field blocks) {
    struct statvfs status {};
    if (statvfs(path.c_str(), &status) != 0)
        return -1;
    return static_cast<int64_t>(status.f_frsize) * static_cast<int64_t>(status.*blocks);
}

}  // namespace

std::string kbTemporaryDirectory() {
    for (const char* variable : {"TEMP", "TMP"})
        if (const char* value = std::getenv(variable))
            return value;
    return "/tmp";
}

std::string kbMakeTemporaryDirectory() {
    std::string path = kbTemporaryDirectory() + "/korvane-XXXXXX";
    // mkdtemp replaces the X characters in place, so path then holds the name of the directory it
    // made.
    if (mkdtemp(path.data()) == nullptr)
        return {};
    return path;
}

std::string kbRandomLowercaseString(size_t length) {
    std::string text(length, 'a');
    for (char& c : text)
        c = static_cast<char>(kbRandomInt('a', 'z'));
    return text;
}

// Tests by opening, so a file that exists but may not be read counts as missing.
bool kbFileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool kbIsDirectory(const std::string& path) {
    return !path.empty() && DirectoryHandle(opendir(path.c_str())) != nullptr;
}

bool kbListDirectory(const std::string& path, std::vector<std::string>& names) {
    const DirectoryHandle directory(opendir(path.c_str()));
    if (!directory)
        return false;
    while (const dirent* entry = readdir(directory.get()))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    return true;
}

int kbCreateDirectory(const std::string& path, bool recursive) {
    if (recursive) {
        // Creates the missing parents from left to right, as mkdir makes one level at a time: for
        // "a/b/c" the loop handles "a" and "a/b", and the call after it makes the last level.
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            const std::string prefix = path.substr(0, slash);
            // A leading slash gives an empty prefix, for which there is nothing to create.
            if (prefix.empty() || kbIsDirectory(prefix))
                continue;
            if (mkdir(prefix.c_str(), directoryMode) != 0)
                return -1;
        }
    }
    return mkdir(path.c_str(), directoryMode) == 0 ? 0 : -1;
}

bool kbRemoveDirectory(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 || !removeContents(descriptor))
        return false;
    // removeContents has closed the descriptor by now, and the directory is empty unless something
    // was added meanwhile.
    return rmdir(path.c_str()) == 0;
}

std::string kbJoinPath(const std::string& directory, const std::string& name) {
    // An empty directory gives the bare name; adding a slash would turn a relative name into one
    // under the root.
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

int64_t kbFreeDiskSpace(const std::string& path) { return diskSpace(path, &statvfs::f_bavail); }

int64_t kbTotalDiskSpace(const std::string& path) { return diskSpace(path, &statvfs::f_blocks); }
