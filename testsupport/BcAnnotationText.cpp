/*
 * Builds each text in a string stream of its own, the polygon and rectangle texts being put
 * together from point texts.
 */
#include "testsupport/BcAnnotationText.h"

#include <sstream>

std::string pointToString(KbVector2<int> point) {
    std::ostringstream text;
    text << "(" << point.x << ", " << point.y << ")";
    return text.str();
}

std::string polygonToString(const KbPolygon<int>& polygon) {
    std::ostringstream text;
    text << "[";
    // The separator precedes each corner but the first: "[(1, 2), (3, 4)]".
    for (size_t i = 0; i < polygon.size(); ++i)
        text << (i > 0 ? ", " : "") << pointToString(polygon[i]);
    text << "]";
    return text.str();
}

std::string rectangleToString(const KbRectangle<int>& rectangle) {
    std::ostringstream text;
    text << "Position " << pointToString({rectangle.x, rectangle.y}) << ", Size "
         << pointToString({rectangle.width, rectangle.height});
    return text.str();
}
