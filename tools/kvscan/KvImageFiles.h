#pragma once

#include <memory>
#include <string>
#include <vector>

class KbIImage;

// The picture files the scanning tool reads: PNG and JPEG files by their extension, and
// raw frames that have a description file beside them.

enum class KvImageFileKind { none, png, jpeg, raw };

KvImageFileKind kvImageFileKind(const std::string& path);

// The picture files among the paths: a file as it is, a folder by the picture files in
// it and its subfolders (names sorted, hidden ones skipped). Paths that are neither a
// picture nor a folder are kept too, so that reading them reports the problem.
std::vector<std::string> kvCollectImageFiles(const std::vector<std::string>& paths);

// The picture of the file; null when it cannot be read.
std::shared_ptr<KbIImage> kvLoadImageFile(const std::string& path);
