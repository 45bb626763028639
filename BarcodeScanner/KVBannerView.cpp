/*
 * Builds a translucent box around one wrapping label and derives the box's height from the label's
 * text. Construction has two phases: the view is made and given its frame, then the label and its
 * constraints are added. At layout the width that the constraints gave the label becomes its
 * wrapping width, and the height of the text wrapped to it feeds the banner's own intrinsic
 * height.
 */
#include "BarcodeScanner/KVBannerView.h"

using korvane::platform::LayoutAttribute;
using korvane::platform::LayoutConstraint;

namespace {

// Rounded to float first, so the alpha is about 0.89999998 rather than the double 0.9.
constexpr double kBackgroundAlpha = double(0.9f);
constexpr double kCornerRadius = 5;
// The platform's caption text style.
constexpr double kCaptionFontSize = 12;
constexpr double kSideInset = 30;
constexpr double kVerticalInset = 16;

} // namespace

std::shared_ptr<KVBannerView> KVBannerView::create(const korvane::platform::Rect& frame) {
    auto banner = make<KVBannerView>();
    banner->setFrame(frame);
    banner->commonInit();
    return banner;
}

// Needs a banner already owned by a shared_ptr, because shared_from_this() is used for the
// constraints; a constructor could not do this work.
void KVBannerView::commonInit() {
    setBackgroundColor(korvane::platform::Color::black(kBackgroundAlpha));
    layer()->setCornerRadius(kCornerRadius);
    messageLabel_ = korvane::platform::Label::create();
    messageLabel_->setTextAlignment(korvane::platform::TextAlignment::center);
    messageLabel_->setTextColor(korvane::platform::Color::white());
    // Zero lifts the line limit, so a long message grows downwards instead of being cut off.
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setFontSize(kCaptionFontSize);
    // Otherwise constraints generated from the label's frame would compete with the four added
    // below.
    messageLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(messageLabel_);
    const auto self = shared_from_this();
    // "|-(30)-[label]-(30)-|" and "V:|-(16)-[label]-(16)-|", each with the label first: the
    // banner's superview places the banner by the constraints that name it first.
    addConstraint(LayoutConstraint::make(messageLabel_, LayoutAttribute::leading, self, LayoutAttribute::leading, 1,
                                         kSideInset));
    // The constant is negative because the label ends before the banner does: a banner 320 wide
    // leaves the label 320 - 30 - 30 = 260.
    addConstraint(LayoutConstraint::make(messageLabel_, LayoutAttribute::trailing, self, LayoutAttribute::trailing, 1,
                                         -kSideInset));
    addConstraint(LayoutConstraint::make(messageLabel_, LayoutAttribute::top, self, LayoutAttribute::top, 1,
                                         kVerticalInset));
    addConstraint(LayoutConstraint::make(messageLabel_, LayoutAttribute::bottom, self, LayoutAttribute::bottom, 1,
                                         -kVerticalInset));
}

void KVBannerView::layoutSubviews() {
    // The label wraps to the width the constraints gave it.
    messageLabel_->setPreferredMaxLayoutWidth(messageLabel_->frame().size.width);
}

// A width of -1 means no intrinsic width, which leaves it to the superview's constraints. A
// message 15 high gives 15 + 2 * 16 = 47.
korvane::platform::Size KVBannerView::intrinsicContentSize() const {
    return {-1, messageLabel_->intrinsicContentSize().height + 2 * kVerticalInset};
}
