#pragma once

#include <functional>
#include <initializer_list>
#include <set>
#include <utility>

// A selection of values with the selection it was built with and the values that may
// be selected. Values outside the allowed set are dropped without a report.
template <typename T>
class BcSymbologyOptionSet {
public:
    // std::less<> lets text sets be searched with a string_view.
    using Values = std::set<T, std::less<>>;

    BcSymbologyOptionSet() = default;
    BcSymbologyOptionSet(Values defaultValues, Values allowedValues)
        : values_(defaultValues), defaultValues_(std::move(defaultValues)),
          allowedValues_(std::move(allowedValues)) {}

    const Values& values() const { return values_; }
    const Values& defaultValues() const { return defaultValues_; }
    const Values& allowedValues() const { return allowedValues_; }

    // Replaces the selection by the given values that are allowed. Built aside so that
    // assigning the current selection to itself is safe.
    template <typename Range>
    void assign(const Range& values) {
        Values selected;
        for (const auto& value : values)
            if (allowedValues_.contains(value))
                selected.insert(T(value));
        values_ = std::move(selected);
    }
    void assign(std::initializer_list<T> values) { assign<std::initializer_list<T>>(values); }

private:
    Values values_;
    Values defaultValues_;
    Values allowedValues_;
};
