/*
 * Keeps a button's size constraints in step with whichever of its two sets of dimensions is in
 * use. A setter stores its set, marks it as the active one and passes the new size to the existing
 * constraints. The defaults have to be restored before the constraints are installed, since these
 * take their first size from the absolute dimensions.
 */
#include "BarcodeScanner/KVOverlayButton.h"

#include "BarcodeScanner/KVViewUtils.h"

using korvane::platform::Rect;

void KVOverlayButton::restoreDefaultDimensions() {
    absoluteDimensions_ = defaultAbsoluteDimensions();
    relativeDimensions_ = defaultRelativeDimensions();
    usesRelativeDimensions_ = false;
}

// Needs an object already owned by a shared_ptr, so it can't run in a constructor:
// shared_from_this() would throw. Call it once, as a second call adds another pair and
// adjustConstraints() then reaches only the newer one.
void KVOverlayButton::installSizeConstraints() {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto self = shared_from_this();
    widthConstraint_ = KVViewUtils::widthConstraintForView(self, absoluteDimensions_.size.width);
    heightConstraint_ = KVViewUtils::heightConstraintForView(self, absoluteDimensions_.size.height);
    addConstraint(widthConstraint_);
    addConstraint(heightConstraint_);
}

void KVOverlayButton::setAbsoluteDimensions(const Rect& dimensions) {
    absoluteDimensions_ = dimensions;
    usesRelativeDimensions_ = false;
    adjustConstraints();
}

void KVOverlayButton::setRelativeDimensions(const Rect& dimensions) {
    relativeDimensions_ = dimensions;
    usesRelativeDimensions_ = true;
    adjustConstraints();
}

// Before the constraints are installed both pointers are null and only the layout is requested.
// Only width and height are applied here, and they are points in both sets: relative dimensions of
// {0.04, 0.02, 60, 50} give the constants 60 and 50.
void KVOverlayButton::adjustConstraints() {
    const Rect& active = usesRelativeDimensions_ ? relativeDimensions_ : absoluteDimensions_;
    if (widthConstraint_)
        widthConstraint_->constant = active.size.width;
    if (heightConstraint_)
        heightConstraint_->constant = active.size.height;
    // The size constraints are the superview's to resolve.
    setNeedsLayout();
    if (const auto parent = superview())
        parent->layoutIfNeeded();
}

void KVOverlayButton::showAccessibility(const std::string& label, const std::string& hint) {
    setAccessibilityLabel(label);
    setAccessibilityHint(hint);
}
