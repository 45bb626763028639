#pragma once

#include <dlib/matrix.h>

#include <vector>

// Feature vectors cross into dlib as float column vectors.
using KbDlibVector = dlib::matrix<float, 0, 1>;

KbDlibVector kbToDlibVector(const std::vector<float>& values);
std::vector<KbDlibVector> kbToDlibVectors(const std::vector<std::vector<float>>& samples);
// The matrix's elements in row order.
std::vector<float> kbFromDlibVector(const dlib::matrix<float>& matrix);
std::vector<float> kbFromDlibVector(const KbDlibVector& vector);
std::vector<std::vector<float>> kbFromDlibVectors(const std::vector<KbDlibVector>& vectors);

// Throws std::invalid_argument unless there is at least one sample and all have
// the length of the first; dlib's own checks end the process instead of throwing.
void kbRequireSamplesOfOneLength(const std::vector<std::vector<float>>& samples, const char* operation);
