/*
 * Fills an engine image description from a pixel buffer's size and from the plane offsets and row
 * lengths in the header at its base address. That header is read straight from the buffer's
 * memory, so the base address must already be locked on entry.
 */
#include "BarcodeScanner/KVImageDescriptionForImageBuffer.h"

#include "BarcodeScanner/KVEngineInterface.h"

KvOpaqueImageDescription* KVImageDescriptionForImageBuffer(const korvane::platform::PixelBuffer& buffer) {
    const korvane::platform::PlanarHeader header = korvane::platform::readPlanarHeader(buffer.baseAddress());
    KVEngineInterface& engine = kvEngine();
    KvOpaqueImageDescription* description = engine.image_description_new();
    engine.image_description_set_layout(description, KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR);
    engine.image_description_set_width(description, buffer.width());
    engine.image_description_set_height(description, buffer.height());
    // The engine takes 32-bit offsets, so a plane has to start below 4 GiB.
    engine.image_description_set_first_plane_offset(description, static_cast<uint32_t>(header.lumaOffset));
    engine.image_description_set_first_plane_row_bytes(description, header.lumaBytesPerRow);
    engine.image_description_set_second_plane_offset(description, static_cast<uint32_t>(header.chromaOffset));
    engine.image_description_set_second_plane_row_bytes(description, header.chromaBytesPerRow);
    engine.image_description_set_memory_size(description, static_cast<uint32_t>(buffer.dataSize()));
    return description;
}
