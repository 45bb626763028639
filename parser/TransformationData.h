#pragma once

#include <string>
#include <utility>

namespace korvane {

// The record of every input and output of a transformation. A failed record has
// empty values and says why in errorMessage.
struct TransformationData {
    std::string type;
    bool ok = true;
    std::string stringValue;
    std::string byteValue;  // the raw bytes behind stringValue
    std::string errorMessage;

    // What every transformation step hands on: type "transform", the value as text and bytes.
    static TransformationData output(std::string value) {
        std::string bytes = value;
        return {"transform", true, std::move(value), std::move(bytes), {}};
    }
    static TransformationData failure(std::string message) {
        return {"transform", false, {}, {}, std::move(message)};
    }
};

}  // namespace korvane
