#pragma once

#include "readers/multiline/gs1/GeneralAppIdDecoder.h"
#include "readers/multiline/gs1/Gs1Bits.h"

#include <memory>
#include <string>

namespace zxing::oned::rss::expanded::decoders {

// Turns the information bits of a DataBar Expanded symbol or a composite component
// into its GS1 element string; the encodation method in the first bits chooses the
// subclass. Every failure is an exception, and the caller reads a symbol without data.
class AbstractExpandedDecoder {
public:
    explicit AbstractExpandedDecoder(std::shared_ptr<const Gs1Bits> information)
        : information_(information), generalDecoder_(std::move(information)) {}
    virtual ~AbstractExpandedDecoder() = default;

    // DataBar Expanded: bit 0 is the linkage flag, the method follows from bit 1.
    static std::unique_ptr<AbstractExpandedDecoder> createDecoder(std::shared_ptr<const Gs1Bits> information);
    // Composite component: the method starts at bit 0.
    static std::unique_ptr<AbstractExpandedDecoder> createCompositeDecoder(std::shared_ptr<const Gs1Bits> information);

    virtual std::string parseInformation() = 0;

    const Gs1Bits& getInformation() const { return *information_; }
    GeneralAppIdDecoder& getGeneralDecoder() { return generalDecoder_; }

protected:
    int bits(int position, int count) const { return generalDecoder_.extractNumberValueFromBitArray(position, count); }

private:
    std::shared_ptr<const Gs1Bits> information_;
    GeneralAppIdDecoder generalDecoder_;
};

// Nothing but general-purpose data after a header of `headerSize` bits.
class AnyAIDecoder : public AbstractExpandedDecoder {
public:
    AnyAIDecoder(std::shared_ptr<const Gs1Bits> information, int headerSize)
        : AbstractExpandedDecoder(std::move(information)), headerSize_(headerSize) {}

    std::string parseInformation() override;

private:
    int headerSize_;
};

} // namespace zxing::oned::rss::expanded::decoders
