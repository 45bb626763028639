/*
 * Opens and finishes binary model files, turning stream failures into dlib exceptions.
 */
#include "imaging/KbModelFiles.h"

#include <dlib/serialize.h>

std::ifstream kbOpenModelForReading(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw dlib::serialization_error("cannot open " + path);
    return in;
}

std::ofstream kbOpenModelForWriting(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw dlib::serialization_error("cannot create " + path);
    return out;
}

void kbFinishModelFile(std::ofstream& out, const std::string& path) {
    // An earlier failed write leaves the stream in a failed state, so it is reported here too.
    if (!out.flush())
        throw dlib::serialization_error("cannot write " + path);
}
