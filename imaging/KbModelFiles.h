#pragma once

#include <fstream>
#include <string>

// Binary streams for the learned models' files. A file that cannot be opened,
// or a write that fails, throws dlib's serialization_error, as reading a damaged
// file does.
std::ifstream kbOpenModelForReading(const std::string& path);
std::ofstream kbOpenModelForWriting(const std::string& path);
void kbFinishModelFile(std::ofstream& out, const std::string& path);
