// The address sanitizer's defaults for the fuzzers; ASAN_OPTIONS still overrides them.
// A freed block waited in quarantine until 256 MiB more had been freed, so each input ran
// on memory long out of the caches, much of it handed back to the system meanwhile and
// faulted in again: a quarter of that quarantine took a sixth to a fifth off still_image's
// processor time and halved its memory. At 64 MiB the allocator still spent a tenth of
// still_image's time reading the headers and shadow of the blocks it handed out again,
// out of every cache by then; a use of a freed block is still caught until 16 MiB more
// have been freed.
// Every allocation and release also walked the whole stack (30 frames) into the stack
// store, another sixteenth of the time. Past the allocating function's caller the walk
// follows frame pointers that the system's libraries (the JSON reader's among them) do
// not keep, so it read stray words as frames: nearly every walk was a new
// stack, and the store grew by a kilobyte per input until settings_json ran out of memory
// after two million inputs. Two frames, the allocator and its caller, are always sound; a
// finding replayed in the address-sanitized build of the test suite shows the whole stack.
// The allocator also handed its free pages back to the system every few seconds, and the
// next inputs faulted them in again, each return flushing every thread's address cache:
// kept, they took a fifth off encoders_1d's processor time and a tenth off still_image's.
// The fuzzers load the same graphics driver (the localizer asks it whether it renders in
// hardware, and where it does, runs on it), and the leak check after an input scans as the
// one at exit does: the thread-local storage of loaded libraries is left unwatched as in the
// other sanitized programs (AddressSanitizerOptions.cpp says why).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:malloc_context_size=2:allocator_release_to_os_interval_ms=-1:"
           "intercept_tls_get_addr=0";
}
