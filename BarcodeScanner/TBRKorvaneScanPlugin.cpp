/*
 * Keeps one barcode picker for the host and passes the text of recognized codes to the host's
 * handler. scan() stores the handler and starts the picker, stop() clears it and stops the picker,
 * and barcodePickerDidScan() fetches it for each code. The mutex guards the handler and the picker
 * pointer; the handler is copied out and called unlocked, so it may itself call stop().
 */
#include "BarcodeScanner/TBRKorvaneScanPlugin.h"

#include "BarcodeScanner/KBSScanSession.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "korvane/kv_symbology.h"

const double KorvaneScanPluginVersionNumber = 3.0;
const char KorvaneScanPluginVersionString[] =
    "@(#)PROGRAM:KorvaneScanPlugin  PROJECT:KorvaneScanPlugin-3\n";

std::shared_ptr<TBRKorvaneScanPlugin> TBRKorvaneScanPlugin::create() {
    return std::shared_ptr<TBRKorvaneScanPlugin>(new TBRKorvaneScanPlugin);
}

std::shared_ptr<KBSScanSettings> TBRKorvaneScanPlugin::pickerSettings() {
    auto settings = KBSScanSettings::defaultSettings();
    settings->cameraFacingPreference = KBSCameraFacingDirectionBack;
    settings->setSymbologyEnabled(KV_SYMBOLOGY_QR, true);
    settings->setSymbologyEnabled(KV_SYMBOLOGY_CODE128, true);
    std::set<long> counts;
    // Gives 43 counts: the 44 from 7 to 50, less 21.
    for (long count = 7; count <= 50; ++count)
        if (count != 21)
            counts.insert(count);
    settings->settingsForSymbology(KV_SYMBOLOGY_CODE128)->setActiveSymbolCounts(counts);
    return settings;
}

std::shared_ptr<KBSBarcodePicker> TBRKorvaneScanPlugin::picker() {
    // Held while the picker is made, so that two first callers can't make two.
    std::lock_guard lock(mutex_);
    if (!picker_) {
        picker_ = KBSBarcodePicker::create(pickerSettings());
        // A weak reference, so the picker doesn't own the plug-in that owns it. It needs the
        // plug-in to be held by a shared_ptr, which create() ensures.
        picker_->setScanDelegate(weak_from_this());
        picker_->switchTorchOn(false);
    }
    return picker_;
}

void TBRKorvaneScanPlugin::setPicker(std::shared_ptr<KBSBarcodePicker> picker) {
    std::lock_guard lock(mutex_);
    picker_ = std::move(picker);
}

TBRKorvaneScanPlugin::ResultHandler TBRKorvaneScanPlugin::resultHandler() const {
    std::lock_guard lock(mutex_);
    return resultHandler_;
}

void TBRKorvaneScanPlugin::setResultHandler(ResultHandler handler) {
    std::lock_guard lock(mutex_);
    resultHandler_ = std::move(handler);
}

void TBRKorvaneScanPlugin::scan(ResultHandler handler) {
    // Stored before scanning starts, so the first code already finds its handler.
    setResultHandler(std::move(handler));
    picker()->startScanning();
}

void TBRKorvaneScanPlugin::stop() {
    // Cleared before the picker stops, so codes that arrive while it is stopping find no handler.
    setResultHandler(nullptr);
    picker()->stopScanning();
}

void TBRKorvaneScanPlugin::barcodePickerDidScan(KBSBarcodePicker&, KBSScanSession& session) {
    // Every code new in this frame, in order: a frame may bring several.
    for (const auto& code : session.newlyRecognizedCodes()) {
        const auto data = code->data();
        // A code without text is skipped, so the handler doesn't get a null text from here.
        if (!data)
            continue;
        // Read for each code, so that a stop takes effect between them.
        if (const ResultHandler handler = resultHandler())
            handler(&*data, nullptr);
    }
}
