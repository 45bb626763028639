/*
 * Decides which files count as pictures, expands folders into such files and loads one by its
 * kind. The same classification serves the folder walk and the loader, so a file the walk picks up
 * is loaded by the matching reader. It looks only at the name and at neighbouring files, never at
 * the file's contents.
 */
#include "tools/kvscan/KvImageFiles.h"

#include "base/KbFileSystem.h"
#include "base/KbIImage.h"
#include "base/KbImageFile.h"
#include "base/KbImageGray8U.h"
#include "base/KbJpegFile.h"
#include "base/KbPngFile.h"
#include "base/KbString.h"

#include <algorithm>

namespace {

// The path is taken by value because it is lowercased here; the extensions must therefore be given
// in lower case.
bool hasExtension(std::string path, std::initializer_list<const char*> extensions) {
    kbToLower(path);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return kbEndsWith(path, extension); });
}

// A raw file's description replaces the last six characters of its name.
bool hasDescription(const std::string& path) {
    // For "a/scan.gray8u" the stem is "a/scan." and "a/scan.properties" is looked for. The minimum
    // keeps a path shorter than six characters from wrapping around; its stem is empty.
    const std::string stem = path.substr(0, path.size() - std::min<size_t>(path.size(), 6));
    return kbFileExists(stem + "properties") || kbFileExists(stem + "kv_prop");
}

void collectFolder(const std::string& folder, std::vector<std::string>& files) {
    std::vector<std::string> names;
    kbListDirectory(folder, names);
    // Sorting makes the order independent of how the file system lists the folder. Subfolders are
    // expanded at their place among the names.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = kbJoinPath(folder, name);
        if (kbIsDirectory(path))
            collectFolder(path, files);
        else if (kvImageFileKind(path) != KvImageFileKind::none)
            files.push_back(path);
    }
}

} // namespace

// Extensions are tested before descriptions, so a PNG or JPEG file with a description beside it is
// still read by its own format.
KvImageFileKind kvImageFileKind(const std::string& path) {
    if (hasExtension(path, {".png"}))
        return KvImageFileKind::png;
    if (hasExtension(path, {".jpg", ".jpeg"}))
        return KvImageFileKind::jpeg;
    if (hasDescription(path))
        return KvImageFileKind::raw;
    return KvImageFileKind::none;
}

std::vector<std::string> kvCollectImageFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (kbIsDirectory(path))
            collectFolder(path, files);
        else
            files.push_back(path);
    }
    return files;
}

std::shared_ptr<KbIImage> kvLoadImageFile(const std::string& path) {
    switch (kvImageFileKind(path)) {
    case KvImageFileKind::png:
        return kbReadGrayPng(path);
    case KvImageFileKind::jpeg:
        return kbReadGrayJpeg(path);
    case KvImageFileKind::raw:
        return kbLoadImageFromDescriptionFile(path);
    case KvImageFileKind::none:
        break;
    }
    return nullptr;
}
