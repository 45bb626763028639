/*
 * Builds a bar with a single button and passes its taps to a delegate. The caption is kept apart
 * from the button item, so it can be set before the item exists; the delegate is held weakly and
 * may be gone when a tap comes.
 */
#include "BarcodeScanner/KVToolbar.h"

#include "BarcodeScanner/KVViewUtils.h"
#include "platform/Bundle.h"

using korvane::platform::BarButtonItem;

std::shared_ptr<KVToolbar> KVToolbar::create() {
    auto toolbar = make<KVToolbar>();
    toolbar->setBackgroundColor(korvane::platform::Color{0.97, 0.97, 0.97, 1});
    toolbar->restoreDefaults();
    // The toolbar owns the item and the item owns this handler, so a strong pointer here would
    // keep all of them alive for good.
    const std::weak_ptr<KVToolbar> weak = toolbar;
    toolbar->buttonItem_ = BarButtonItem::withTitle(toolbar->buttonCaption_, BarButtonItem::Style::plain,
                                                    [weak](BarButtonItem&) {
                                                        const auto self = weak.lock();
                                                        if (!self)
                                                            return;
                                                        if (const auto delegate = self->buttonDelegate_.lock())
                                                            delegate->toolbarButtonWasPressed();
                                                    });
    toolbar->setItems({BarButtonItem::flexibleSpace(), toolbar->buttonItem_}, false);
    toolbar->addConstraint(KVViewUtils::heightConstraintForView(toolbar, kHeight));
    return toolbar;
}

void KVToolbar::restoreDefaults() {
    setButtonCaption(defaultCaption());
}

std::string KVToolbar::defaultCaption() {
    constexpr const char* kFallback = "Cancel";
    const auto bundle = korvane::platform::mainBundle();
    return bundle ? bundle->localizedString("korvanesdk_toolbar_button_caption", "korvanesdk", kFallback) : kFallback;
}

void KVToolbar::setButtonCaption(std::string caption) {
    buttonCaption_ = std::move(caption);
    // Still null when create calls restoreDefaults; the item is then made with the stored caption.
    if (buttonItem_)
        buttonItem_->setTitle(buttonCaption_);
    setNeedsDisplay();
}
