#pragma once

#include <cstdio>
#include <string>
#include <vector>

// AAMVA files put together as the card design standard lays them out: a header
// ("@", data element separator LF, record separator RS, segment terminator CR,
// "ANSI ", issuer number, AAMVA version, jurisdiction version from version 2 on,
// number of entries), a directory of ten-character subfile designators (type,
// offset and length from the start of the file), and the subfiles (type, elements
// parted by LF, ended by CR).
namespace dlidtest {

struct Subfile {
    std::string type;
    std::vector<std::string> elements;  // id and value, such as "DAQD1234"
    bool typeWritten = true;            // some cards begin a subfile with its first element
    std::string end = "\r";
};

struct Header {
    std::string iin = "636014";
    int version = 8;
    int jurisdictionVersion = 1;
    std::string segmentTerminator = "\r";
    std::string fileType = "ANSI ";
    bool numberOfEntriesWritten = true;
};

inline std::string digits(long value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

inline std::string subfileText(const Subfile& subfile) {
    std::string text = subfile.typeWritten ? subfile.type : "";
    for (std::size_t i = 0; i < subfile.elements.size(); ++i)
        text += (i == 0 ? "" : "\n") + subfile.elements[i];
    return text + subfile.end;
}

inline std::string headerText(const Header& header, std::size_t entries) {
    std::string text = "@\n\x1e" + header.segmentTerminator + header.fileType + header.iin + digits(header.version, 2);
    if (header.version != 1)
        text += digits(header.jurisdictionVersion, 2);
    return header.numberOfEntriesWritten ? text + digits(static_cast<long>(entries), 2) : text;
}

inline std::string aamvaFile(const Header& header, const std::vector<Subfile>& subfiles) {
    const std::string start = headerText(header, subfiles.size());
    std::string directory;
    std::string body;
    std::size_t offset = start.size() + 10 * subfiles.size();
    for (const Subfile& subfile : subfiles) {
        const std::string text = subfileText(subfile);
        directory += subfile.type + digits(static_cast<long>(offset), 4) + digits(static_cast<long>(text.size()), 4);
        body += text;
        offset += text.size();
    }
    return start + directory + body;
}

inline std::string aamvaFile(const Header& header, const std::vector<std::string>& dlElements) {
    return aamvaFile(header, std::vector<Subfile>{{"DL", dlElements}});
}

// A file of one subfile whose designator says what the test wants it to say: the
// offset of the subfile and the length field as written.
inline std::string fileWithDesignator(const Header& header, long offset, const std::string& length,
                                      const Subfile& subfile) {
    return headerText(header, 1) + subfile.type + digits(offset, 4) + length + subfileText(subfile);
}

// Where that subfile really begins.
inline long subfileOffset(const Header& header, const std::string& length) {
    return static_cast<long>(headerText(header, 1).size() + 2 + 4 + length.size());
}

}  // namespace dlidtest
