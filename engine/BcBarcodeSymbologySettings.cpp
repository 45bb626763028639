/*
 * Stores the options of one symbology and edits its extensions by name. Construction only moves
 * the given parts into place, so their consistency is up to whoever builds them; the default form
 * takes its names from the entry for no symbology.
 */
#include "engine/BcBarcodeSymbologySettings.h"

#include <utility>

BcBarcodeSymbologySettings::BcBarcodeSymbologySettings()
    : identifier_(symbologyNames(BcSymbology::none).identifier),
      displayName_(symbologyNames(BcSymbology::none).displayName) {}

BcBarcodeSymbologySettings::BcBarcodeSymbologySettings(BcSymbology symbology, std::string identifier,
                                                       std::string displayName, BcSymbologyOption<bool> enabled,
                                                       BcSymbologyOption<bool> colorInvertedEnabled,
                                                       Checksums checksums, SymbolCounts activeSymbolCounts,
                                                       Extensions extensions)
    : symbology_(symbology), identifier_(std::move(identifier)), displayName_(std::move(displayName)),
      enabled_(std::move(enabled)), colorInvertedEnabled_(std::move(colorInvertedEnabled)),
      checksums_(std::move(checksums)), activeSymbolCounts_(std::move(activeSymbolCounts)),
      extensions_(std::move(extensions)) {}

bool BcBarcodeSymbologySettings::isExtensionEnabled(std::string_view name) const {
    return extensions_.values().contains(name);
}

void BcBarcodeSymbologySettings::setExtensionEnabled(std::string_view name, bool enabled) {
    // Edits a copy of the selection and hands it back whole, so the option set itself applies its
    // rule on allowed values. An unknown name may therefore enter the copy without ending up
    // enabled.
    Extensions::Values selected = extensions_.values();
    if (enabled)
        selected.emplace(name);
    else if (const auto it = selected.find(name); it != selected.end())
        selected.erase(it);
    extensions_.assign(selected);
}
