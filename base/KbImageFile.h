#pragma once

#include "base/KbIImage.h"
#include "base/KbJsonField.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Json {
class Value;
}

// Test and diagnostic images are kept as two files: the raw bytes of a frame
// or bitmap as they lay in memory, and a description beside them. For a raw
// file P the description is P without its last six characters followed by
// "properties" (JSON, tried first) or "kv_prop" (key/value settings).
// Loaders return null on every failure, never throw on bad descriptions, and
// the images they return own the loaded bytes.

// Reads up to size bytes; bytes past the end of a shorter file are zero.
// False only when the file cannot be opened.
bool kbReadRawFile(const std::string& path, unsigned char* buffer, size_t size);

// A multi-plane, gray or ARGB image from a raw file and its description. A
// description whose planes reach beyond its memory size, or whose members have
// the wrong JSON type, gives null.
std::shared_ptr<KbIImage> kbLoadImageFromDescriptionFile(const std::string& path);

// The "genericMultiPlane" form: three planes Y, Cb, Cr placed by the
// description's "planes" array.
std::shared_ptr<KbIImage> kbLoadMultiPlaneImage(const std::string& path, const Json::Value& image);

// The "argb" form: width x height pixels of four bytes taken as R, G, B, A.
std::shared_ptr<KbIImage> kbLoadArgbImage(const std::string& path, const Json::Value& image);

// Parses text allowing comments and single quotes; the error is the reader's
// message without trailing white space.
KbJsonFieldResult<Json::Value> kbParseJsonText(const std::string& text);
