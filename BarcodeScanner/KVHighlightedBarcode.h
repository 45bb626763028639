#pragma once

#include "platform/Color.h"
#include "platform/Path.h"
#include "platform/View.h"

#include <memory>
#include <vector>

class KBSCode;
class KVOverlayPicker;

// Outlines the codes of the last recognition for a moment. Main thread.
class KVHighlightedBarcode : public korvane::platform::View {
public:
    // Each outline goes this long after it was added.
    static constexpr double kOutlineSeconds = 0.3;

    static std::shared_ptr<KVHighlightedBarcode> create();

    void restoreDefaults();
    // Replaces the outlines by those of the codes, in the picker's coordinates.
    void addCodes(const std::vector<std::shared_ptr<KBSCode>>& codes, KVOverlayPicker* picker);
    void addCode(const KBSCode& code, KVOverlayPicker* picker);
    void removeHighlightedCode(const std::shared_ptr<korvane::platform::Path>& outline);
    void reset();

    const std::vector<std::shared_ptr<korvane::platform::Path>>& outlines() const { return outlines_; }
    const korvane::platform::Color& recognizedColor() const { return recognizedColor_; }
    void setRecognizedColor(const korvane::platform::Color& color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);

    // A corner mark: 20 points along p2→p1, to p2, 20 points along p2→p3.
    static void addBarcodeCorner(korvane::platform::Path& path, korvane::platform::Point p1,
                                 korvane::platform::Point p2, korvane::platform::Point p3);

    void draw(korvane::platform::Canvas& canvas, const korvane::platform::Rect& bounds) override;

protected:
    friend class korvane::platform::View;
    KVHighlightedBarcode() = default;

private:
    std::vector<std::shared_ptr<korvane::platform::Path>> outlines_;
    korvane::platform::Color recognizedColor_;
    double lineWidth_ = 2.0;
};
