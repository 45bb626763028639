#pragma once

#include "BarcodeScanner/KBSPropertyObserver.h"
#include "BarcodeScanner/KBSTrackingViewController.h"
#include "BarcodeScanner/KVBannerView.h"
#include "BarcodeScanner/KVCameraSwitchButton.h"
#include "BarcodeScanner/KVHighlightedBarcode.h"
#include "BarcodeScanner/KVOverlaySounds.h"
#include "BarcodeScanner/KVToolbar.h"
#include "BarcodeScanner/KVTorchButton.h"
#include "BarcodeScanner/KVViewFinderBase.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/LayoutConstraint.h"
#include "platform/MainRunLoop.h"
#include "platform/ViewController.h"

#include <json/value.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KBSCode;
class KBSOverlayController;
class KVOverlayPicker;

// What the overlay draws over the preview.
enum KBSGuiStyle : int {
    // A rounded viewfinder; recognized codes are outlined and hide it for a second.
    KBSGuiStyleDefault = 0,
    // A laser line.
    KBSGuiStyleLaser = 1,
    // No indicator and no outlines.
    KBSGuiStyleNone = 2,
    // The multi-code tracking view.
    KBSGuiStylePolytrace = 3,
    // Outlines of recognized codes only.
    KBSGuiStyleLocationsOnly = 4,
};

// The states of the tracking view's colours.
enum KBSPolytraceState : int { KBSPolytraceLocalized = 0, KBSPolytraceRecognized = 1, KBSPolytraceRejected = 2 };

// Hears the toolbar's cancel button; the status is always null.
class KBSOverlayControllerDidCancelDelegate {
public:
    virtual ~KBSOverlayControllerDidCancelDelegate() = default;
    virtual void overlayControllerDidCancel(KBSOverlayController& overlay, const Json::Value& status) = 0;
};

// The view controller over the picker's camera preview: the viewfinder in one of the GUI
// styles, outlines of recognized codes, the tracking view, the torch and camera-switch
// buttons, the cancel toolbar, a timed banner and the error text; taps become focus
// requests, scans beep and vibrate. Main queue, except beep() (recognition queue),
// trackingViewController() (any thread) and the property observation (any thread).
class KBSOverlayController : public korvane::platform::ViewController,
                             public KVToolbarDelegate,
                             public KBSTrackingViewControllerDelegate,
                             public KBSPropertyObserver {
public:
    static constexpr double kViewfinderHideSeconds = 1.0;
    static constexpr double kResetUISeconds = 0.05;
    static constexpr double kBannerFadeSeconds = 0.3;
    static korvane::platform::Size defaultViewfinderPortraitSize() { return {double(0.9f), double(0.4f)}; }
    static korvane::platform::Size defaultViewfinderLandscapeSize() { return {double(0.6f), double(0.4f)}; }

    static std::shared_ptr<KBSOverlayController> create();

    // Life cycle.
    void viewDidLoad() override;
    void setupViews();
    // Sounds, viewfinder sizes and settings, controls and texts to their defaults; the GUI
    // style, colours, tracking mode, player choice and loaded sounds stay.
    void restoreDefaults();

    // The picker.
    void setPicker(const std::weak_ptr<KVOverlayPicker>& picker);
    std::shared_ptr<KVOverlayPicker> picker() const { return picker_.lock(); }
    // "torchOn" sets the torch button's mode on the main queue.
    void barcodePickerPropertyChanged(KBSBarcodePicker* picker, const std::string& property, double value) override;
    // A single one-finger tap while scanning asks the picker to focus there.
    void touchesBegan(const std::vector<korvane::platform::Touch>& touches) override;
    void didRecognizeCodes(const std::vector<std::shared_ptr<KBSCode>>& codes);
    void removeHighlightedBarcodes();
    // Shows and redraws the viewfinder, then blocks the calling thread for 0.05 s.
    void resetUI();
    void resetUIAfterAppWasInBackground();
    void layoutWasUpdated();
    const std::shared_ptr<KVHighlightedBarcode>& highlightedBarcode();
    const std::shared_ptr<KVViewFinderBase>& viewFinder();

    // GUI style and tracking.
    int guiStyle() const { return guiStyle_; }
    void setGuiStyle(int style);
    // NO selects style 2; YES returns from style 2 to style 0 only.
    void drawViewfinder(bool draw);
    bool isPolytraceEnabled() const { return sounds_.isPolytraceEnabled(); }
    void setPolytraceEnabled(bool enabled);
    // State 0 located, 1 recognized, 2 rejected; a tracking view already made keeps its colours.
    void setPolytraceHighlightingColor(const korvane::platform::Color& color, int state);
    const korvane::platform::Color& localizedColor() const { return localizedColor_; }
    const korvane::platform::Color& recognizedColor() const { return recognizedColor_; }
    const korvane::platform::Color& rejectedColor() const { return rejectedColor_; }
    bool disableTrackingAnimations() const { return disableTrackingAnimations_; }
    void setDisableTrackingAnimations(bool disable);
    void didRecognizeNewIdentifier() override;
    // The tracking view of style 3, or null; safe from the recognition queue.
    std::shared_ptr<KBSTrackingViewController> trackingViewController() const;

    // The viewfinder; relative values are fractions of the overlay's width and height.
    void setViewfinderColor(float red, float green, float blue);
    void setViewfinderDecodedColor(float red, float green, float blue);
    // Moves both rectangles' centres, keeping their sizes (the picker's scanning hot spot).
    void setViewfinderCenter(korvane::platform::Point center);
    void setViewfinderSize(float width, float height, float landscapeWidth, float landscapeHeight);
    void setViewfinderSizeHeightFirst(float height, float width, float landscapeHeight, float landscapeWidth);
    void setViewfinderPortraitSize(float width, float height);
    void setViewfinderLandscapeSize(float width, float height);
    void setViewfinderCornerRadius(int radius);
    void setViewfinderLineWidth(int width);
    void setViewfinderDecodedLineWidth(int width);
    // Accepted for compatibility; there is no text recognition.
    void setTextRecognitionSwitchVisible(bool) {}
    korvane::platform::Size viewfinderPortraitSize() const { return viewfinderPortraitSize_; }
    korvane::platform::Size viewfinderLandscapeSize() const { return viewfinderLandscapeSize_; }

    // Sounds and vibration.
    // Recognition queue: vibration and scan sound for newly recognized codes.
    void beep() { sounds_.beep(); }
    void trackingBeep() { sounds_.trackingBeep(); }
    bool setScanSoundResource(const std::string& name, const std::string& type);
    void setBeepUsingAVAudioPlayer(bool use) { sounds_.setBeepUsingAudioPlayer(use); }
    void setBeepEnabled(bool enabled) { sounds_.setBeepEnabled(enabled); }
    void setVibrateEnabled(bool enabled) { sounds_.setVibrateEnabled(enabled); }
    const KVOverlaySounds& sounds() const { return sounds_; }

    // The torch button (top left).
    const std::shared_ptr<KVTorchButton>& torchButton();
    void torchButtonClick();
    void setTorchEnabled(bool enabled);
    bool desiredTorchHiddenState() const { return desiredTorchHiddenState_; }
    // False, changing nothing, unless both images are given.
    bool setTorchOnImage(std::shared_ptr<korvane::platform::Image> image,
                         std::shared_ptr<korvane::platform::Image> pressed);
    bool setTorchOffImage(std::shared_ptr<korvane::platform::Image> image,
                          std::shared_ptr<korvane::platform::Image> pressed);
    // The application's bundle first, then the kit's; false unless both load.
    bool setTorchOnImageResource(const std::string& name, const std::string& pressedName, const std::string& type);
    bool setTorchOffImageResource(const std::string& name, const std::string& pressedName, const std::string& type);
    void setTorchButtonMargins(float leftMargin, float topMargin, float width, float height);
    void setTorchOffButtonAccessibility(std::string label, std::string hint);
    void setTorchOnButtonAccessibility(std::string label, std::string hint);
    void adjustTorchButtonConstraints();

    // The camera-switch button (top right).
    const std::shared_ptr<KVCameraSwitchButton>& cameraSwitchButton();
    void cameraSwitchButtonClick();
    void setCameraSwitchVisibility(long visibility);
    bool setCameraSwitchImage(std::shared_ptr<korvane::platform::Image> image,
                              std::shared_ptr<korvane::platform::Image> pressed);
    bool setCameraSwitchImageResource(const std::string& name, const std::string& pressedName,
                                      const std::string& type);
    void setCameraSwitchButtonMargins(float rightMargin, float topMargin, float width, float height);
    void setCameraSwitchButtonBackAccessibility(std::string label, std::string hint);
    void setCameraSwitchButtonFrontAccessibility(std::string label, std::string hint);
    void adjustCameraSwitchButtonConstraints();

    // The cancel toolbar (bottom); shown and hidden on the main thread, waiting for it.
    void showToolBar(bool show);
    const std::shared_ptr<KVToolbar>& toolBar() const { return toolBar_; }
    // Lost while there is no toolbar.
    void setToolBarButtonCaption(std::string caption);
    void setCancelDelegate(std::weak_ptr<KBSOverlayControllerDidCancelDelegate> delegate) {
        cancelDelegate_ = std::move(delegate);
    }
    void toolbarButtonWasPressed() override;

    // A banner above the bottom for the timeout, then faded out; none while one is shown.
    void showBannerWithMessage(const std::string& message, double timeoutSeconds);
    void hideBanner();
    const std::shared_ptr<KVBannerView>& bannerView() const { return bannerView_; }

    // The full-screen error text, queued on the main queue; the first message stays until
    // the error is cleared.
    void showError(bool show, const std::string& message);
    void showCameraAuthInfo(bool show);
    void setMissingCameraPermissionInfoText(std::string text) { cameraAuthInfoText_ = std::move(text); }
    const std::string& cameraAuthInfoText() const { return cameraAuthInfoText_; }
    const std::shared_ptr<korvane::platform::Label>& recognitionErrorLabel() const { return recognitionErrorLabel_; }

protected:
    KBSOverlayController();

private:
    // The camera-permission text after creation and after restoreDefaults().
    static const std::string& kInitialCameraAuthInfoText;
    static const std::string& kRestoredCameraAuthInfoText;

    std::weak_ptr<KBSOverlayController> weakSelf();
    void createToolbar();
    void createErrorUIWithMessage(const std::string& message);
    void showViewFinder();
    void takeDownTrackingViewController();
    std::shared_ptr<KBSTrackingViewController> makeTrackingViewController();
    // Places a button of the top corners: leading edge for the torch, trailing for the switch.
    void placeCornerButton(const std::shared_ptr<KVOverlayButton>& button, bool leading,
                           std::shared_ptr<korvane::platform::LayoutConstraint>& horizontal,
                           std::shared_ptr<korvane::platform::LayoutConstraint>& top);

    KVOverlaySounds sounds_;
    bool desiredTorchHiddenState_ = true;
    bool disableTrackingAnimations_ = false;
    std::shared_ptr<KVToolbar> toolBar_;
    std::weak_ptr<KBSOverlayControllerDidCancelDelegate> cancelDelegate_;
    int guiStyle_ = KBSGuiStyleDefault;
    std::string cameraAuthInfoText_;
    std::shared_ptr<korvane::platform::Label> recognitionErrorLabel_;
    std::shared_ptr<KVHighlightedBarcode> highlightedBarcode_;
    std::shared_ptr<korvane::platform::MainTimer> viewFinderResetTimer_;
    korvane::platform::Color localizedColor_;
    korvane::platform::Color recognizedColor_;
    korvane::platform::Color rejectedColor_;
    std::shared_ptr<korvane::platform::MainTimer> bannerTimer_;
    std::shared_ptr<KVBannerView> bannerView_;
    std::shared_ptr<KVViewFinderBase> viewFinder_;
    std::weak_ptr<KVOverlayPicker> picker_;
    std::shared_ptr<KVTorchButton> torchButton_;
    std::shared_ptr<korvane::platform::LayoutConstraint> torchButtonLeadingConstraint_;
    std::shared_ptr<korvane::platform::LayoutConstraint> torchButtonTopConstraint_;
    std::shared_ptr<KVCameraSwitchButton> cameraSwitchButton_;
    std::shared_ptr<korvane::platform::LayoutConstraint> cameraSwitchButtonTrailingConstraint_;
    std::shared_ptr<korvane::platform::LayoutConstraint> cameraSwitchButtonTopConstraint_;
    // Written on the main queue, read by the picker on the recognition queue.
    mutable std::mutex trackingMutex_;
    std::shared_ptr<KBSTrackingViewController> trackingViewController_;
    korvane::platform::Size viewfinderPortraitSize_;
    korvane::platform::Size viewfinderLandscapeSize_;
};
