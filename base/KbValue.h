#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Type tags of typed values; the numbers are part of the interface.
enum class KbValueType : int32_t {
    Bool = 0,
    Int = 1,
    Int64 = 2,
    UInt = 3,
    Float = 4,
    String = 5,
    IntVector = 6,
    FloatVector = 7,
    StringVector = 8,
};

// A value of one of nine types that can take the value of any other, converting on the way.
// Text is the hub: options and settings files hand everything over as text, which the target
// parses, and typed values are written back as text.
class KbIValue {
public:
    virtual ~KbIValue() = default;

    // Resets this value to its type's default, then converts source into it. Never fails:
    // text that does not parse gives the default.
    virtual void assign(const KbIValue& source) = 0;

    KbValueType type() const { return type_; }

protected:
    explicit KbIValue(KbValueType type) : type_(type) {}
    KbIValue(const KbIValue&) = default;
    KbIValue& operator=(const KbIValue&) = default;

private:
    KbValueType type_;
};

// The tag of each value type; other types have none and do not compile.
template <typename T>
constexpr KbValueType kbValueTypeOf();
template <>
constexpr KbValueType kbValueTypeOf<bool>() { return KbValueType::Bool; }
template <>
constexpr KbValueType kbValueTypeOf<int32_t>() { return KbValueType::Int; }
template <>
constexpr KbValueType kbValueTypeOf<int64_t>() { return KbValueType::Int64; }
template <>
constexpr KbValueType kbValueTypeOf<uint32_t>() { return KbValueType::UInt; }
template <>
constexpr KbValueType kbValueTypeOf<float>() { return KbValueType::Float; }
template <>
constexpr KbValueType kbValueTypeOf<std::string>() { return KbValueType::String; }
template <>
constexpr KbValueType kbValueTypeOf<std::vector<int32_t>>() { return KbValueType::IntVector; }
template <>
constexpr KbValueType kbValueTypeOf<std::vector<float>>() { return KbValueType::FloatVector; }
template <>
constexpr KbValueType kbValueTypeOf<std::vector<std::string>>() { return KbValueType::StringVector; }

template <typename T>
class KbValue : public KbIValue {
public:
    KbValue() : KbIValue(kbValueTypeOf<T>()) {}
    explicit KbValue(T initial) : KbIValue(kbValueTypeOf<T>()), value(std::move(initial)) {}

    void assign(const KbIValue& source) override;

    // Read and written directly by the holder.
    T value{};
};

extern template class KbValue<bool>;
extern template class KbValue<int32_t>;
extern template class KbValue<int64_t>;
extern template class KbValue<uint32_t>;
extern template class KbValue<float>;
extern template class KbValue<std::string>;
extern template class KbValue<std::vector<int32_t>>;
extern template class KbValue<std::vector<float>>;
extern template class KbValue<std::vector<std::string>>;
