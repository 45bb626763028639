#pragma once

// An element width class of the classifying matchers, in modules: an element
// belongs to it when its width lies in [lower, upper) module widths.
struct BcWidthClass {
    float nominal = 0;
    float lower = 0;
    float upper = 0;
};
