// kvphotos: a folder of photo-like pictures of products, and how kvscan, zbarimg and
// ZXingReader do on it.
//
//   kvphotos make FOLDER [COUNT [SEED]]   draws COUNT pictures (default 30, seed 1) into FOLDER
//   kvphotos compare FOLDER [CORE]        runs the three command lines over the folder's
//                                         pictures, each pinned to CORE (default 0), and prints
//                                         each one's wall and processor time and the codes it
//                                         read, by symbology; ZXingReader runs once per picture
//
// kvscan is taken from beside kvphotos, the peers from the PATH. A development tool: it needs
// zint to draw and the peers to compare.
#include "tools/kvphotos/KvPhotoMaker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct Run {
    std::string output;
    double wallSeconds;
    double processorSeconds;
};

double childProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Run run(const std::string& command) {
    const double processorBefore = childProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    Run result{"", 0, 0};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, read);
    pclose(pipe);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.processorSeconds = childProcessorSeconds() - processorBefore;
    return result;
}

// What a reader reported, by picture path.
using Reports = std::map<std::string, std::string>;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        out.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return out;
}

// kvscan: path TAB symbology TAB data ...
Reports kvscanReports(const std::string& output) {
    Reports reports;
    for (const std::string& line : lines(output)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            reports[line.substr(0, tab)] += line.substr(tab + 1) + "\n";
    }
    return reports;
}

// zbarimg --xml: <source href='path'> ... <data><![CDATA[text]]></data> ... </source>
Reports zbarReports(const std::string& output) {
    Reports reports;
    std::string source;
    for (size_t at = 0; at < output.size();) {
        const size_t href = output.find("<source href='", at);
        const size_t data = output.find("<![CDATA[", at);
        if (href == std::string::npos && data == std::string::npos)
            break;
        if (data == std::string::npos || (href != std::string::npos && href < data)) {
            const size_t begin = href + 14;
            source = output.substr(begin, output.find('\'', begin) - begin);
            at = begin;
            continue;
        }
        const size_t begin = data + 9;
        const size_t end = output.find("]]>", begin);
        reports[source] += output.substr(begin, end - begin) + "\n";
        at = end == std::string::npos ? output.size() : end;
    }
    return reports;
}

// ZXingReader -1: path SPACE format SPACE "text"
Reports zxingReports(const std::string& output, const std::vector<std::string>& pictures) {
    Reports reports;
    for (const std::string& line : lines(output))
        for (const std::string& picture : pictures)
            if (line.rfind(picture + " ", 0) == 0)
                reports[picture] += line.substr(picture.size() + 1) + "\n";
    return reports;
}

struct Tally {
    int read = 0;
    int total = 0;
};

int compare(const std::string& folder, int core, const std::string& kvscan) {
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".jpg")
            pictures.push_back(entry.path().string());
    std::sort(pictures.begin(), pictures.end());
    if (pictures.empty()) {
        std::fprintf(stderr, "kvphotos: no pictures in %s\n", folder.c_str());
        return 1;
    }
    std::string files;
    for (const std::string& picture : pictures)
        files += " '" + picture + "'";
    const std::string pin = "taskset -c " + std::to_string(core) + " ";

    struct Reader {
        const char* name;
        Run result;
        Reports reports;
    };
    std::vector<Reader> readers;
    Run kit = run(pin + "'" + kvscan + "'" + files + " 2>/dev/null");
    readers.push_back({"kvscan", kit, kvscanReports(kit.output)});
    Run zbar = run(pin + "zbarimg -q --xml" + files + " 2>/dev/null");
    readers.push_back({"zbarimg", zbar, zbarReports(zbar.output)});
    // ZXingReader 1.4 fails an assertion on some pictures when it merges the results of its
    // downscaled passes, losing the whole run: one run per picture, again without those passes
    // when it fails.
    Run zxing{"", 0, 0};
    for (const std::string& picture : pictures) {
        const Run one = run(pin + "ZXingReader -1 '" + picture + "' 2>/dev/null || " + pin + "ZXingReader -1 -noscale '" +
                            picture + "' 2>/dev/null");
        zxing.output += one.output;
        zxing.wallSeconds += one.wallSeconds;
        zxing.processorSeconds += one.processorSeconds;
    }
    readers.push_back({"ZXingReader", zxing, zxingReports(zxing.output, pictures)});

    std::printf("%zu pictures\n%-12s %8s %8s %8s\n", pictures.size(), "reader", "wall s", "cpu s", "read");
    std::map<std::string, std::vector<Tally>> bySymbology;
    for (size_t r = 0; r < readers.size(); ++r) {
        Tally all;
        for (const std::string& picture : pictures)
            for (const KvPhotoCode& code : kvPhotoCodes(picture)) {
                const bool found = readers[r].reports[picture].find(code.mark) != std::string::npos;
                auto& tallies = bySymbology[code.symbology];
                tallies.resize(readers.size());
                tallies[r].total += 1;
                tallies[r].read += found ? 1 : 0;
                all.total += 1;
                all.read += found ? 1 : 0;
            }
        std::printf("%-12s %8.2f %8.2f %4d/%-3d\n", readers[r].name, readers[r].result.wallSeconds,
                    readers[r].result.processorSeconds, all.read, all.total);
    }
    std::printf("\n%-12s", "symbology");
    for (const Reader& reader : readers)
        std::printf(" %12s", reader.name);
    std::printf("\n");
    for (const auto& [symbology, tallies] : bySymbology) {
        std::printf("%-12s", symbology.c_str());
        for (const Tally& tally : tallies) {
            const std::string cell = std::to_string(tally.read) + "/" + std::to_string(tally.total);
            std::printf(" %12s", cell.c_str());
        }
        std::printf("\n");
    }
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: kvphotos make FOLDER [COUNT [SEED]]\n       kvphotos compare FOLDER [CORE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    if (mode == "make") {
        std::filesystem::create_directories(folder);
        const int count = argc > 3 ? std::atoi(argv[3]) : 30;
        const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u;
        return count > 0 && kvMakePhotos(folder, count, seed) ? 0 : 1;
    }
    if (mode == "compare") {
        const std::string kvscan = (std::filesystem::canonical("/proc/self/exe").parent_path() / "kvscan").string();
        return compare(folder, argc > 3 ? std::atoi(argv[3]) : 0, kvscan);
    }
    return usage();
}
