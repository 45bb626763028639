#pragma once

#include "korvane/kv_barcode.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_common.h"
#include "korvane/kv_image.h"
#include "korvane/kv_recognition_context.h"
#include "korvane/kv_symbology.h"
#include "korvane/kv_symbology_settings.h"

#include "base/KbDeviceProperties.h"
#include "base/KbImagePlane.h"
#include "base/KbImageType.h"
#include "engine/BcChecksumType.h"
#include "engine/BcScannerSettingsTypes.h"
#include "engine/BcSymbology.h"

#include <cstdint>

// Public values cross into the engine and back only through these tables; the
// engine never sees a public value. Values outside a table map to the default
// named for each direction.

// Exactly one symbology bit converts; 0 stays 0; anything else, combinations
// included, becomes 0.
BcSymbology convertPublicToInternalSymbology(KvSymbology symbology);
KvSymbology convertInternalToPublicSymbology(BcSymbology symbology);

// Engine composite kinds 0..5; anything else is KV_COMPOSITE_FLAG_UNKNOWN.
KvCompositeFlag convertInternalToPublicCompositeFlag(int32_t composite);

// BcScannerSettingsPreset bits; public bits without a meaning are dropped.
uint32_t convertPublicToInternalPreset(KvPresetFlags preset);

// Unknown values: unknown in both directions.
BcFocusMode convertPublicToInternalFocusMode(KvCameraFocusMode mode);
KvCameraFocusMode convertInternalToPublicFocusMode(BcFocusMode mode);

// Unknown values: hint on the way in, ignore on the way out.
BcCodeLocationConstraint convertPublicToInternalCodeLocationConstraint(KvCodeLocationConstraint constraint);
KvCodeLocationConstraint convertInternalToPublicCodeLocationConstraint(BcCodeLocationConstraint constraint);

// Unknown values: none in both directions.
BcCodeDirection convertPublicToInternalCodeDirectionHint(KvCodeDirection direction);
KvCodeDirection convertInternalToPublicCodeDirectionHint(BcCodeDirection direction);

// Engine orientations 1..4; unknown values: 0 in both directions.
int32_t convertPublicToInternalDeviceOrientation(KvDeviceOrientation orientation);
KvDeviceOrientation convertInternalToPublicDeviceOrientation(int32_t orientation);

// Unknown values: unknown in both directions.
KbDeviceProperties::Camera convertPublicToInternalCameraFacingDirection(KvCameraFacingDirection direction);
KvCameraFacingDirection convertInternalToPublicCameraFacingDirection(KbDeviceProperties::Camera camera);

// Engine frame results 0..5 pass unchanged; anything else is 0, the unknown status.
KvContextStatusFlag convertInternalToPublicContextStatus(int32_t status);

// The focus mode of an annotated test image (0..4); anything else is unknown.
KvCameraFocusMode convertAnnotatedFocusModeToPublic(int32_t mode);

// A platform image orientation (up, down, left, right, then the same mirrored: 0..7)
// gives the reading direction of codes upright in it; anything else is none.
KvCodeDirection convertImageOrientationToCodeDirectionHint(int32_t orientation);

// The engine layouts of frames; engine kinds no caller describes give unknown.
KbImageType convertPublicToInternalImageLayout(KvImageLayout layout);
KvImageLayout convertInternalToPublicImageLayout(KbImageType layout);

// A channel bit of a frame's plane; any other value is a caller's error: the process
// aborts after naming it.
KbImageComponent convertPublicToInternalChannel(KvImageChannel channel);

// One checksum kind and its public bit; none for a bit or kind outside the table.
BcChecksumType convertPublicToInternalChecksum(KvChecksum checksum);
KvChecksum convertInternalToPublicChecksum(BcChecksumType checksum);
