#pragma once

#include "gpu/KbFramebuffer.h"
#include "gpu/KbFramebufferHog.h"
#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"

#include <vector>

// Reading the GPU pass's results back into the structures of the CPU pass. The
// byte buffers come from the caller, who keeps them from frame to frame.

// A gradient-angle texture (red the orientation modulo pi, green the magnitude,
// blue set in the lower half turn) into a gradient grid of its size.
void readFramebufferBytes(std::vector<unsigned char>& bytes, const KbFramebuffer& framebuffer,
                          KbDescriptorGradient& gradients);

// A HOG grid into an interleaved descriptor: bins as byte / 255, the magnitude
// as the plain byte, the cell size that of the grid.
void unpackFramebufferHog(std::vector<unsigned char>& bytes, const KbFramebufferHog& hog, KbDescriptorHog& out);
