#pragma once

#include "platform/Image.h"
#include "platform/View.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane::platform {

enum class ControlEvent { touchDown, touchUpInside, valueChanged };
enum class ControlState { normal, highlighted, disabled, selected };

// A button with an image and a title per state. A touch highlights it; lifting the
// finger over it sends touchUpInside to its actions, unless it is disabled.
class Button : public View {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<Button> create(const Rect& frame = {});

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The state whose image and title show: disabled, then highlighted, then selected.
    ControlState state() const;

    void setImage(std::shared_ptr<Image> image, ControlState state);
    // The state's own image, else the normal one.
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    void setTitle(std::string title, ControlState state);
    std::string titleForState(ControlState state) const;
    std::string currentTitle() const { return titleForState(state()); }
    std::string accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // What a tap on the button does, read out after the label.
    std::string accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::string hint) { accessibilityHint_ = std::move(hint); }

    void addTarget(ControlEvent event, Action action);
    void removeAllTargets() { actions_.clear(); }
    void sendActions(ControlEvent event);

    Size intrinsicContentSize() const override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

protected:
    friend class View;
    Button() = default;

private:
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::map<ControlState, std::shared_ptr<Image>> images_;
    std::map<ControlState, std::string> titles_;
    std::string accessibilityLabel_;
    std::string accessibilityHint_;
    std::vector<std::pair<ControlEvent, Action>> actions_;
};

} // namespace korvane::platform
