#pragma once

#include "platform/Toolbar.h"

#include <memory>
#include <string>

// Hears the toolbar's one button.
class KVToolbarDelegate {
public:
    virtual ~KVToolbarDelegate() = default;
    virtual void toolbarButtonWasPressed() = 0;
};

// A bar at the bottom of the overlay with one button at its right (the cancel button).
class KVToolbar : public korvane::platform::Toolbar {
public:
    static constexpr double kHeight = 49;

    static std::shared_ptr<KVToolbar> create();

    void restoreDefaults();
    // The host application's "korvanesdk_toolbar_button_caption" in its table "korvanesdk",
    // else "Cancel".
    static std::string defaultCaption();

    const std::string& buttonCaption() const { return buttonCaption_; }
    void setButtonCaption(std::string caption);
    void setButtonDelegate(std::weak_ptr<KVToolbarDelegate> delegate) { buttonDelegate_ = std::move(delegate); }
    const std::shared_ptr<korvane::platform::BarButtonItem>& buttonItem() const { return buttonItem_; }

protected:
    friend class korvane::platform::View;
    KVToolbar() = default;

private:
    std::string buttonCaption_;
    std::weak_ptr<KVToolbarDelegate> buttonDelegate_;
    std::shared_ptr<korvane::platform::BarButtonItem> buttonItem_;
};
