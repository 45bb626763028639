/*
 * Builds equality constraints that tie a view to another view, to a layout guide or to a fixed
 * size, and moves or resizes rectangles about their centres. The constraints all come from
 * equal(); the functions named after a single constraint return it for the caller to add, while
 * the setConstraints functions add theirs to the matched view themselves.
 */
#include "BarcodeScanner/KVViewUtils.h"

#include "platform/View.h"
#include "platform/ViewController.h"

using korvane::platform::LayoutAttribute;
using korvane::platform::LayoutConstraint;
using korvane::platform::Point;
using korvane::platform::Rect;

namespace {

KVViewUtils::ConstraintRef equal(const KVViewUtils::ViewRef& view, LayoutAttribute attribute,
                                 const KVViewUtils::ViewRef& match, LayoutAttribute matchAttribute, double constant) {
    return LayoutConstraint::make(view, attribute, match, matchAttribute, 1.0, constant);
}

} // namespace

void KVViewUtils::setConstraintsForViewToMatch(const ViewRef& view, const ViewRef& match, long margin) {
    setConstraintsForViewToHorizontallyMatch(view, match, margin);
    setConstraintsForViewToVerticallyMatch(view, match, margin);
}

void KVViewUtils::setConstraintsForViewToHorizontallyMatch(const ViewRef& view, const ViewRef& match, long margin) {
    // Each half does this itself because it can be used alone. Left on, the autoresizing mask
    // would be turned into constraints that compete with those added here.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    match->addConstraint(equal(view, LayoutAttribute::leading, match, LayoutAttribute::leading, double(margin)));
    // The margin is negated because trailing coordinates grow outwards: a margin of 8 insets both
    // sides by 8 and leaves the view 16 narrower than the match.
    match->addConstraint(equal(view, LayoutAttribute::trailing, match, LayoutAttribute::trailing, -double(margin)));
}

void KVViewUtils::setConstraintsForViewToVerticallyMatch(const ViewRef& view, const ViewRef& match, long margin) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    match->addConstraint(topConstraintForView(view, match, double(margin)));
    match->addConstraint(bottomConstraintForView(view, match, double(margin)));
}

KVViewUtils::ConstraintRef KVViewUtils::topConstraintForView(const ViewRef& view, const ViewRef& match,
                                                             double constant) {
    return equal(view, LayoutAttribute::top, match, LayoutAttribute::top, constant);
}

KVViewUtils::ConstraintRef KVViewUtils::bottomConstraintForView(const ViewRef& view, const ViewRef& match,
                                                                double constant) {
    // Negated so that callers pass a positive inset, as for the top: 8 ends the view 8 above the
    // match's bottom.
    return equal(view, LayoutAttribute::bottom, match, LayoutAttribute::bottom, -constant);
}

KVViewUtils::ConstraintRef KVViewUtils::topGuideConstraintForView(const ViewRef& view,
                                                                  const korvane::platform::ViewController& match,
                                                                  double constant) {
    // The guide covers the strip at the top, so the view starts at the guide's lower edge.
    return equal(view, LayoutAttribute::top, match.topLayoutGuide(), LayoutAttribute::bottom, constant);
}

KVViewUtils::ConstraintRef KVViewUtils::bottomGuideConstraintForView(const ViewRef& view,
                                                                     const korvane::platform::ViewController& match,
                                                                     double constant) {
    // The constant goes in as given, and y grows downwards: 8 puts the view's bottom 8 below the
    // guide's top, −8 puts it 8 above.
    return equal(view, LayoutAttribute::bottom, match.bottomLayoutGuide(), LayoutAttribute::top, constant);
}

KVViewUtils::ConstraintRef KVViewUtils::widthConstraintForView(const ViewRef& view, double constant) {
    // With no second item the constant is the width itself.
    return equal(view, LayoutAttribute::width, nullptr, LayoutAttribute::notAnAttribute, constant);
}

KVViewUtils::ConstraintRef KVViewUtils::heightConstraintForView(const ViewRef& view, double constant) {
    return equal(view, LayoutAttribute::height, nullptr, LayoutAttribute::notAnAttribute, constant);
}

Rect KVViewUtils::rectWithSameCenter(const Rect& rect, double width, double height) {
    // A 100 by 50 rectangle at (10, 20) has its centre at (60, 45); asked for 40 by 10, the result
    // starts at (40, 40).
    return korvane::platform::makeRect(rect.midX() - width / 2, rect.midY() - height / 2, width, height);
}

Rect KVViewUtils::rectWithUpdatedCenter(const Rect& rect, Point center) {
    // Shifts the origin by the distance between the centres: the same rectangle centred on (100,
    // 100) starts at (50, 75).
    return korvane::platform::makeRect(rect.origin.x + center.x - rect.midX(), rect.origin.y + center.y - rect.midY(),
                                       rect.size.width, rect.size.height);
}
