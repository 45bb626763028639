#pragma once

#include "base/KbIAlgorithm.h"

#include <string>

// Validates UTF-8 strictly: overlong forms, surrogates, noncharacters and code points from
// U+100000 on are rejected. A zero byte is an ordinary character.
class KbCheckUTF8 : public KbIAlgorithm {
public:
    explicit KbCheckUTF8(std::string text) : text_(std::move(text)) {}

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // Sets valid() and always succeeds.
    bool run() override;

    bool valid() const { return valid_; }

private:
    std::string text_;
    bool valid_ = false;
};
