/*
 * Draws each edge as its own KbDrawSegment in this object's colour; no vertices, or just one, draw
 * nothing.
 */
#include "imaging/KbDrawPolygon.h"

#include "imaging/KbDrawSegment.h"

bool KbDrawPolygon::run() {
    if (!hasValidInput())
        return false;
    const size_t n = vertices_.size();
    for (size_t k = 0; k < n; ++k) {
        KbDrawSegment edge(image_, vertices_[k], vertices_[(k + 1) % n]);
        edge.setColor(color_);
        edge.run();
    }
    return true;
}
