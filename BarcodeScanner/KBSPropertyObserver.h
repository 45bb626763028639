#pragma once

#include <string>

class KBSBarcodePicker;

// "torchOn": the torch of the picker's camera (1 on, 2 off, 0 no torch).
inline constexpr const char* KBSTorchOnPropertyName = "torchOn";

// Hears of changes of the picker's camera properties, on the thread that reported the
// change; an observer moves its work to the queue it needs.
class KBSPropertyObserver {
public:
    virtual ~KBSPropertyObserver() = default;
    virtual void barcodePickerPropertyChanged(KBSBarcodePicker* picker, const std::string& property,
                                              double value) = 0;
};
