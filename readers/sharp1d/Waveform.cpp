#include "readers/sharp1d/Waveform.h"

void computeWaveformDerivative(const KbVector<unsigned char>& in, Waveform<unsigned char>& out) {
    const std::size_t n = in.size();
    if (n < 2) {
        out.resize(0);
        return;
    }
    out.resize(n - 1);
    for (std::size_t i = 1; i < n; ++i)
        out[i - 1] = static_cast<unsigned char>((unsigned{in[i]} + 255u - unsigned{in[i - 1]}) >> 1);
}
