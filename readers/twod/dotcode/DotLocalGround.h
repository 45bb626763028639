#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbImageGray8U.h"

#include <cstdint>
#include <vector>

// Dots told from the ground right round them rather than from one grey level for the
// whole region: small print on a light label over darker, textured ground keeps dots
// fainter than the ground beside the label, and a level laid between the region's
// darkest grey and its median passes only their darkest pixels.

// The ground round every pixel: the lightest grey (darkDots) or the darkest within reach
// pixels along either axis. rows holds the rows' extremes; ground gets one level a pixel.
void kbGroundAround(const KbImageGray8U& image, bool darkDots, int reach, std::vector<uint8_t>& rows,
                    std::vector<uint8_t>& ground);

// Clears the bits of the pixels (dot pixels) that lie past their ground by at least
// percent of the ground's distance from black (dark dots) or from white (light dots), and
// sets the others; every row of dots, sized like the image, is written whole.
void kbDotsPastGround(const KbImageGray8U& image, const std::vector<uint8_t>& ground, bool darkDots, int percent,
                      KbBitMatrix& dots);
