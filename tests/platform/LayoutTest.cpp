/*
 * Checks how views get their frames, from constraints, from autoresizing masks and from their own
 * content. The constraint tests build a small view tree, attach constraints to a common ancestor
 * or to the view itself, call layoutIfNeeded and compare exact frames. The mask test needs no
 * layout call, as resizing the superview is enough. The label test covers the text sizes that
 * stand in for a missing width or height constraint.
 */
#include "platform/Label.h"
#include "platform/Toolbar.h"
#include "platform/ViewController.h"

#include <gtest/gtest.h>

namespace {

using namespace korvane::platform;
using A = LayoutAttribute;

// Makes a's attribute equal b's plus constant. Coordinates grow right and down, so a negative
// constant on a trailing or bottom edge moves a inward.
std::shared_ptr<LayoutConstraint> pin(const std::shared_ptr<View>& a, A aa, const std::shared_ptr<View>& b, A ba,
                                      double constant) {
    return LayoutConstraint::make(a, aa, b, ba, 1, constant);
}

// Holds an attribute at a plain number; with no second item the constant is the whole value.
std::shared_ptr<LayoutConstraint> fix(const std::shared_ptr<View>& a, A aa, double constant) {
    return LayoutConstraint::make(a, aa, nullptr, A::notAnAttribute, 1, constant);
}

// Turns off the mask translation, without which the solver leaves a view's frame alone, and
// returns the view in its own type so that callers can go on to use it as a label or toolbar.
template <typename T>
std::shared_ptr<T> constrained(std::shared_ptr<T> view, const std::shared_ptr<View>& parent) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

TEST(Layout, ResolvesEdgeSizeMarginAndGuideConstraints) {
    const auto controller = ViewController::create();
    const auto root = controller->view();
    root->setFrame(makeRect(0, 0, 300, 500));
    // The guides cut 20 off the top and 10 off the bottom of the 500 points, so the top guide ends
    // at 20 and the bottom guide begins at 490.
    controller->setLayoutGuideLengths(20, 10);

    // A button of fixed size 15 below the top guide and 15 from the leading edge.
    const auto corner = constrained(View::create(), root);
    corner->addConstraint(fix(corner, A::width, 40));
    corner->addConstraint(fix(corner, A::height, 40));
    const auto leading = pin(corner, A::leading, root, A::leading, 15);
    root->addConstraint(leading);
    root->addConstraint(pin(corner, A::top, controller->topLayoutGuide(), A::bottom, 15));
    // Its twin at the trailing edge.
    const auto twin = constrained(View::create(), root);
    twin->addConstraint(fix(twin, A::width, 40));
    root->addConstraint(pin(twin, A::trailing, root, A::trailing, -15));
    // A toolbar across the bottom, at its own height, on the bottom guide.
    const auto bar = constrained(Toolbar::create(), root);
    root->addConstraint(pin(bar, A::leading, root, A::leading, 0));
    root->addConstraint(pin(bar, A::trailing, root, A::trailing, 0));
    root->addConstraint(pin(bar, A::bottom, controller->bottomLayoutGuide(), A::top, 0));
    // A banner by margins, 64 above the bottom guide, keeping its height.
    const auto banner = constrained(View::create(makeRect(0, 0, 10, 30)), root);
    root->addConstraint(pin(banner, A::leadingMargin, root, A::leadingMargin, 8));
    root->addConstraint(pin(banner, A::trailingMargin, root, A::trailingMargin, -8));
    root->addConstraint(pin(banner, A::bottom, controller->bottomLayoutGuide(), A::top, -64));
    // Named as the second item: the root's bottom sits 10 below the label's.
    const auto label = constrained(Label::create(), root);
    label->setText("abc");
    root->addConstraint(pin(root, A::bottom, label, A::bottom, 10));
    root->addConstraint(pin(label, A::centerX, root, A::centerX, 0));
    // A view laid out by its frame is left alone.
    const auto free = View::create(makeRect(1, 2, 3, 4));
    root->addSubview(free);
    root->addConstraint(pin(free, A::top, root, A::top, 100));

    root->layoutIfNeeded();
    // The top is 20 + 15 = 35.
    EXPECT_EQ(corner->frame(), makeRect(15, 35, 40, 40));
    // The right edge is 300 - 15 = 285, less the width of 40. Only x is compared, since nothing
    // here fixes the twin's top or height.
    EXPECT_EQ(twin->frame().origin.x, 245);
    // The bar ends at 490 and is 44 high by itself, so it starts at 446.
    EXPECT_EQ(bar->frame(), makeRect(0, 446, 300, 44));
    // The bottom is 490 - 64 = 426, less the kept height of 30. The margins on both sides of each
    // constraint cancel out, leaving 8 at either edge.
    EXPECT_EQ(banner->frame(), makeRect(8, 396, 284, 30));
    // Three characters of 0.6 times the font size 17 make the width, and 1.2 times 17 the height.
    EXPECT_EQ(label->frame(), makeRect(150 - 3 * 17 * 0.6 / 2, 490 - 17 * 1.2, 3 * 17 * 0.6, 17 * 1.2));
    EXPECT_EQ(free->frame(), makeRect(1, 2, 3, 4));

    // Constants change after the fact; removed constraints stop holding.
    leading->constant = 30;
    // Entry 1 is the corner's top constraint, the second one added to the root. With it gone the
    // corner stays at 35, although the top guide has shrunk to 0 and would have put it at 15.
    root->removeConstraint(root->constraints()[1]);
    controller->setLayoutGuideLengths(0, 0);
    root->layoutIfNeeded();
    EXPECT_EQ(corner->frame(), makeRect(30, 35, 40, 40));
    EXPECT_EQ(bar->frame().origin.y, 456);
}

TEST(Layout, AViewsConstraintsOnItsContentDoNotMoveIt) {
    const auto root = View::create(makeRect(0, 0, 300, 200));
    const auto box = constrained(View::create(makeRect(0, 0, 100, 50)), root);
    root->addConstraint(pin(box, A::leading, root, A::leading, 20));
    root->addConstraint(pin(box, A::top, root, A::top, 10));
    const auto content = constrained(View::create(), box);
    box->addConstraint(pin(content, A::leading, box, A::leading, 5));
    // Written with the box as first item, this must still be solved for the content: its right
    // edge is 100 - 5 = 95, which with a left edge of 5 gives the width of 90.
    box->addConstraint(pin(box, A::trailing, content, A::trailing, 5));
    box->addConstraint(pin(content, A::top, box, A::top, 5));
    box->addConstraint(pin(content, A::bottom, box, A::bottom, -5));
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), makeRect(20, 10, 100, 50));
    EXPECT_EQ(content->frame(), makeRect(5, 5, 90, 40));
}

TEST(Layout, FlexibleSidesFollowTheSuperviewsSize) {
    const auto root = View::create(makeRect(0, 0, 100, 100));
    const auto both = View::create(makeRect(10, 10, 80, 80));
    both->setAutoresizingMask(flexibleWidth | flexibleHeight);
    const auto wide = View::create(makeRect(0, 0, 50, 50));
    wide->setAutoresizingMask(flexibleWidth);
    const auto fixed = View::create(makeRect(0, 0, 50, 50));
    const auto constrainedView = constrained(View::create(makeRect(0, 0, 50, 50)), root);
    constrainedView->setAutoresizingMask(flexibleWidth);
    // The views must be in the tree before the root is resized, because the masks act on the
    // change in size: 100 more in width and 50 more in height.
    for (const auto& view : {both, wide, fixed})
        root->addSubview(view);
    root->setFrame(makeRect(0, 0, 200, 150));
    EXPECT_EQ(both->frame(), makeRect(10, 10, 180, 130));
    EXPECT_EQ(wide->frame(), makeRect(0, 0, 150, 50));
    EXPECT_EQ(fixed->frame(), makeRect(0, 0, 50, 50));
    EXPECT_EQ(constrainedView->frame(), makeRect(0, 0, 50, 50)) << "constraints place it, not the mask";
}

TEST(Layout, LabelsWrapToTheirPreferredWidth) {
    const auto label = Label::create();
    label->setText("0123456789");
    label->setFontSize(10);
    EXPECT_EQ(label->intrinsicContentSize(), (Size{60, 12}));
    // 0 lifts the limit on lines, so only the preferred width decides how many there are.
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(25);
    // Four characters of 6 points to a line: three lines.
    EXPECT_EQ(label->intrinsicContentSize(), (Size{24, 36}));
    // The text still needs three lines, but the height stops at two of 12 points each.
    label->setNumberOfLines(2);
    EXPECT_EQ(label->intrinsicContentSize(), (Size{24, 24}));
    // Five bytes of UTF-8 for three characters, so counting bytes would give 5.
    label->setText("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(label->characterCount(), 3u);
}

} // namespace
