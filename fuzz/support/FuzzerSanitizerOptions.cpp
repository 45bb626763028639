// The address sanitizer's defaults for the fuzzers; ASAN_OPTIONS still overrides them.
// A freed block waited in quarantine until 256 MiB more had been freed, so each input ran
// on memory long out of the caches, much of it handed back to the system meanwhile and
// faulted in again: a quarter of that quarantine took a sixth to a fifth off still_image's
// processor time and halved its memory. A use of a freed block is still caught until
// 64 MiB more have been freed.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
