/*
 * Places subviews by repeated substitution instead of solving all the equations together. The
 * constraints are gathered once; then, for each subview, those that name it are turned into
 * values, collected per direction in an Axis and settled into a position and a size. Each frame is
 * set at once, so later subviews and later passes read the new rectangle. All values are in the
 * container's coordinates. When two constraints give the same edge, the later one in the gathered
 * list wins.
 */
#include "platform/LayoutConstraint.h"

#include "platform/View.h"

#include <map>
#include <optional>

namespace korvane::platform {

namespace {

using A = LayoutAttribute;

// Picks the Axis an attribute belongs to. Vertical attributes and notAnAttribute both take the
// default; the latter does no harm, since note ignores it.
bool horizontal(A attribute) {
    switch (attribute) {
    case A::left:
    case A::right:
    case A::leading:
    case A::trailing:
    case A::width:
    case A::centerX:
    case A::leadingMargin:
    case A::trailingMargin:
        return true;
    default:
        return false;
    }
}

// An item's rectangle in the coordinates of the view whose constraints are solved.
Rect rectIn(const View& item, const View& container) {
    // The container's frame is in its superview's coordinates, so its bounds are used instead.
    if (&item == &container)
        return container.bounds();
    // A view outside every tree (a controller's layout guide) is placed in the
    // coordinates of the view it guides.
    if (!item.superview())
        return item.frame();
    // Only the origin is converted; the size is taken from the frame unchanged.
    const Point origin = item.convertPointToView({0, 0}, &container);
    return {origin, item.frame().size};
}

// Reads one attribute as a number. Leading always means left and trailing right, whatever the
// writing direction. A margin attribute lies inside the edge by the item's own margin: a view from
// 10 to 110 with a right margin of 8 has its trailingMargin at 102.
double valueOf(const View& item, A attribute, const View& container) {
    const Rect r = rectIn(item, container);
    const EdgeInsets& m = item.layoutMargins();
    switch (attribute) {
    case A::left:
    case A::leading:
        return r.minX();
    case A::right:
    case A::trailing:
        return r.maxX();
    case A::top:
        return r.minY();
    case A::bottom:
        return r.maxY();
    case A::width:
        return r.size.width;
    case A::height:
        return r.size.height;
    case A::centerX:
        return r.midX();
    case A::centerY:
        return r.midY();
    case A::leadingMargin:
        return r.minX() + m.left;
    case A::trailingMargin:
        return r.maxX() - m.right;
    case A::topMargin:
        return r.minY() + m.top;
    case A::bottomMargin:
        return r.maxY() - m.bottom;
    case A::notAnAttribute:
        break;
    }
    return 0;
}

// What the constraints say of one direction of a subview: its low edge, high edge,
// size and centre (margins turned into edges).
struct Axis {
    // Empty means that no constraint names the value, which settle must tell apart from a value of
    // 0.
    std::optional<double> low, high, size, centre;
};

// Undoes the margin step of valueOf: a leadingMargin wanted at 20 with a left margin of 8 puts the
// low edge at 12. A second value for the same field overwrites the first.
void note(Axis& axis, A attribute, double value, const EdgeInsets& m) {
    switch (attribute) {
    case A::left:
    case A::leading:
    case A::top:
        axis.low = value;
        break;
    case A::right:
    case A::trailing:
    case A::bottom:
        axis.high = value;
        break;
    case A::width:
    case A::height:
        axis.size = value;
        break;
    case A::centerX:
    case A::centerY:
        axis.centre = value;
        break;
    case A::leadingMargin:
        axis.low = value - m.left;
        break;
    case A::topMargin:
        axis.low = value - m.top;
        break;
    case A::trailingMargin:
        axis.high = value + m.right;
        break;
    case A::bottomMargin:
        axis.high = value + m.bottom;
        break;
    case A::notAnAttribute:
        break;
    }
}

// Position and size of one direction.
std::pair<double, double> settle(const Axis& axis, double position, double size, double intrinsic) {
    // An explicit size wins, then two edges, then the centre with one edge, which spans half the
    // size: centre 50 and low 20 give 60. Failing those, a non-negative intrinsic size is used, or
    // else the size passed in stays.
    if (axis.size)
        size = *axis.size;
    else if (axis.low && axis.high)
        size = *axis.high - *axis.low;
    else if (axis.centre && axis.low)
        size = 2 * (*axis.centre - *axis.low);
    else if (axis.centre && axis.high)
        size = 2 * (*axis.high - *axis.centre);
    else if (intrinsic >= 0)
        size = intrinsic;
    // Uses the size just settled, so a high edge of 100 with size 30 gives position 70. The low
    // edge comes first: with low, high and size all given, the high edge has no effect.
    if (axis.low)
        position = *axis.low;
    else if (axis.high)
        position = *axis.high - size;
    else if (axis.centre)
        position = *axis.centre - size / 2;
    // Crossed edges give a negative size, which becomes 0 while the position stays at the low
    // edge.
    return {position, std::max(0.0, size)};
}

} // namespace

void resolveConstraints(View& container) {
    // The container's constraints come first, then those of its direct subviews. The copied
    // pointers also keep the constraints alive while frames are being set.
    std::vector<std::shared_ptr<LayoutConstraint>> all = container.constraints();
    for (const auto& subview : container.subviews())
        all.insert(all.end(), subview->constraints().begin(), subview->constraints().end());
    if (all.empty())
        return;
    // Subviews placed against each other settle once the ones they lean on have.
    constexpr int passes = 3;
    // A view listed before the one it leans on reads an old frame in the first pass. A chain of
    // three listed in reverse order needs all three passes.
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& subview : container.subviews()) {
            if (subview->translatesAutoresizingMaskIntoConstraints())
                continue;
            Axis across, down;
            for (const auto& constraint : all) {
                const auto first = constraint->firstItem.lock();
                const auto second = constraint->secondItem.lock();
                const bool hasSecond = constraint->secondAttribute != A::notAnAttribute;
                // Without its second item the equation has no right side. A constraint whose first
                // item is gone matches neither branch below and is skipped there.
                if (hasSecond && !second)
                    continue;
                // A constraint between the subview and a view inside it places that view
                // in the subview (its own layout), not the subview here.
                const auto& other = first == subview ? second : first;
                if (other && other != subview && other->isDescendantOf(*subview))
                    continue;
                A attribute;
                double value;
                // A constraint that ties a subview to itself, such as width to its own height,
                // also lands here: it sets only the first attribute and reads the other from the
                // current frame.
                if (first == subview) {
                    attribute = constraint->firstAttribute;
                    value = constraint->constant;
                    if (hasSecond)
                        value += constraint->multiplier * valueOf(*second, constraint->secondAttribute, container);
                } else if (hasSecond && second == subview && first && constraint->multiplier != 0) {
                    // Here the subview is on the right side, so the equation is solved for it.
                    // With the first item at 100, a constant of -20 and a multiplier of 2, the
                    // value is (100 + 20) / 2 = 60. A zero multiplier has no such solution and is
                    // excluded above.
                    attribute = constraint->secondAttribute;
                    value = (valueOf(*first, constraint->firstAttribute, container) - constraint->constant) /
                            constraint->multiplier;
                } else {
                    continue;
                }
                note(horizontal(attribute) ? across : down, attribute, value, subview->layoutMargins());
            }
            const Size intrinsic = subview->intrinsicContentSize();
            const Rect frame = subview->frame();
            const auto [x, width] = settle(across, frame.origin.x, frame.size.width, intrinsic.width);
            const auto [y, height] = settle(down, frame.origin.y, frame.size.height, intrinsic.height);
            subview->setFrame(makeRect(x, y, width, height));
        }
    }
}

} // namespace korvane::platform
