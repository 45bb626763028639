#pragma once

// How strictly checkQuietZone judges the light margin of a code.
struct BcQuietZoneOptions {
    // The end of the scanline counts as quiet zone.
    bool acceptAtBorder = false;
    // The quiet zone may be pieced together from the runs beyond it.
    bool relaxed = false;
    // A wide run beyond the quiet-zone run is accepted in its place.
    bool acceptWideOuterRun = false;
    // The colours of the runs are not checked.
    bool ignoreColours = false;

    bool operator==(const BcQuietZoneOptions&) const = default;
};
