#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Paths are byte strings in the platform's encoding. Nothing here throws.

// $TEMP, else $TMP, else "/tmp"; a variable that is set but empty gives "".
std::string kbTemporaryDirectory();
// A new owner-only directory "<temporary directory>/korvane-XXXXXX"; "" when none can be made.
std::string kbMakeTemporaryDirectory();
std::string kbRandomLowercaseString(size_t length);

// True when the path can be opened for reading.
bool kbFileExists(const std::string& path);
bool kbIsDirectory(const std::string& path);
// Appends the names not beginning with "." in directory order; false when the directory
// cannot be opened.
bool kbListDirectory(const std::string& path, std::vector<std::string>& names);
// 0 on success, -1 on failure (an existing directory included). Mode 0764 before the umask.
int kbCreateDirectory(const std::string& path, bool recursive);
// Removes the directory and everything in it. Symbolic links inside are removed, never
// followed; a path that is itself a link is refused.
bool kbRemoveDirectory(const std::string& path);
std::string kbJoinPath(const std::string& directory, const std::string& name);

// Bytes available to unprivileged users, and the size of the file system holding the path;
// -1 when it cannot be queried.
int64_t kbFreeDiskSpace(const std::string& path);
int64_t kbTotalDiskSpace(const std::string& path);
