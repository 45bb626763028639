#pragma once

// A two-component point, displacement or size (width in x, height in y).
template <typename T>
struct KbVector2 {
    T x{};
    T y{};

    friend bool operator==(const KbVector2&, const KbVector2&) = default;

    friend KbVector2 operator+(KbVector2 a, KbVector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend KbVector2 operator-(KbVector2 a, KbVector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend KbVector2 operator*(KbVector2 a, T factor) { return {a.x * factor, a.y * factor}; }
    friend KbVector2 operator*(T factor, KbVector2 a) { return {a.x * factor, a.y * factor}; }
};

template <typename T>
T kbDot(KbVector2<T> a, KbVector2<T> b) { return a.x * b.x + a.y * b.y; }

// z component of the 3D cross product; positive when b turns counter-clockwise
// from a in a y-up frame (clockwise on screen, where y points down).
template <typename T>
T kbCross(KbVector2<T> a, KbVector2<T> b) { return a.x * b.y - a.y * b.x; }

template <typename T>
T kbSquaredLength(KbVector2<T> a) { return a.x * a.x + a.y * a.y; }
