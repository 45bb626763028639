/*
 * Looks keys up by their character range, so a key needs no terminating null and a miss adds no
 * member.
 */
#include "testsupport/BcAnnotationJson.h"

#include <json/json.h>

const Json::Value* annotationMember(const Json::Value& object, std::string_view key) {
    return object.find(key.data(), key.data() + key.size());
}

const Json::Value* givenAnnotationMember(const Json::Value& object, std::string_view key) {
    const Json::Value* value = annotationMember(object, key);
    return value && !value->isNull() ? value : nullptr;
}
