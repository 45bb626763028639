/*
 * Holds one settings object per symbology in a map keyed by the symbology's bit. Questions about
 * groups, such as whether a matrix code is enabled, are answered by collecting the bits of the
 * enabled entries and testing them against fixed masks. Changes made through the manager's setters
 * are reported to listeners, unless notifications are off; changes made directly on a settings
 * object are not reported from here.
 */
#include "engine/BcActiveSymbologyManager.h"

#include "engine/BcSymbolCountSet.h"
#include "engine/BcSymbologyTraits.h"

#include <atomic>
#include <set>
#include <utility>

namespace {

template <typename Range>
constexpr uint32_t bits(const Range& symbologies) {
    uint32_t mask = 0;
    for (const BcSymbology symbology : symbologies)
        mask |= symbologyBit(symbology);
    return mask;
}

// A braced list cannot be deduced as Range, so it needs this overload. The explicit template
// argument selects the template above instead of calling this function again.
constexpr uint32_t bits(std::initializer_list<BcSymbology> symbologies) {
    return bits<std::initializer_list<BcSymbology>>(symbologies);
}

constexpr uint32_t kAllBits = bits(kAllSymbologies);
constexpr uint32_t kMatrixBits = bits({BcSymbology::qr, BcSymbology::microQr, BcSymbology::dataMatrix,
                                       BcSymbology::aztec, BcSymbology::dotCode, BcSymbology::maxicode});
constexpr uint32_t kSmallMatrixBits = bits({BcSymbology::microQr, BcSymbology::dataMatrix, BcSymbology::aztec});
constexpr uint32_t k2dBits = kMatrixBits | bits({BcSymbology::pdf417, BcSymbology::microPdf417});
// The 1D and scanline masks are what remains of all symbologies, so a new one counts as both until
// it is added to a 2D or matrix mask. PDF417 is in k2dBits and kScanlineBits at once, as it is 2D
// but not a matrix code.
constexpr uint32_t k1dBits = kAllBits & ~k2dBits;
constexpr uint32_t kScanlineBits = kAllBits & ~kMatrixBits;

// Ids start at 1 and are shared by all managers. The atomic counter keeps them distinct when
// listeners are made on several threads.
uint32_t nextListenerId() {
    static std::atomic<uint32_t> counter{0};
    return ++counter;
}

BcBarcodeSymbologySettings::SymbolCounts::Values countSet(const BcSymbolCountRange& range) {
    return makeSymbolCountSet(range.minimum, range.maximum, range.step);
}

BcBarcodeSymbologySettings::Checksums::Values checksumSet(std::span<const BcChecksumType> checksums) {
    // Kept as int32_t because that is the element type of the checksum option.
    BcBarcodeSymbologySettings::Checksums::Values values;
    for (const BcChecksumType checksum : checksums)
        values.insert(static_cast<int32_t>(checksum));
    return values;
}

} // namespace

// Has an id but no callback; notifyListeners passes over it.
BcActiveSymbologyManager::Listener::Listener() : id(nextListenerId()) {}

BcActiveSymbologyManager::Listener::Listener(Callback callback)
    : callback(std::move(callback)), id(nextListenerId()) {}

BcActiveSymbologyManager::BcActiveSymbologyManager() { createDefaultSettings(); }

// Each settings object is copied, so changes to one manager's options do not reach the other.
// Listeners are not carried over: they stay registered with the original only.
BcActiveSymbologyManager::BcActiveSymbologyManager(const BcActiveSymbologyManager& other)
    : extendedBlurrySearch_(other.extendedBlurrySearch_) {
    for (const auto& [bit, settings] : other.symbologySettings_)
        symbologySettings_.emplace(bit, new BcBarcodeSymbologySettings(*settings));
}

void BcActiveSymbologyManager::createDefaultSettings() {
    for (const BcSymbologyTraits& traits : allSymbologyTraits())
        addDefaultSettings(traits);
}

void BcActiveSymbologyManager::addDefaultSettings(const BcSymbologyTraits& traits) {
    const BcSymbologyNames& names = symbologyNames(traits.symbology);
    // The allowed values for colour inversion: only false, or both when the symbology can be read
    // inverted.
    std::set<bool> colorInversion{false};
    if (traits.colorInvertible)
        colorInversion.insert(true);
    BcBarcodeSymbologySettings::Extensions::Values extensions(traits.supportedExtensions.begin(),
                                                              traits.supportedExtensions.end());
    // Each option gets its starting value followed by the values it supports. Symbologies begin
    // disabled, with inversion off and no extension active. Running this again for the same
    // symbology replaces its settings with fresh defaults.
    symbologySettings_.insert_or_assign(
        symbologyBit(traits.symbology),
        new BcBarcodeSymbologySettings(
            traits.symbology, names.identifier, names.displayName, BcSymbologyOption<bool>(false, {false, true}),
            BcSymbologyOption<bool>(false, std::move(colorInversion)),
            {checksumSet(traits.defaultChecksums), checksumSet(traits.supportedChecksums)},
            {countSet(traits.defaultSymbolCounts), countSet(traits.supportedSymbolCounts)},
            {{}, std::move(extensions)}));
}

// The manager keeps ownership of the result. Null means there is no entry for the symbology, which
// the callers here treat as disabled or as nothing to change.
BcBarcodeSymbologySettings* BcActiveSymbologyManager::findSymbologySettings(BcSymbology symbology) const {
    const auto it = symbologySettings_.find(symbologyBit(symbology));
    return it == symbologySettings_.end() ? nullptr : it->second.get();
}

bool BcActiveSymbologyManager::isSymbologyEnabled(BcSymbology symbology) const {
    const BcBarcodeSymbologySettings* settings = findSymbologySettings(symbology);
    return settings && settings->enabled().value();
}

bool BcActiveSymbologyManager::isColorInvertedEnabled(BcSymbology symbology) const {
    const BcBarcodeSymbologySettings* settings = findSymbologySettings(symbology);
    return settings && settings->colorInvertedEnabled().value();
}

// Worked out on each call instead of cached, because options can also be changed through the
// pointer from findSymbologySettings.
uint32_t BcActiveSymbologyManager::getEnabledSymbologies() const {
    uint32_t mask = 0;
    for (const auto& [bit, settings] : symbologySettings_)
        if (settings->enabled().value())
            mask |= bit;
    return mask;
}

bool BcActiveSymbologyManager::has1dSymbologyEnabled() const { return (getEnabledSymbologies() & k1dBits) != 0; }

bool BcActiveSymbologyManager::has2dSymbologyEnabled() const { return (getEnabledSymbologies() & k2dBits) != 0; }

// With only PDF417 enabled this is true while has1dSymbologyEnabled is false.
bool BcActiveSymbologyManager::hasScanlineSymbologyEnabled() const {
    return (getEnabledSymbologies() & kScanlineBits) != 0;
}

bool BcActiveSymbologyManager::hasMatrixSymbologyEnabled() const {
    return (getEnabledSymbologies() & kMatrixBits) != 0;
}

bool BcActiveSymbologyManager::hasSmallMatrixSymbologyEnabled() const {
    return (getEnabledSymbologies() & kSmallMatrixBits) != 0;
}

void BcActiveSymbologyManager::setSymbologyEnabled(BcSymbology symbology, bool enabled) {
    BcBarcodeSymbologySettings* settings = findSymbologySettings(symbology);
    // Setting the value it already has does not notify, unlike the colour inversion and symbol
    // count setters, which notify on each call that finds the symbology.
    if (!settings || settings->enabled().value() == enabled)
        return;
    settings->enabled().set(enabled);
    if (notificationsEnabled_)
        notifyListeners();
}

void BcActiveSymbologyManager::setColorInvertedEnabled(BcSymbology symbology, bool enabled) {
    BcBarcodeSymbologySettings* settings = findSymbologySettings(symbology);
    if (!settings)
        return;
    settings->colorInvertedEnabled().set(enabled);
    if (notificationsEnabled_)
        notifyListeners();
}

void BcActiveSymbologyManager::setActiveSymbolCounts(BcSymbology symbology, const std::vector<uint16_t>& counts) {
    BcBarcodeSymbologySettings* settings = findSymbologySettings(symbology);
    if (!settings)
        return;
    settings->activeSymbolCounts().assign(counts);
    if (notificationsEnabled_)
        notifyListeners();
}

void BcActiveSymbologyManager::setAllSymbologiesEnabled(bool enabled) {
    bool anyChanged = false;
    for (const auto& [bit, settings] : symbologySettings_) {
        // Has to be read before the set below, which would hide the difference.
        anyChanged = anyChanged || settings->enabled().value() != enabled;
        settings->enabled().set(enabled);
    }
    // One notification covers the whole batch, and none is sent if nothing changed.
    if (anyChanged && notificationsEnabled_)
        notifyListeners();
}

void BcActiveSymbologyManager::disableAllSymbologies() { setAllSymbologiesEnabled(false); }

void BcActiveSymbologyManager::enableAllSymbologies() { setAllSymbologiesEnabled(true); }

// Adds to what is enabled and switches nothing off. Each symbology that changes notifies
// separately, so listeners may be called up to nine times.
void BcActiveSymbologyManager::enableStandardSymbologies() {
    for (const BcSymbology symbology :
         {BcSymbology::ean13, BcSymbology::upca, BcSymbology::ean8, BcSymbology::upce, BcSymbology::code39,
          BcSymbology::code128, BcSymbology::itf, BcSymbology::qr, BcSymbology::dataMatrix})
        setSymbologyEnabled(symbology, true);
}

void BcActiveSymbologyManager::notifyListeners() const {
    // Walks by id rather than by iterator so that a callback that adds or removes a
    // listener cannot invalidate the walk. Empty callbacks have nothing to run; they
    // must not cut the listeners after them off.
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        // A copy, because the callback may remove this very listener; its function and id must
        // outlast the entry.
        const Listener listener = *it;
        if (listener.callback)
            listener.callback(*this);
        // Continues at the next higher id. Ids grow, so a listener created and added during a
        // callback is still reached in this walk.
        it = listeners_.upper_bound(listener.id);
    }
}

// Const like removeListener, so that a callback, which receives the manager as const, can register
// and remove listeners.
void BcActiveSymbologyManager::addListener(const Listener& listener) const { listeners_.insert(listener); }

// An id that is not registered is ignored.
void BcActiveSymbologyManager::removeListener(uint32_t id) const {
    if (const auto it = listeners_.find(id); it != listeners_.end())
        listeners_.erase(it);
}
