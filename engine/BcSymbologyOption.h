#pragma once

#include <set>
#include <utility>

// A setting with a current value, the value it was built with, and the values it may
// take. Values outside the allowed set are ignored without a report.
template <typename T>
class BcSymbologyOption {
public:
    BcSymbologyOption() = default;
    BcSymbologyOption(T value, std::set<T> allowedValues)
        : value_(value), defaultValue_(value), allowedValues_(std::move(allowedValues)) {}

    const T& value() const { return value_; }
    const T& defaultValue() const { return defaultValue_; }
    const std::set<T>& allowedValues() const { return allowedValues_; }
    bool isAllowed(const T& value) const { return allowedValues_.contains(value); }

    void set(const T& value) {
        if (isAllowed(value))
            value_ = value;
    }

private:
    T value_{};
    T defaultValue_{};
    std::set<T> allowedValues_;
};
