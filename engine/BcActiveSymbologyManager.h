#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

struct BcSymbologyTraits;

// The registry of per-symbology settings: always one settings object for each of
// the 27 symbologies, keyed by symbology bit. Components that depend on the settings
// register a listener and rebuild their set-up when it is called.
class BcActiveSymbologyManager {
public:
    struct Listener {
        using Callback = std::function<void(const BcActiveSymbologyManager&)>;

        // Each construction takes the next process-wide id, starting at 1, so ids follow
        // the order in which listeners are made; copies keep the id.
        Listener();
        explicit Listener(Callback callback);

        Callback callback;
        uint32_t id;
    };

    using SettingsMap = std::map<uint32_t, KbCountedRef<BcBarcodeSymbologySettings>>;

    // Holds the default settings of every symbology, none enabled.
    BcActiveSymbologyManager();
    // A deep copy of the settings, without listeners, with notifications enabled.
    BcActiveSymbologyManager(const BcActiveSymbologyManager& other);
    BcActiveSymbologyManager& operator=(const BcActiveSymbologyManager&) = delete;
    virtual ~BcActiveSymbologyManager() = default;

    bool isSymbologyEnabled(BcSymbology symbology) const;
    bool isColorInvertedEnabled(BcSymbology symbology) const;
    // The OR of the bits of the enabled symbologies.
    uint32_t getEnabledSymbologies() const;
    bool has1dSymbologyEnabled() const;
    bool has2dSymbologyEnabled() const;
    bool hasScanlineSymbologyEnabled() const;
    bool hasMatrixSymbologyEnabled() const;
    // Micro QR, Data Matrix or Aztec: their smallest symbols span a few dozen pixels.
    bool hasSmallMatrixSymbologyEnabled() const;

    // Setting the value a symbology already has notifies nobody; a value that is
    // not allowed is ignored but still notifies.
    void setSymbologyEnabled(BcSymbology symbology, bool enabled);
    // Notifies on every call for a known symbology, changed or not.
    void setColorInvertedEnabled(BcSymbology symbology, bool enabled);
    // Keeps the given counts that the symbology allows (possibly none); notifies on
    // every call for a known symbology.
    void setActiveSymbolCounts(BcSymbology symbology, const std::vector<uint16_t>& counts);
    // Each notifies once when at least one symbology changed.
    void disableAllSymbologies();
    void enableAllSymbologies();
    void enableStandardSymbologies();

    // Calls the listeners in id order; changes nothing itself.
    void notifyListeners() const;

    // Listeners are registered through constant references: readers hold the
    // registry const. A listener whose id is registered already is not replaced.
    void addListener(const Listener& listener) const;
    void removeListener(uint32_t id) const;

    // Batch changes: switch notifications off, change, switch on, notify once.
    bool notificationsEnabled() const { return notificationsEnabled_; }
    void setNotificationsEnabled(bool enabled) { notificationsEnabled_ = enabled; }

    // Owned by the holder; the registry only keeps and copies it.
    bool extendedBlurrySearch() const { return extendedBlurrySearch_; }
    void setExtendedBlurrySearch(bool extended) { extendedBlurrySearch_ = extended; }

    // Settings objects may be changed in place; such changes notify nobody.
    const SettingsMap& symbologySettings() const { return symbologySettings_; }
    // nullptr for a symbology without an entry.
    BcBarcodeSymbologySettings* findSymbologySettings(BcSymbology symbology) const;

private:
    struct ById {
        using is_transparent = void;
        bool operator()(const Listener& a, const Listener& b) const { return a.id < b.id; }
        bool operator()(const Listener& a, uint32_t id) const { return a.id < id; }
        bool operator()(uint32_t id, const Listener& b) const { return id < b.id; }
    };

    void createDefaultSettings();
    void addDefaultSettings(const BcSymbologyTraits& traits);
    // Sets every symbology's enabled value where allowed; notifies once if any changed.
    void setAllSymbologiesEnabled(bool enabled);

    mutable std::set<Listener, ById> listeners_;
    bool notificationsEnabled_ = true;
    bool extendedBlurrySearch_ = true;
    SettingsMap symbologySettings_;
};
