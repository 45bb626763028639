/*
 * Turns the manager's symbology settings into the ordered list of entries that the 1D reader works
 * through, each joining a detector, a decoder, a checksum, a required number of agreeing readings
 * and a colour-inversion flag. buildSharp1dSymbologyEntries passes one EntryBuilder through the
 * add functions, which query the settings and append entries for what is enabled, and then takes
 * the list out. Only once the list is complete are the add-on links and active symbol counts
 * filled in, because the links are raw pointers into the vector. The settings are read during the
 * build alone, so a later change shows only in a newly built list.
 */
#include "readers/sharp1d/BcSharp1dSymbologyEntry.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcChecksumNone.h"
#include "engine/BcChecksumType.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCodabar.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode11.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode128.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode25.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode39.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode93.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarLimited.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorITF.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorMSIPlessey.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEAN13UPCA.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEAN8.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEANAddOn.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorUPCE.h"
#include "symbologies/checksums/BcChecksumCodabarMod11.h"
#include "symbologies/checksums/BcChecksumCode11.h"
#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/checksums/BcChecksumMod103.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitEAN13Digit.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitUPCEDigit.h"
#include "symbologies/checksums/BcChecksumMod16.h"
#include "symbologies/checksums/BcChecksumMod43.h"
#include "symbologies/checksums/BcChecksumMod47.h"
#include "symbologies/checksums/BcMSIPlesseyChecksum.h"
#include "symbologies/decoders/BcSymbologyDecoderCodabar.h"
#include "symbologies/decoders/BcSymbologyDecoderCode11.h"
#include "symbologies/decoders/BcSymbologyDecoderCode128.h"
#include "symbologies/decoders/BcSymbologyDecoderCode25.h"
#include "symbologies/decoders/BcSymbologyDecoderCode39.h"
#include "symbologies/decoders/BcSymbologyDecoderCode93.h"
#include "symbologies/decoders/BcSymbologyDecoderDataBarLimited.h"
#include "symbologies/decoders/BcSymbologyDecoderITF.h"
#include "symbologies/decoders/BcSymbologyDecoderMSIPlessey.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN13UPCA.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN8.h"
#include "symbologies/decoders/BcSymbologyDecoderEANAddOn.h"
#include "symbologies/decoders/BcSymbologyDecoderUPCE.h"

#include <string_view>
#include <utility>

namespace {

// Gives the add functions short queries on the settings and collects their entries in call order.
// It keeps a reference to the manager, which must outlive it.
class EntryBuilder {
public:
    explicit EntryBuilder(const BcActiveSymbologyManager& manager) : manager_(manager) {}

    bool enabled(BcSymbology symbology) const { return manager_.isSymbologyEnabled(symbology); }
    bool inverted(BcSymbology symbology) const { return manager_.isColorInvertedEnabled(symbology); }
    // A symbology without settings counts as having no checksum enabled. The settings hold the
    // kinds as integers, hence the cast before the lookup.
    bool checksum(BcSymbology symbology, BcChecksumType kind) const {
        const BcBarcodeSymbologySettings* settings = manager_.findSymbologySettings(symbology);
        return settings != nullptr && settings->checksums().values().contains(static_cast<int32_t>(kind));
    }
    // The smallest enabled checksum kind, none when no kind is enabled.
    BcChecksumType smallestChecksum(BcSymbology symbology) const {
        const BcBarcodeSymbologySettings* settings = manager_.findSymbologySettings(symbology);
        // The empty case has to return before begin() is dereferenced below. Taking the first
        // element as the smallest relies on the values being iterated in ascending order.
        if (settings == nullptr || settings->checksums().values().empty())
            return BcChecksumType::none;
        return static_cast<BcChecksumType>(*settings->checksums().values().begin());
    }
    bool extension(BcSymbology symbology, std::string_view name) const {
        const BcBarcodeSymbologySettings* settings = manager_.findSymbologySettings(symbology);
        return settings != nullptr && settings->isExtensionEnabled(name);
    }

    // Takes over the three shared pointers by move. `agreementCount` is how many readings must
    // agree before a code counts: 1 accepts a single reading, 3 asks for three.
    void add(std::shared_ptr<BcISharpSymbologyDetector> detector, std::shared_ptr<BcISymbologyDecoder> decoder,
             std::shared_ptr<BcIChecksum> checksum, int32_t agreementCount, bool colorInverted) {
        BcSharp1dSymbologyEntry entry;
        entry.detector = std::move(detector);
        entry.decoder = std::move(decoder);
        entry.checksum = std::move(checksum);
        entry.agreementCount = agreementCount;
        entry.colorInverted = colorInverted;
        entries_.push_back(std::move(entry));
    }

    // Moves the list out, so call it once, after the last add(). Moving hands over the vector's
    // storage without copying the entries.
    std::vector<BcSharp1dSymbologyEntry> take() { return std::move(entries_); }

private:
    const BcActiveSymbologyManager& manager_;
    std::vector<BcSharp1dSymbologyEntry> entries_;
};

// Sets the quiet zone option while the concrete detector type is still known; add() then receives
// it as the general detector interface.
template <typename Detector, typename... Arguments>
std::shared_ptr<Detector> detectorWithRelaxedQuietZone(bool relaxed, Arguments... arguments) {
    auto detector = std::make_shared<Detector>(arguments...);
    detector->setRelaxedQuietZone(relaxed);
    return detector;
}

// The agreement counts rise through this family: one reading for EAN-13 and UPC-A, two for EAN-8,
// three for UPC-E. Each entry's checksum applies whatever the checksum settings say.
void addEanUpcEntries(EntryBuilder& b) {
    using S = BcSymbology;
    // A UPC-A code is an EAN-13 code with a leading zero, so one entry reads both and exists when
    // either is enabled. The decoder is told which ones are wanted: with UPC-A alone it gets
    // false, true.
    if (b.enabled(S::ean13) || b.enabled(S::upca)) {
        // The two symbologies share one detector, so relaxing the quiet zone for either relaxes it
        // for both. Colour inversion is joined the same way below.
        const bool relaxed = b.extension(S::ean13, kExtensionRelaxedSharpQuietZoneCheck) || b.extension(S::upca, kExtensionRelaxedSharpQuietZoneCheck);
        b.add(detectorWithRelaxedQuietZone<BcSharpSymbologyDetectorEAN13UPCA>(relaxed),
              std::make_shared<BcSymbologyDecoderEAN13UPCA>(b.enabled(S::ean13), b.enabled(S::upca),
                                                            b.extension(S::upca, kExtensionRemoveLeadingZero)),
              std::make_shared<BcChecksumMod10WithImplicitEAN13Digit>(), 1, b.inverted(S::ean13) || b.inverted(S::upca));
    }
    if (b.enabled(S::ean8)) {
        b.add(detectorWithRelaxedQuietZone<BcSharpSymbologyDetectorEAN8>(b.extension(S::ean8, kExtensionRelaxedSharpQuietZoneCheck)),
              std::make_shared<BcSymbologyDecoderEAN8>(), std::make_shared<BcChecksumMod10>(), 2, b.inverted(S::ean8));
    }
    if (b.enabled(S::upce)) {
        b.add(std::make_shared<BcSharpSymbologyDetectorUPCE>(),
              std::make_shared<BcSymbologyDecoderUPCE>(b.extension(S::upce, kExtensionReturnAsUpca),
                                                       b.extension(S::upce, kExtensionRemoveLeadingUpcaZero)),
              std::make_shared<BcChecksumMod10WithImplicitUPCEDigit>(), 3, b.inverted(S::upce));
    }
}

void addCode128Entry(EntryBuilder& b) {
    using S = BcSymbology;
    if (!b.enabled(S::code128))
        return;
    // Three readings must agree here even though the Mod 103 checksum is always applied.
    b.add(detectorWithRelaxedQuietZone<BcSharpSymbologyDetectorCode128>(b.extension(S::code128, kExtensionRelaxedSharpQuietZoneCheck)),
          std::make_shared<BcSymbologyDecoderCode128>(b.extension(S::code128, kExtensionStripLeadingFnc1),
                                                      b.extension(S::code128, kExtensionDebugControlCharacters)),
          std::make_shared<BcChecksumMod103>(), 3, b.inverted(S::code128));
}

// Returns a BcChecksumNone object when the check is off, not a null pointer, so the entry has a
// checksum object either way.
template <typename Checksum>
std::shared_ptr<BcIChecksum> checksumIf(bool enabled) {
    if (enabled)
        return std::make_shared<Checksum>();
    return std::make_shared<BcChecksumNone>();
}

// An entry holds one checksum, so Mod 16 takes precedence: with both kinds enabled Mod 11 is not
// checked, and with neither the result is BcChecksumNone.
std::shared_ptr<BcIChecksum> codabarChecksum(const EntryBuilder& b) {
    if (b.checksum(BcSymbology::codabar, BcChecksumType::mod16))
        return std::make_shared<BcChecksumMod16>();
    return checksumIf<BcChecksumCodabarMod11>(b.checksum(BcSymbology::codabar, BcChecksumType::mod11));
}

void addDiscreteEntries(EntryBuilder& b) {
    using S = BcSymbology;
    using C = BcChecksumType;
    if (b.enabled(S::code39)) {
        auto decoder = std::make_shared<BcSymbologyDecoderCode39>();
        decoder->setFullAscii(b.extension(S::code39, kExtensionFullAscii));
        // The Mod 43 check is optional, but the agreement count stays at two with or without it.
        b.add(detectorWithRelaxedQuietZone<BcSharpSymbologyDetectorCode39>(b.extension(S::code39, kExtensionRelaxedSharpQuietZoneCheck)),
              std::move(decoder), checksumIf<BcChecksumMod43>(b.checksum(S::code39, C::mod43)), 2, b.inverted(S::code39));
    }
    // Code 93 always carries its check characters, so the checksum does not depend on the
    // settings, and one reading is enough.
    if (b.enabled(S::code93))
        b.add(std::make_shared<BcSharpSymbologyDetectorCode93>(), std::make_shared<BcSymbologyDecoderCode93>(),
              std::make_shared<BcChecksumMod47>(), 1, b.inverted(S::code93));
    // Asks for three agreeing readings whichever checksum codabarChecksum() picks, none included.
    if (b.enabled(S::codabar))
        b.add(std::make_shared<BcSharpSymbologyDetectorCodabar>(), std::make_shared<BcSymbologyDecoderCodabar>(),
              codabarChecksum(b), 3, b.inverted(S::codabar));
    // Inversion is fixed to false, so the manager's colour-inverted setting has no effect on this
    // entry.
    if (b.enabled(S::databarLimited))
        b.add(std::make_shared<BcSharpSymbologyDetectorDataBarLimited>(), std::make_shared<BcSymbologyDecoderDataBarLimited>(),
              std::make_shared<BcChecksumNone>(), 1, false);
    if (b.enabled(S::itf))
        b.add(std::make_shared<BcSharpSymbologyDetectorITF>(), std::make_shared<BcSymbologyDecoderITF>(),
              checksumIf<BcChecksumMod10>(b.checksum(S::itf, C::mod10)), 2, b.inverted(S::itf));
    if (b.enabled(S::msiPlessey)) {
        // One Mod 10 digit passes the even stripes of a regular texture read as zeros: two
        // scanlines must agree, as without a check digit three.
        const C kind = b.smallestChecksum(S::msiPlessey);
        // Decoder and checksum are built from the same kind and must stay in step. Only the
        // smallest enabled kind is used, even if several are enabled. A kind other than none and
        // Mod 10 lets a single reading through.
        b.add(std::make_shared<BcSharpSymbologyDetectorMSIPlessey>(),
              std::make_shared<BcSymbologyDecoderMSIPlessey>(static_cast<int32_t>(kind)),
              makeMSIPlesseyChecksum(static_cast<int32_t>(kind)),
              kind == C::none ? 3 : kind == C::mod10 ? 2 : 1, b.inverted(S::msiPlessey));
    }
    if (b.enabled(S::code11)) {
        // C alone is one check digit, which a misread pair of characters passes one time in eleven:
        // two scanlines must agree.
        const bool mod11 = b.checksum(S::code11, C::mod11);
        // Without the checksum nothing but repetition guards against a misread, so the count goes
        // from two to three.
        b.add(std::make_shared<BcSharpSymbologyDetectorCode11>(), std::make_shared<BcSymbologyDecoderCode11>(),
              checksumIf<BcChecksumCode11>(mod11), mod11 ? 2 : 3, b.inverted(S::code11));
    }
    if (b.enabled(S::code25)) {
        const bool mod10 = b.checksum(S::code25, C::mod10);
        // The check digit stands in for one agreeing reading: one is enough with Mod 10, two are
        // needed without it.
        b.add(std::make_shared<BcSharpSymbologyDetectorCode25>(), std::make_shared<BcSymbologyDecoderCode25>(),
              checksumIf<BcChecksumMod10>(mod10), mod10 ? 1 : 2, b.inverted(S::code25));
    }
}

// Both add-on lengths share one entry, whose detector is told which of them to look for. Inversion
// enabled for either length applies to both.
void addAddOnEntry(EntryBuilder& b) {
    using S = BcSymbology;
    const bool two = b.enabled(S::twoDigitAddOn);
    const bool five = b.enabled(S::fiveDigitAddOn);
    if (!two && !five)
        return;
    b.add(std::make_shared<BcSharpSymbologyDetectorEANAddOn>(two, five), std::make_shared<BcSymbologyDecoderEANAddOn>(),
          std::make_shared<BcChecksumNone>(), 3, b.inverted(S::twoDigitAddOn) || b.inverted(S::fiveDigitAddOn));
}

// UPC-A needs no case of its own, since its codes are read by the entry that reports EAN-13.
bool carriesAddOn(BcSymbology symbology) {
    return symbology == BcSymbology::ean13 || symbology == BcSymbology::ean8 || symbology == BcSymbology::upce;
}

} // namespace

std::vector<BcSharp1dSymbologyEntry> buildSharp1dSymbologyEntries(const BcActiveSymbologyManager& manager) {
    EntryBuilder builder(manager);
    // Reading order: a scanline is read with the entries in turn until one yields a code.
    addEanUpcEntries(builder);
    addCode128Entry(builder);
    addDiscreteEntries(builder);
    // Has to remain the last add, because the linking below looks for the add-on entry only at the
    // back of the list.
    addAddOnEntry(builder);
    std::vector<BcSharp1dSymbologyEntry> entries = builder.take();

    // The empty test comes first because back() on an empty vector is undefined. The shared add-on
    // entry reports the two-digit symbology even when only five-digit add-ons are enabled.
    if (!entries.empty() && entries.back().detector->symbology() == BcSymbology::twoDigitAddOn) {
        // Points into the vector's own storage, so no entry may be added, removed or reordered
        // from here on. A copy of the vector would still point at the entries of the one it was
        // copied from.
        BcSharp1dSymbologyEntry* addOn = &entries.back();
        for (BcSharp1dSymbologyEntry& entry : entries)
            if (carriesAddOn(entry.detector->symbology()))
                entry.addOns.push_back(addOn);
    }
    // Changes the entries in place only, which keeps the add-on pointers valid. An entry that
    // reads two symbologies takes the counts of the one its detector reports, so the joint EAN-13
    // and UPC-A entry uses those of EAN-13. Without settings the counts stay as they were created.
    for (BcSharp1dSymbologyEntry& entry : entries) {
        const BcBarcodeSymbologySettings* settings = manager.findSymbologySettings(entry.detector->symbology());
        if (settings != nullptr) {
            const auto& counts = settings->activeSymbolCounts().values();
            entry.activeSymbolCounts = std::set<unsigned short>(counts.begin(), counts.end());
        }
    }
    // Returning the local vector moves it or builds it in place, so the entries keep their
    // addresses and the add-on pointers still hold for the caller.
    return entries;
}
