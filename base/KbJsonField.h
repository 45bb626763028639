#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace Json {
class Value;
}

// A member read from JSON, or the text that says why it could not be read.
template <typename T>
class KbJsonFieldResult {
public:
    static KbJsonFieldResult success(T value) {
        return KbJsonFieldResult(std::in_place_index<0>, std::move(value));
    }
    static KbJsonFieldResult failure(std::string error) {
        return KbJsonFieldResult(std::in_place_index<1>, std::move(error));
    }

    bool ok() const { return storage_.index() == 0; }
    // Only when ok().
    const T& value() const { return std::get<0>(storage_); }
    // Only when !ok().
    const std::string& error() const { return std::get<1>(storage_); }

private:
    template <size_t Index, typename Content>
    KbJsonFieldResult(std::in_place_index_t<Index> index, Content&& content)
        : storage_(index, std::forward<Content>(content)) {}

    std::variant<T, std::string> storage_;
};

// Reads member name of object as a T (bool, int or std::string; given explicitly:
// kbReadJsonField<int>(...)). An absent member gives defaultValue unless required. Never
// throws.
template <typename T>
KbJsonFieldResult<T> kbReadJsonField(const Json::Value& object, const std::string& name,
                                     const std::type_identity_t<T>& defaultValue, bool required);

extern template KbJsonFieldResult<bool> kbReadJsonField<bool>(const Json::Value&,
                                                              const std::string&, const bool&,
                                                              bool);
extern template KbJsonFieldResult<int> kbReadJsonField<int>(const Json::Value&,
                                                            const std::string&, const int&, bool);
extern template KbJsonFieldResult<std::string> kbReadJsonField<std::string>(
    const Json::Value&, const std::string&, const std::string&, bool);
