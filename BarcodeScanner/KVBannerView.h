#pragma once

#include "platform/Label.h"
#include "platform/View.h"

#include <memory>
#include <string>

// A dark rounded box with a centred white message that wraps to the banner's width.
class KVBannerView : public korvane::platform::View {
public:
    static std::shared_ptr<KVBannerView> create(const korvane::platform::Rect& frame = {});

    const std::shared_ptr<korvane::platform::Label>& messageLabel() const { return messageLabel_; }
    const std::string& message() const { return messageLabel_->text(); }
    void setMessage(std::string message) { messageLabel_->setText(std::move(message)); }

    // As wide as it is placed, as high as the wrapped message and its insets.
    korvane::platform::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

protected:
    friend class korvane::platform::View;
    KVBannerView() = default;

private:
    void commonInit();

    std::shared_ptr<korvane::platform::Label> messageLabel_;
};
