#include "testsupport/BcAnnotationText.h"

std::string pointToString(KbVector2<int> point) {
    return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

std::string polygonToString(const KbPolygon<int>& polygon) {
    std::string text = "[";
    for (size_t i = 0; i < polygon.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += pointToString(polygon[i]);
    }
    return text + "]";
}

std::string rectangleToString(const KbRectangle<int>& rectangle) {
    return "Position " + pointToString({rectangle.x, rectangle.y}) + ", Size " +
           pointToString({rectangle.width, rectangle.height});
}
