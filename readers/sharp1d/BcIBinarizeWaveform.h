#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/Waveform.h"

#include <string>

// Turns a scanline's intensity profile into runs of bars and spaces. A
// binarizer keeps scratch buffers between calls, so one object serves one
// thread at a time.
class BcIBinarizeWaveform {
public:
    virtual ~BcIBinarizeWaveform() = default;

    // Replaces the whole content of `out`; false when the waveform cannot be binarized.
    virtual bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) = 0;
    // Called when reading starts on a new code location.
    virtual void reset() {}
    // A short identifier; empty for binarizers without one.
    virtual std::string name() const { return {}; }
};
