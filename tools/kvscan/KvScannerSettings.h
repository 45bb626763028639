#pragma once

#include "korvane/kv_interface.h"

#include <string>

// The scanner settings the scanning tool runs with, made through the scanning interface.
// Each function returns new settings (released with kv_barcode_scanner_settings_release)
// or null with the reason in `error`.

// Every symbology the kit reads, each with every symbol count it allows, searched for in
// the whole picture, each code reported once per picture, for a still picture shown upright.
KvOpaqueBarcodeScannerSettings* kvAllSymbologiesSettings();

// The settings in their JSON form, read from a file.
KvOpaqueBarcodeScannerSettings* kvSettingsFromFile(const std::string& path, std::string& error);

// A still picture is one frame searched whole: the configured scan area is read on every
// frame beside the located codes, not on every other one, so that no picture depends on
// how many frames the pictures before it took.
void kvSearchEveryFrameWhole(KvOpaqueBarcodeScannerSettings* settings);

// Enables exactly the symbologies of a comma-separated list of identifiers (as
// `kvscan -s` prints them), each with every symbol count it allows. False, with the
// settings unchanged, for an identifier the kit does not read.
bool kvEnableOnly(KvOpaqueBarcodeScannerSettings* settings, const std::string& identifiers, std::string& error);
