#include "readers/sharp1d/Waveform.h"

void computeWaveformDerivative(const KbVector<unsigned char>& in, Waveform<unsigned char>& out) {
    const std::size_t n = in.size();
    if (n < 2) {
        out.resize(0);
        return;
    }
    out.resize(n - 1);
    // Through plain pointers: a byte stored through the vectors may alias their own data
    // pointers, and the compiler then leaves the loop unvectorised.
    const unsigned char* const samples = in.data();
    unsigned char* const differences = out.data();
    for (std::size_t i = 1; i < n; ++i)
        differences[i - 1] = static_cast<unsigned char>((unsigned{samples[i]} + 255u - unsigned{samples[i - 1]}) >> 1);
}
