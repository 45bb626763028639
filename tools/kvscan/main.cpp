#include "engine/BcSymbology.h"

#include <cstdio>

int main() {
    std::printf("korvane %s\n", KV_VERSION);
    for (const BcSymbology symbology : kAllSymbologies) {
        const BcSymbologyNames& names = symbologyNames(symbology);
        std::printf("%s\t%s\n", names.identifier, names.displayName);
    }
    return 0;
}
