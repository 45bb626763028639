#pragma once

#include "base/KbIntrusiveCountedBase.h"

#include <string>
#include <utility>
#include <vector>

// The object behind a string array handle: copies of the strings it was made from.
class KvStringArrayImpl : public KbIntrusiveCountedBase<KvStringArrayImpl> {
public:
    explicit KvStringArrayImpl(std::vector<std::string> strings) : strings_(std::move(strings)) {}

    const std::vector<std::string>& strings() const { return strings_; }

private:
    std::vector<std::string> strings_;
};
