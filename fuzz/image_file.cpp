// Image files through kv_image_load: a raw file and a description beside it in
// either form, both chosen by the input. A loaded image's description must hold
// its own pixels: the sharpness test and frame processing read them through it.
#include "support/FuzzFolder.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const FuzzFolder& folder = FuzzFolder::instance();
    const bool json = input.byte() % 2 == 0;
    const size_t quarters = input.byte();
    const std::string description = input.text(quarters * 4 + input.byte() % 4);
    std::remove((folder.path() + "/frameproperties").c_str());
    std::remove((folder.path() + "/framekv_prop").c_str());
    folder.write(json ? "frameproperties" : "framekv_prop", description);
    const std::string raw = folder.write("frame.bytes", input.rest());

    KvOpaqueImage* image = nullptr;
    if (kv_image_load(raw.c_str(), &image) == 0)
        return 0;
    const KvOpaqueImageDescription* loaded = kv_image_get_description(image);
    const uint8_t* pixels = kv_image_get_data(image);
    kv_is_sharp(loaded, pixels, 40, 256, kv_rectangle_f_make(0, 0, 1, 1));
    FuzzScanner::all().process(loaded, pixels);
    kv_image_release(image);
    return 0;
}
