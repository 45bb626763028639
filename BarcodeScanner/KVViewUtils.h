#pragma once

#include "platform/Geometry.h"
#include "platform/LayoutConstraint.h"

#include <memory>

namespace korvane::platform {
class View;
class ViewController;
} // namespace korvane::platform

// Auto-layout helpers of the overlay and the picker. Every constraint is an equality with
// multiplier 1; the pinning helpers add theirs to the matched view and turn off the
// view's autoresizing translation. Main thread.
class KVViewUtils {
public:
    using ViewRef = std::shared_ptr<korvane::platform::View>;
    using ConstraintRef = std::shared_ptr<korvane::platform::LayoutConstraint>;

    KVViewUtils() = delete;

    // All four edges, inset by the margin.
    static void setConstraintsForViewToMatch(const ViewRef& view, const ViewRef& match, long margin = 0);
    static void setConstraintsForViewToHorizontallyMatch(const ViewRef& view, const ViewRef& match, long margin = 0);
    static void setConstraintsForViewToVerticallyMatch(const ViewRef& view, const ViewRef& match, long margin = 0);

    // view top = match top + constant.
    static ConstraintRef topConstraintForView(const ViewRef& view, const ViewRef& match, double constant);
    // view bottom = match bottom − constant.
    static ConstraintRef bottomConstraintForView(const ViewRef& view, const ViewRef& match, double constant);
    // view top = bottom of the controller's top layout guide + constant.
    static ConstraintRef topGuideConstraintForView(const ViewRef& view, const korvane::platform::ViewController& match,
                                                   double constant);
    // view bottom = top of the controller's bottom layout guide + constant (not negated).
    static ConstraintRef bottomGuideConstraintForView(const ViewRef& view,
                                                      const korvane::platform::ViewController& match, double constant);
    static ConstraintRef widthConstraintForView(const ViewRef& view, double constant);
    static ConstraintRef heightConstraintForView(const ViewRef& view, double constant);

    // The rectangle of that size about the same centre.
    static korvane::platform::Rect rectWithSameCenter(const korvane::platform::Rect& rect, double width,
                                                      double height);
    // The rectangle moved so that its centre is the point.
    static korvane::platform::Rect rectWithUpdatedCenter(const korvane::platform::Rect& rect,
                                                         korvane::platform::Point center);
};
