#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// zbar's command-line reader as an independent oracle for rendered codes: it knows
// nothing of this code base. Tests skip themselves where it is not installed.

inline bool hasZbarimg() { return std::system("command -v zbarimg > /dev/null 2>&1") == 0; }

// The first line zbarimg prints for an image file, or an empty text.
inline std::string readWithZbarimg(const std::string& path) {
    const std::string command = "zbarimg --raw -q '" + path + "' 2> /dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
        output += buffer.data();
    return output.substr(0, output.find('\n'));
}
