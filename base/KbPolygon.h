/*
 * Stores a polygon as an ordered vector of corners and serves as the base of shapes with a set
 * number of them.
 */
#pragma once

#include "base/KbVector2.h"

#include <cstddef>
#include <utility>
#include <vector>

// A closed polygon: consecutive corners, and the last with the first, form
// its edges.
template <typename T>
class KbPolygon {
public:
    KbPolygon() = default;
    explicit KbPolygon(std::vector<KbVector2<T>> corners) : corners_(std::move(corners)) {}
    // The virtual destructor below would suppress the implicit moves, so copies and moves are all
    // defaulted explicitly.
    KbPolygon(const KbPolygon&) = default;
    KbPolygon(KbPolygon&&) = default;
    KbPolygon& operator=(const KbPolygon&) = default;
    KbPolygon& operator=(KbPolygon&&) = default;
    virtual ~KbPolygon() = default;

    const std::vector<KbVector2<T>>& corners() const { return corners_; }
    void setCorners(std::vector<KbVector2<T>> corners) { corners_ = std::move(corners); }
    std::size_t size() const { return corners_.size(); }

    // Not range-checked: i must be below size().
    KbVector2<T>& operator[](std::size_t i) { return corners_[i]; }
    const KbVector2<T>& operator[](std::size_t i) const { return corners_[i]; }

    // Order counts: the same outline started at another corner compares unequal.
    friend bool operator==(const KbPolygon& a, const KbPolygon& b) { return a.corners_ == b.corners_; }

private:
    std::vector<KbVector2<T>> corners_;
};
