#pragma once

#include <string>
#include <vector>

// One code drawn into a photo: the symbology's identifier as kvscan names it and a text that
// every reader's report of the code contains (readers differ in what they add around it).
struct KvPhotoCode {
    std::string symbology;
    std::string mark;
};

// Writes `count` photo-like JPEG pictures of products into the folder (1600x1200 and
// 2048x1536 in turn): lit unevenly, busy with print and stripes, one to three zint codes of
// several symbologies on labels turned a little, softened by the lens and grained by the
// sensor; beside each NAME.jpg a NAME.txt with one line per code, identifier TAB mark. The
// same seed draws the same pictures. False after a message when zint or a file fails.
bool kvMakePhotos(const std::string& folder, int count, unsigned seed);

// The codes NAME.txt lists beside a picture.
std::vector<KvPhotoCode> kvPhotoCodes(const std::string& picture);
