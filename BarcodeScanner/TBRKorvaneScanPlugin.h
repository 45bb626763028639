#pragma once

#include "BarcodeScanner/KBSBarcodePicker.h"
#include "platform/HostWindow.h"

#include <memory>
#include <mutex>

// The plug-in's version, as a number and as the platform's what-string.
extern const double KorvaneScanPluginVersionNumber;
extern const char KorvaneScanPluginVersionString[];

// What the host's shop framework uses of the kit: a picker for QR Code and Code 128 on
// the back camera, whose recognized codes go to the host's result block as text, one
// call per newly recognized code, on the recognition queue. Scanning goes on until the
// host stops it.
class TBRKorvaneScanPlugin : public korvane::platform::ScanCodePlugin,
                             public KBSScanDelegate,
                             public std::enable_shared_from_this<TBRKorvaneScanPlugin> {
public:
    static std::shared_ptr<TBRKorvaneScanPlugin> create();

    // The picker, made on first use (main thread).
    std::shared_ptr<korvane::platform::ViewController> viewController() override { return picker(); }
    void scan(ResultHandler handler) override;
    // Later codes of frames already in the engine are dropped.
    void stop() override;

    std::shared_ptr<KBSBarcodePicker> picker();
    void setPicker(std::shared_ptr<KBSBarcodePicker> picker);
    ResultHandler resultHandler() const;
    void setResultHandler(ResultHandler handler);

    void barcodePickerDidScan(KBSBarcodePicker& picker, KBSScanSession& session) override;

    // Back camera, QR Code and Code 128 on besides the defaults, Code 128 of 7 to 20 and
    // 22 to 50 symbols.
    static std::shared_ptr<KBSScanSettings> pickerSettings();

private:
    TBRKorvaneScanPlugin() = default;

    // The host sets the block on its thread while the recognition queue reads it.
    mutable std::mutex mutex_;
    ResultHandler resultHandler_;
    std::shared_ptr<KBSBarcodePicker> picker_;
};
