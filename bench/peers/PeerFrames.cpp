/*
 * Draws the frames on which the barcode readers are compared and groups them into sets. The zint
 * program draws each code of a table once, and its module dump is parsed into rows of bits. These
 * are pasted onto plain, textured or photo-like grounds, and each frame keeps the texts a reader
 * should find in it. A set joins the symbologies to ask for with its frames. Random grounds use
 * fixed seeds, so a run repeats the pixels of the last one.
 */
#include "bench/peers/PeerFrames.h"

#include "bench/peers/PeerReaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// A row of the table: what zint is to draw and what a reader's text must contain. The name is the
// key by which the sets and codeCase refer to it.
struct CodeCase {
    const char* name;
    KvSymbology symbology;
    // Pasted into the command line as it stands, so it can carry further options, as the MSI entry
    // does with "47 --vers=1".
    const char* zintType; // zint's -b
    // Goes between single quotes in a shell command, so it must not contain a single quote itself.
    const char* data;
    // The part of the text that the readers agree on. It can be shorter than the data, as "123456"
    // for the Codabar "A123456B", or longer, as for EAN-13, where the check digit is added.
    const char* mark;
    int rowHeight = 1; // in modules, for stacked codes whose dump gives each row once
};

// One code of each symbology the frames hold.
constexpr std::array<CodeCase, 22> codeCases{{
    {"ean13", KV_SYMBOLOGY_EAN13, "13", "590123412345", "5901234123457"},
    {"ean8", KV_SYMBOLOGY_EAN8, "13", "9638507", "96385074"},
    {"upca", KV_SYMBOLOGY_UPCA, "34", "03600029145", "36000291452"},
    {"upce", KV_SYMBOLOGY_UPCE, "37", "0123456", "123456"},
    {"code128", KV_SYMBOLOGY_CODE128, "20", "Korvane128", "Korvane128"},
    {"code39", KV_SYMBOLOGY_CODE39, "8", "KV-39", "KV-39"},
    {"code93", KV_SYMBOLOGY_CODE93, "25", "KV93", "KV93"},
    {"itf", KV_SYMBOLOGY_INTERLEAVED_2_OF_5, "3", "00123456789012", "00123456789012"},
    {"codabar", KV_SYMBOLOGY_CODABAR, "18", "A123456B", "123456"},
    {"databar", KV_SYMBOLOGY_GS1_DATABAR, "29", "0950110153001", "950110153001"},
    {"databar-expanded", KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, "31", "[01]09501101530010[10]ABC123", "ABC123"},
    {"databar-limited", KV_SYMBOLOGY_GS1_DATABAR_LIMITED, "30", "0950110153001", "950110153001"},
    {"msi", KV_SYMBOLOGY_MSI_PLESSEY, "47 --vers=1", "1234567", "1234567"},
    {"code11", KV_SYMBOLOGY_CODE11, "1", "123-45", "123-45"},
    {"code25", KV_SYMBOLOGY_CODE25, "2", "1234567", "1234567"},
    {"qr", KV_SYMBOLOGY_QR, "58", "https://example.org/bench", "https://example.org/bench"},
    {"microqr", KV_SYMBOLOGY_MICRO_QR, "97", "12345", "12345"},
    {"data-matrix", KV_SYMBOLOGY_DATA_MATRIX, "71", "Korvane Data Matrix", "Korvane Data Matrix"},
    {"aztec", KV_SYMBOLOGY_AZTEC, "92", "Korvane Aztec", "Korvane Aztec"},
    {"pdf417", KV_SYMBOLOGY_PDF417, "55", "Korvane PDF417", "Korvane PDF417", 3},
    {"rm4scc", KV_SYMBOLOGY_RM4SCC, "70", "SN34RD1A", "SN34RD1A"},
    {"kix", KV_SYMBOLOGY_KIX, "90", "2500GG30250", "2500GG30250"},
}};

// The name has to be one of the table's. The result refers to the table entry itself, not to a
// copy, and peerSets relies on this to work out the entry's index.
const CodeCase& codeCase(const char* name) {
    return *std::find_if(codeCases.begin(), codeCases.end(),
                         [name](const CodeCase& code) { return std::string(code.name) == name; });
}

// zint's module dump: one line per row, hexadecimal digits most significant bit first
// (spaces between bytes), dark modules 1. A row's last digit may be padded with light modules.
using Modules = std::vector<std::vector<bool>>;

// Takes upper case digits only. The -1 for other characters lets the caller pass over spaces and
// the line end.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Runs zint through the shell and turns its output into rows of modules. The result is empty when
// the pipe cannot be opened or the output holds no hexadecimal digit; error messages are
// discarded, so an empty result is the only sign of failure.
Modules drawnByZint(const CodeCase& code) {
    const std::string command = std::string("zint -b ") + code.zintType + " --dump -d '" + code.data + "' 2>/dev/null";
    Modules rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return rows;
    // A dump line has to fit in here with its line end: fgets would hand over a longer one in
    // pieces, and each piece would become a row.
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::vector<bool> row;
        for (const char* c = line; *c != '\0'; ++c) {
            const int nibble = hexDigit(*c);
            if (nibble < 0)
                continue;
            // From the highest bit down, so that modules run left to right: 'A' is 1010 and gives
            // dark, light, dark, light.
            for (int bit = 3; bit >= 0; --bit)
                row.push_back(((nibble >> bit) & 1) != 0);
        }
        // Lines without digits add no row. A PDF417 row is added three times, which makes it three
        // modules high when pasted with square modules.
        if (!row.empty())
            for (int copy = 0; copy < code.rowHeight; ++copy)
                rows.push_back(row);
    }
    pclose(pipe);
    return rows;
}

// The expected texts start empty: a frame without a code keeps them so, the others set them after
// pasting.
PeerFrame blank(const std::string& name, int width, int height, uint8_t gray) {
    return {name, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, gray), {}};
}

// Smooth waves and some grain, the kind of surface codes are printed on.
PeerFrame textured(const std::string& name, int width, int height) {
    PeerFrame frame = blank(name, width, height, 0);
    std::mt19937 random(7);
    std::normal_distribution<double> grain(0.0, 6.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double wave = 40.0 * std::sin(x * 0.021) * std::cos(y * 0.017) + 25.0 * std::sin((x + y) * 0.005);
            frame.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp(150.0 + wave + grain(random), 0.0, 255.0));
        }
    return frame;
}

PeerFrame noise(int width, int height) {
    PeerFrame frame = blank("noise", width, height, 0);
    std::mt19937 random(11);
    for (uint8_t& pixel : frame.pixels)
        pixel = static_cast<uint8_t>(random() & 0xFF);
    return frame;
}

// Pastes the code centred at (cx, cy), on white with a quiet zone of ten modules: a
// linear code (one row) with bars 40 modules high, a matrix code with square modules.
void paste(PeerFrame& frame, const Modules& modules, int moduleSize, int cx, int cy) {
    constexpr int quiet = 10;
    const bool linear = modules.size() == 1;
    // Taken from the first row, so the rows must be of equal length and there must be at least
    // one.
    const int columns = static_cast<int>(modules[0].size());
    const int rows = linear ? 40 : static_cast<int>(modules.size());
    const int width = (columns + 2 * quiet) * moduleSize;
    const int height = (rows + 2 * quiet) * moduleSize;
    const int left = cx - width / 2;
    const int top = cy - height / 2;
    // The loops are cut to the frame, so a code near the edge loses its outer part instead of
    // writing outside the pixels.
    for (int y = std::max(0, top); y < std::min(frame.height, top + height); ++y)
        for (int x = std::max(0, left); x < std::min(frame.width, left + width); ++x) {
            // With modules of 3 pixels, offset 29 gives 9 - 10 = -1, still quiet zone, and offset
            // 30 gives column 0. Offsets are never negative, as x starts at left or later, so the
            // division does not round towards zero from below.
            const int column = (x - left) / moduleSize - quiet;
            const int row = (y - top) / moduleSize - quiet;
            const bool inside = column >= 0 && column < columns && row >= 0 && row < rows;
            const bool dark = inside && modules[linear ? 0 : static_cast<size_t>(row)][static_cast<size_t>(column)];
            frame.pixels[static_cast<size_t>(y) * frame.width + x] = dark ? 20 : 235;
        }
}

PeerFrame codeFrame(const CodeCase& code, const Modules& modules) {
    PeerFrame frame = blank("code/" + std::string(code.name), 1280, 720, 170);
    paste(frame, modules, modules.size() == 1 ? 3 : 6, 640, 360);
    frame.expected = {code.mark};
    return frame;
}

// A product photo as a still picture: uneven light over a textured surface, blocks of
// small print, a label with the code, the softness of a lens and sensor grain.
PeerFrame photoLike(const std::string& name, int width, int height, const Modules& code) {
    PeerFrame frame = textured(name, width, height);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> glyphWidth(3, 9), glyphHeight(7, 12), gap(2, 6);
    for (int block = 0; block < 6; ++block) {
        // The margins of 500 and 200 replace bounds checks below. A glyph starts before left + 450
        // and is at most 9 wide; the eighth line starts 154 below top and is at most 12 high. The
        // frame must therefore be larger than 500 x 200.
        const int left = static_cast<int>(random() % (width - 500));
        const int top = static_cast<int>(random() % (height - 200));
        for (int line = 0; line < 8; ++line)
            for (int x = left; x < left + 450;) {
                const int w = glyphWidth(random), h = glyphHeight(random);
                for (int y = top + line * 22; y < top + line * 22 + h; ++y)
                    for (int dx = 0; dx < w; ++dx)
                        frame.pixels[static_cast<size_t>(y) * width + x + dx] = 40;
                x += w + gap(random);
            }
    }
    // Pasted after the print, so that the label covers it, and before the blur, so that the bars
    // are softened too.
    paste(frame, code, 3, width * 2 / 5, height * 3 / 5);
    // The blur reads the untouched pixels and writes to this copy; in place, it would take in
    // neighbours already blurred. The outermost pixels are not computed and keep their values.
    std::vector<uint8_t> soft = frame.pixels;
    std::normal_distribution<double> grain(0.0, 3.0);
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            // The centre weighs 4 and its eight neighbours 1 each, 12 in all. A pixel of 40 among
            // pixels of 150 gives (160 + 1200) / 12, about 113, before light and grain.
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += frame.pixels[static_cast<size_t>(y + dy) * width + x + dx] * (dx == 0 && dy == 0 ? 4 : 1);
            // The light rises from three quarters at the left edge to nearly full at the right.
            const double light = 0.75 + 0.25 * static_cast<double>(x) / width;
            soft[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp(light * sum / 12.0 + grain(random), 0.0, 255.0));
        }
    frame.pixels = std::move(soft);
    // Fixed to the EAN-13 of the table, so the modules passed in must be those of that code.
    frame.expected = {codeCase("ean13").mark};
    return frame;
}

// The symbologies of each set, by the name their code case has.
struct SetDefinition {
    const char* name;
    std::vector<const char*> codes;
};

const std::vector<const char*> common1d{"ean13", "ean8",    "upca", "upce",    "code128", "code39",
                                        "code93", "itf",    "codabar", "databar"};

// The first list is taken by value, so common1d stays unchanged when it is extended.
std::vector<const char*> joined(std::vector<const char*> first, const std::vector<const char*>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

std::vector<PeerSet> peerSets() {
    // Runs parallel to codeCases, one entry for each case in the same order. A single code that
    // cannot be drawn ends the whole comparison with no sets.
    std::vector<Modules> drawn;
    for (const CodeCase& code : codeCases) {
        drawn.push_back(drawnByZint(code));
        if (drawn.back().empty())
            return {};
    }
    // The address of the case within the table gives its index, and that index finds its modules
    // in drawn.
    const auto modulesOf = [&drawn](const char* name) -> const Modules& {
        return drawn[static_cast<size_t>(&codeCase(name) - codeCases.data())];
    };

    const std::vector<const char*> all1d = joined(joined(common1d, {"databar-expanded"}),
                                                  {"databar-limited", "msi", "code11", "code25", "rm4scc", "kix"});
    // Order matters: the frame sizes are added to the first set, the extra symbologies and the
    // photo to the last.
    const std::vector<SetDefinition> definitions{
        {"common", joined(common1d, {"qr"})},
        {"1d", joined(common1d, {"databar-expanded"})},
        {"1d-all", all1d},
        {"2d-a", {"ean13", "ean8", "upca", "upce", "code128", "qr", "data-matrix"}},
        {"all", joined(all1d, {"qr", "microqr", "data-matrix", "aztec", "pdf417"})},
    };

    std::vector<PeerSet> sets;
    for (const SetDefinition& definition : definitions) {
        PeerSet set{definition.name, {}, {}};
        for (const char* name : definition.codes) {
            const CodeCase& code = codeCase(name);
            // The symbology is asked for even where no peer reads it, and only its frame is left
            // out. MSI in "1d-all", for example, is enabled in the kit but has no frame.
            set.symbologies.push_back(code.symbology);
            if (peersRead(code.symbology))
                set.frames.push_back(codeFrame(code, modulesOf(name)));
        }
        set.frames.push_back(blank("empty", 1280, 720, 128));
        set.frames.push_back(noise(1280, 720));
        set.frames.push_back(textured("textured", 1280, 720));
        sets.push_back(std::move(set));
    }
    // Every symbology the kit reads, beyond those the frames hold.
    for (const KvSymbology symbology : {KV_SYMBOLOGY_TWO_DIGIT_ADD_ON, KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON,
                                        KV_SYMBOLOGY_MICRO_PDF417, KV_SYMBOLOGY_MAXICODE, KV_SYMBOLOGY_DOTCODE})
        sets.back().symbologies.push_back(symbology);
    sets.back().frames.push_back(photoLike("still/1600x1200", 1600, 1200, modulesOf("ean13")));

    // Frame sizes: an EAN-13 left of the centre and a QR code right of it, on texture.
    for (const auto& [width, height] : std::array<std::pair<int, int>, 4>{{{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}}}) {
        PeerFrame frame = textured("size/" + std::to_string(width) + "x" + std::to_string(height), width, height);
        // Larger frames get larger modules: 2 pixels for the EAN-13 and 4 for the QR code up to
        // 1280 wide, then 4 and 8.
        const int moduleSize = width >= 1920 ? 4 : 2;
        paste(frame, modulesOf("ean13"), moduleSize, width * 3 / 10, height / 2);
        paste(frame, modulesOf("qr"), moduleSize * 2, width * 3 / 4, height / 2);
        frame.expected = {codeCase("ean13").mark, codeCase("qr").mark};
        sets.front().frames.push_back(std::move(frame));
    }
    return sets;
}
