#pragma once

// An angle kept in whole degrees and in radians side by side. Comparisons use
// the whole degrees only, so angles less than a degree apart compare equal.
class KbAngle {
public:
    static constexpr float kPi = 3.1415927f;
    static constexpr int kRadians = 0;
    static constexpr int kDegrees = 1;

    KbAngle() = default;
    // kDegrees truncates the value to whole degrees first and derives the
    // radians from them; any other unit takes the value as radians.
    KbAngle(float value, int unit);
    explicit KbAngle(int degrees);
    explicit KbAngle(float radians);

    int degrees() const { return degrees_; }
    float radians() const { return radians_; }

    friend bool operator==(const KbAngle& a, const KbAngle& b) { return a.degrees_ == b.degrees_; }
    friend bool operator<(const KbAngle& a, const KbAngle& b) { return a.degrees_ < b.degrees_; }

private:
    int degrees_ = 0;
    float radians_ = 0.0f;
};
