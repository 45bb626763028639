#include <cstdio>

int main() {
    std::printf("korvane %s\n", KV_VERSION);
    return 0;
}
