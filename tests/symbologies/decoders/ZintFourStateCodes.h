#pragma once

// 4-state postal codes made by the zint encoder: `zint --dump -b 70 -d <text>` (RM4SCC, which
// appends its check character) and `-b 90` (KIX). Each dump has three rows: ascenders,
// the tracker band with every bar, descenders.

#include <array>

namespace zintcodes {

struct FourStateCode {
    const char* text;  // as encoded, the RM4SCC check character included
    std::array<const char*, 3> rows;
};

inline constexpr std::array<FourStateCode, 4> kRm4scc = {{
    {"SN34RD1AK", {"A2 20 82 82 A2 0A 02 88 A0 A",
      "AA AA AA AA AA AA AA AA AA A",
      "22 28 20 A2 20 88 88 A2 0A 2"}},
    {"01234567896", {"82 82 82 82 82 82 88 88 88 88 88 A",
      "AA AA AA AA AA AA AA AA AA AA AA A",
      "02 88 8A 20 A2 28 02 88 8A 20 82 A"}},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZM", {"88 88 8A 0A 0A 0A 0A 0A 20 A0 A0 A0 A0 A0 A2 22 22 22 22 22 28 28 28 28 28 28 20 A",
      "AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA A",
      "22 28 02 88 8A 20 A2 28 02 88 8A 20 A2 28 02 88 8A 20 A2 28 02 88 8A 20 A2 28 22 2"}},
    {"W1J0TR01W", {"A8 02 A0 82 A2 22 02 82 A8 2",
      "AA AA AA AA AA AA AA AA AA A",
      "0A 08 88 82 A8 20 82 88 8A 2"}},
}};

inline constexpr std::array<FourStateCode, 3> kKix = {{
    {"2500GG30250", {"0A 0A 0A 0A 28 28 0A 0A 0A 0A 0A",
      "AA AA AA AA AA AA AA AA AA AA AA",
      "28 A0 0A 0A 88 88 82 0A 28 A0 0A"}},
    {"1231FZ13XHS", {"0A 0A 0A 0A 28 A0 0A 0A A0 28 88",
      "AA AA AA AA AA AA AA AA AA AA AA",
      "22 28 82 22 82 A0 22 82 82 A0 88"}},
    {"3SABCD1234567", {"0A 88 22 22 28 28 0A 0A 0A 0A 0A 22 22",
      "AA AA AA AA AA AA AA AA AA AA AA AA AA",
      "82 88 88 A0 0A 22 22 28 82 88 A0 0A 22"}},
}};

} // namespace zintcodes
