// The address sanitizer's defaults for the programs that the test suite runs under it;
// ASAN_OPTIONS still overrides them.
// The leak checker takes a block that glibc allocates for a loaded library's thread-local
// storage to carry glibc's size and start just in front of it. It does not, and when such a
// block lies 16 bytes past a page boundary the checker reads the sanitizer's own chunk
// header there instead, scans a range of garbage at exit and crashes. Mesa's software
// renderer touches such a block of its compiler library whenever it compiles a shader.
// Not watched, the blocks are still searched for pointers: glibc makes them through its
// loader, whose allocations the leak checker scans as roots.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
