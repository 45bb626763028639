#pragma once

#include <string>
#include <vector>

namespace swissqrtest {

// A bill of the first layout: every line of the element table, in order.
inline std::vector<std::string> version1Lines() {
    return {
        "SPC", "0100", "1", "CH4431999123000889012",
        "Robert Schneider AG", "Rue du Lac", "1268", "2501", "Biel", "CH",  // creditor
        "", "", "", "", "", "",                                            // no ultimate creditor
        "1949.75", "CHF", "2019-10-31",
        "Pia-Maria Rutschmann-Schnyder", "Grosse Marktgasse", "28", "9400", "Rorschach", "CH",  // debtor
        "QRR", "210000000003139471430009017", "Beachten sie unsere Sonderangebotswoche bis 23.02.2017!",
    };
}

// The example bill of the current guidelines (version 0200): structured addresses,
// the unused ultimate creditor, remittance information with the "EPD" trailer,
// billing information and two alternative procedures.
inline std::vector<std::string> version2Lines() {
    return {
        "SPC", "0200", "1", "CH4431999123000889012",
        "S", "Robert Schneider AG", "Rue du Lac", "1268", "2501", "Biel", "CH",
        "", "", "", "", "", "", "",
        "199.95", "CHF",
        "S", "Pia-Maria Rutschmann-Schnyder", "Grosse Marktgasse", "28", "9400", "Rorschach", "CH",
        "QRR", "210000000003139471430009017", "Order of 15 June 2020", "EPD",
        "//S1/10/10201409/11/200701/20/140.000-53/30/102673831/31/200615/32/7.7/33/7.7:2000/40/0:30",
        "Name AV1: UV;UltraPay005;12345", "Name AV2: XY;XYService;54321",
    };
}

inline std::string joined(const std::vector<std::string>& lines, const std::string& separator = "\n") {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : separator) + lines[i];
    return text;
}

}  // namespace swissqrtest
