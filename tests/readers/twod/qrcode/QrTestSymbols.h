#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/ZintDump.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// QR and Micro QR module matrices drawn by independent encoders (zint, qrencode) as test oracles.
namespace qrtest {

inline bool hasCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

inline std::string runCommand(const std::string& command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe)
        return output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, n);
    return output;
}

// Writes the data to a fresh temporary file so that any byte reaches the encoder unchanged.
class DataFile {
public:
    explicit DataFile(const std::string& data) {
        char name[] = "/tmp/qrtest-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = write(fd, data.data(), data.size());
            close(fd);
        }
    }
    ~DataFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The square matrix zint draws for the data; null when zint refuses it.
inline zxing::Ref<zxing::BitMatrix> zintSymbol(const std::string& options, const std::string& data) {
    const DataFile file(data);
    zxing::Ref<zxing::BitMatrix> matrix = twodtest::zintMatrix(options + " -i " + file.path());
    return matrix->getHeight() > 0 ? matrix : zxing::Ref<zxing::BitMatrix>();
}

// The matrix of `qrencode <options> -m 0 -t ASCII`, which draws a dark module as "##".
inline zxing::Ref<zxing::BitMatrix> qrencodeSymbol(const std::string& options, const std::string& data) {
    const DataFile file(data);
    std::istringstream art(runCommand("qrencode " + options + " -m 0 -t ASCII -r " + file.path() + " -o - 2>/dev/null"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(art, line);)
        if (!line.empty())
            rows.push_back(line);
    if (rows.empty())
        return {};
    const int size = int(rows.size());
    zxing::Ref<zxing::BitMatrix> matrix(new zxing::BitMatrix(size, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size && 2 * x < int(rows[size_t(y)].size()); ++x)
            if (rows[size_t(y)][size_t(2 * x)] == '#')
                matrix->set(x, y);
    return matrix;
}

} // namespace qrtest
