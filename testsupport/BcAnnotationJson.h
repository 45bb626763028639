#pragma once

#include <string_view>

namespace Json {
class Value;
}

// Members of a JSON annotation; the object must be a JSON object.
const Json::Value* annotationMember(const Json::Value& object, std::string_view key);
// An optional member: absent and null both mean not given, and give null.
const Json::Value* givenAnnotationMember(const Json::Value& object, std::string_view key);
