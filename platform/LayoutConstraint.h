#pragma once

#include <memory>

namespace korvane::platform {

class View;

enum class LayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    leadingMargin,
    trailingMargin,
    topMargin,
    bottomMargin,
};

// firstItem.firstAttribute = multiplier × secondItem.secondAttribute + constant; without
// a second item, firstItem.firstAttribute = constant. Items are held weakly; the
// constant may change after the constraint was added.
struct LayoutConstraint {
    std::weak_ptr<View> firstItem;
    LayoutAttribute firstAttribute = LayoutAttribute::notAnAttribute;
    std::weak_ptr<View> secondItem;
    LayoutAttribute secondAttribute = LayoutAttribute::notAnAttribute;
    double multiplier = 1;
    double constant = 0;

    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute firstAttribute,
                                                  const std::shared_ptr<View>& second, LayoutAttribute secondAttribute,
                                                  double multiplier, double constant) {
        return std::make_shared<LayoutConstraint>(
            LayoutConstraint{first, firstAttribute, second, secondAttribute, multiplier, constant});
    }
};

// Sets the frames of the view's subviews that take their place from constraints
// (those whose autoresizing masks are not turned into constraints) from the
// constraints held by the view and by those subviews. A subview's edges, centre and
// size in each direction come from the constraints that name them; what none names
// keeps its size (the content's own size for a view without one) or position.
// Constraints between a subview and a view inside it are left to the subview's own
// layout. Constraints between subviews settle over a few passes.
void resolveConstraints(View& view);

} // namespace korvane::platform
