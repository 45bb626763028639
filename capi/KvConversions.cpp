/*
 * Translates values between the public C interface and the engine, mostly by scanning small
 * constant tables of public and internal pairs. One table serves both directions where both are
 * needed, and each converter supplies the fallback for a value without a row. Preset flags are
 * translated bit by bit instead, context statuses by a range check, and two kinds of plain numbers
 * by array position. Channels alone have no fallback: an unknown one is treated as a caller's
 * error. Nothing here keeps state that changes.
 */
#include "capi/KvConversions.h"

#include "base/KbRequireArgument.h"

#include <array>
#include <utility>

namespace {

// Size has to match the number of rows. Too many rows fail to compile, but too few leave zeroed
// pairs at the end, and those would match a value of 0.
template <typename Public, typename Internal, size_t Size>
using Table = std::array<std::pair<Public, Internal>, Size>;

// Null when the table has no entry for the value.
template <typename Public, typename Internal, size_t Size>
const Internal* findInternal(const Table<Public, Internal, Size>& table, Public value) {
    // The result points into the table itself, so it stays valid only as long as the table does;
    // the tables here are constants that last for the whole program.
    for (const auto& [publicValue, internalValue] : table)
        if (publicValue == value)
            return &internalValue;
    return nullptr;
}

// Compares whole values, not bits, so two flags combined match no single-flag row and yield the
// fallback.
template <typename Public, typename Internal, size_t Size>
Internal toInternal(const Table<Public, Internal, Size>& table, Public value, Internal fallback) {
    const Internal* found = findInternal(table, value);
    return found != nullptr ? *found : fallback;
}

// Searches the second column and stops at the first match, so row order matters wherever two rows
// share an internal value. Public is deduced from both the table and the fallback, and the two
// must agree exactly; that is why callers spell the fallback with its type, as in
// KvSymbology{...}.
template <typename Public, typename Internal, size_t Size>
Public toPublic(const Table<Public, Internal, Size>& table, Internal value, Public fallback) {
    for (const auto& [publicValue, internalValue] : table)
        if (internalValue == value)
            return publicValue;
    return fallback;
}

// Six symbologies have public bits other than their engine bits.
constexpr Table<KvSymbology, BcSymbology, 27> kSymbologies = {{
    {KV_SYMBOLOGY_EAN13, BcSymbology::ean13},
    {KV_SYMBOLOGY_EAN8, BcSymbology::ean8},
    {KV_SYMBOLOGY_UPCA, BcSymbology::upca},
    {KV_SYMBOLOGY_UPCE, BcSymbology::upce},
    {KV_SYMBOLOGY_CODE128, BcSymbology::code128},
    {KV_SYMBOLOGY_CODE39, BcSymbology::code39},
    {KV_SYMBOLOGY_CODE93, BcSymbology::code93},
    {KV_SYMBOLOGY_INTERLEAVED_2_OF_5, BcSymbology::itf},
    {KV_SYMBOLOGY_QR, BcSymbology::qr},
    {KV_SYMBOLOGY_DATA_MATRIX, BcSymbology::dataMatrix},
    {KV_SYMBOLOGY_PDF417, BcSymbology::pdf417},
    {KV_SYMBOLOGY_MSI_PLESSEY, BcSymbology::msiPlessey},
    {KV_SYMBOLOGY_GS1_DATABAR, BcSymbology::databar},
    {KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, BcSymbology::databarExpanded},
    {KV_SYMBOLOGY_CODABAR, BcSymbology::codabar},
    {KV_SYMBOLOGY_AZTEC, BcSymbology::aztec},
    {KV_SYMBOLOGY_TWO_DIGIT_ADD_ON, BcSymbology::twoDigitAddOn},
    {KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON, BcSymbology::fiveDigitAddOn},
    {KV_SYMBOLOGY_MAXICODE, BcSymbology::maxicode},
    {KV_SYMBOLOGY_CODE11, BcSymbology::code11},
    {KV_SYMBOLOGY_GS1_DATABAR_LIMITED, BcSymbology::databarLimited},
    {KV_SYMBOLOGY_CODE25, BcSymbology::code25},
    {KV_SYMBOLOGY_MICRO_PDF417, BcSymbology::microPdf417},
    {KV_SYMBOLOGY_RM4SCC, BcSymbology::rm4scc},
    {KV_SYMBOLOGY_KIX, BcSymbology::kix},
    {KV_SYMBOLOGY_DOTCODE, BcSymbology::dotCode},
    {KV_SYMBOLOGY_MICRO_QR, BcSymbology::microQr},
}};

// Read only from engine to public. Kind 0 means no composite and is distinct from kind 1, unknown,
// which is also the fallback for numbers outside the table.
constexpr Table<KvCompositeFlag, int32_t, 6> kCompositeFlags = {{
    {KV_COMPOSITE_FLAG_NONE, 0},
    {KV_COMPOSITE_FLAG_UNKNOWN, 1},
    {KV_COMPOSITE_FLAG_LINKED, 2},
    {KV_COMPOSITE_FLAG_GS1_TYPE_A, 3},
    {KV_COMPOSITE_FLAG_GS1_TYPE_B, 4},
    {KV_COMPOSITE_FLAG_GS1_TYPE_C, 5},
}};

// Rows are masks to be combined, so this table is walked in full by convertPublicToInternalPreset
// and not searched for one equal value.
constexpr Table<KvPresetFlags, uint32_t, 5> kPresets = {{
    {KV_PRESET_ENABLE_EAN_UPC, BcScannerSettingsPreset::EnableEanUpc},
    {KV_PRESET_ENABLE_CODE39, BcScannerSettingsPreset::EnableCode39},
    {KV_PRESET_ENABLE_CODE128, BcScannerSettingsPreset::EnableCode128},
    {KV_PRESET_HIGH_QUALITY_LOCALIZATION, BcScannerSettingsPreset::HighQualityLocalization},
    {KV_PRESET_PRE_46_DEFAULTS, BcScannerSettingsPreset::Pre46Defaults},
}};

// The first row of a value wins on the way out, so the engine's modes read back as
// the public fixed and auto modes.
constexpr Table<KvCameraFocusMode, BcFocusMode, 5> kFocusModes = {{
    {KV_CAMERA_FOCUS_MODE_UNKNOWN, BcFocusMode::unknown},
    {KV_CAMERA_FOCUS_MODE_FIXED, BcFocusMode::fixed},
    {KV_CAMERA_FOCUS_MODE_AUTO, BcFocusMode::autoFocus},
    {KV_CAMERA_FOCUS_MODE_MANUAL, BcFocusMode::unknown},
    {KV_CAMERA_FOCUS_MODE_CONTINUOUS, BcFocusMode::autoFocus},
}};

constexpr Table<KvCodeLocationConstraint, BcCodeLocationConstraint, 3> kConstraints = {{
    {KV_CODE_LOCATION_RESTRICT, BcCodeLocationConstraint::restrict},
    {KV_CODE_LOCATION_HINT, BcCodeLocationConstraint::hint},
    {KV_CODE_LOCATION_IGNORE, BcCodeLocationConstraint::ignore},
}};

constexpr Table<KvCodeDirection, BcCodeDirection, 7> kDirections = {{
    {KV_CODE_DIRECTION_NONE, BcCodeDirection::none},
    {KV_CODE_DIRECTION_LEFT_TO_RIGHT, BcCodeDirection::leftToRight},
    {KV_CODE_DIRECTION_RIGHT_TO_LEFT, BcCodeDirection::rightToLeft},
    {KV_CODE_DIRECTION_HORIZONTAL, BcCodeDirection::horizontal},
    {KV_CODE_DIRECTION_TOP_TO_BOTTOM, BcCodeDirection::topToBottom},
    {KV_CODE_DIRECTION_BOTTOM_TO_TOP, BcCodeDirection::bottomToTop},
    {KV_CODE_DIRECTION_VERTICAL, BcCodeDirection::vertical},
}};

// The engine's numbers do not follow the row order: portrait is 1, while landscape left is 3. The
// engine's 0 has no row, which lets it serve as the value for unknown.
constexpr Table<KvDeviceOrientation, int32_t, 4> kOrientations = {{
    {KV_DEVICE_ORIENTATION_LANDSCAPE_LEFT, 3},
    {KV_DEVICE_ORIENTATION_LANDSCAPE_RIGHT, 4},
    {KV_DEVICE_ORIENTATION_PORTRAIT, 1},
    {KV_DEVICE_ORIENTATION_PORTRAIT_UPSIDE_DOWN, 2},
}};

// Unknown has no row; both converters produce it as their fallback.
constexpr Table<KvCameraFacingDirection, KbDeviceProperties::Camera, 2> kFacingDirections = {{
    {KV_CAMERA_FACING_DIRECTION_BACK, KbDeviceProperties::BackFacing},
    {KV_CAMERA_FACING_DIRECTION_FRONT, KbDeviceProperties::FrontFacing},
}};

// The annotation number is the index, so the order of entries is the mapping itself. Numbers 3 and
// 4 both give auto focus.
constexpr std::array<KvCameraFocusMode, 5> kAnnotatedFocusModes = {
    KV_CAMERA_FOCUS_MODE_UNKNOWN, KV_CAMERA_FOCUS_MODE_FIXED, KV_CAMERA_FOCUS_MODE_CONTINUOUS,
    KV_CAMERA_FOCUS_MODE_AUTO, KV_CAMERA_FOCUS_MODE_AUTO};

// Upright codes in an image shown turned by a quarter run vertically.
constexpr std::array<KvCodeDirection, 8> kImageOrientationDirections = {
    KV_CODE_DIRECTION_HORIZONTAL, KV_CODE_DIRECTION_HORIZONTAL, KV_CODE_DIRECTION_VERTICAL,
    KV_CODE_DIRECTION_VERTICAL,   KV_CODE_DIRECTION_HORIZONTAL, KV_CODE_DIRECTION_HORIZONTAL,
    KV_CODE_DIRECTION_VERTICAL,   KV_CODE_DIRECTION_VERTICAL};

constexpr Table<KvImageLayout, KbImageType, 9> kImageLayouts = {{
    {KV_IMAGE_LAYOUT_GRAY_8U, KbImageType::Gray8U},
    {KV_IMAGE_LAYOUT_RGB_8U, KbImageType::RGB8U},
    {KV_IMAGE_LAYOUT_RGBA_8U, KbImageType::RGBA8U},
    {KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR, KbImageType::YCbCr420BiPlanar},
    {KV_IMAGE_LAYOUT_YPCRCB_420_BIPLANAR, KbImageType::YCrCb420BiPlanar},
    {KV_IMAGE_LAYOUT_YUYV_422, KbImageType::Yuyv422},
    {KV_IMAGE_LAYOUT_UYVY_422, KbImageType::Uyvy422},
    {KV_IMAGE_LAYOUT_YUV_420_PLANAR, KbImageType::Yuv420Planar},
    {KV_IMAGE_LAYOUT_ARGB_8U, KbImageType::ARGB8U},
}};

// U pairs with Cb and V with Cr. Each row holds a single channel, so a mask such as Y combined
// with U is not found and counts as invalid.
constexpr Table<KvImageChannel, KbImageComponent, 7> kChannels = {{
    {KV_IMAGE_CHANNEL_Y, KbImageComponent::Y},
    {KV_IMAGE_CHANNEL_U, KbImageComponent::Cb},
    {KV_IMAGE_CHANNEL_V, KbImageComponent::Cr},
    {KV_IMAGE_CHANNEL_RED, KbImageComponent::Red},
    {KV_IMAGE_CHANNEL_GREEN, KbImageComponent::Green},
    {KV_IMAGE_CHANNEL_BLUE, KbImageComponent::Blue},
    {KV_IMAGE_CHANNEL_ALPHA, KbImageComponent::Alpha},
}};

// There is no row for the absence of a checksum: the converters express it through their
// fallbacks, none for the engine and 0 for the public side.
constexpr Table<KvChecksum, BcChecksumType, 8> kChecksums = {{
    {KV_CHECKSUM_MOD_10, BcChecksumType::mod10},
    {KV_CHECKSUM_MOD_11, BcChecksumType::mod11},
    {KV_CHECKSUM_MOD_47, BcChecksumType::mod47},
    {KV_CHECKSUM_MOD_103, BcChecksumType::mod103},
    {KV_CHECKSUM_MOD_1010, BcChecksumType::mod1010},
    {KV_CHECKSUM_MOD_1110, BcChecksumType::mod1110},
    {KV_CHECKSUM_MOD_43, BcChecksumType::mod43},
    {KV_CHECKSUM_MOD_16, BcChecksumType::mod16},
}};

} // namespace

// EAN13 combined with EAN8 equals no row and so gives none; a caller with a set of symbologies has
// to convert them one at a time.
BcSymbology convertPublicToInternalSymbology(KvSymbology symbology) {
    return toInternal(kSymbologies, symbology, BcSymbology::none);
}

KvSymbology convertInternalToPublicSymbology(BcSymbology symbology) {
    return toPublic(kSymbologies, symbology, KvSymbology{KV_SYMBOLOGY_UNKNOWN});
}

KvCompositeFlag convertInternalToPublicCompositeFlag(int32_t composite) {
    return toPublic(kCompositeFlags, composite, KvCompositeFlag{KV_COMPOSITE_FLAG_UNKNOWN});
}

uint32_t convertPublicToInternalPreset(KvPresetFlags preset) {
    uint32_t flags = 0;
    // Each known bit is tested on its own, so combinations carry over: EAN/UPC together with Code
    // 39 gives the union of both engine masks. With no known bit set the result stays 0.
    for (const auto& [publicBit, internalBit] : kPresets)
        if (preset & publicBit)
            flags |= internalBit;
    return flags;
}

BcFocusMode convertPublicToInternalFocusMode(KvCameraFocusMode mode) {
    return toInternal(kFocusModes, mode, BcFocusMode::unknown);
}

// Not an exact inverse of the way in. Continuous goes in as autoFocus and reads back as
// KV_CAMERA_FOCUS_MODE_AUTO; manual goes in as unknown and reads back as unknown.
KvCameraFocusMode convertInternalToPublicFocusMode(BcFocusMode mode) {
    return toPublic(kFocusModes, mode, KvCameraFocusMode{KV_CAMERA_FOCUS_MODE_UNKNOWN});
}

BcCodeLocationConstraint convertPublicToInternalCodeLocationConstraint(KvCodeLocationConstraint constraint) {
    return toInternal(kConstraints, constraint, BcCodeLocationConstraint::hint);
}

// The fallbacks differ by direction: an unlisted public value enters as hint and then reads back
// as KV_CODE_LOCATION_HINT. Ignore as a fallback appears only for an engine value without a row.
KvCodeLocationConstraint convertInternalToPublicCodeLocationConstraint(BcCodeLocationConstraint constraint) {
    return toPublic(kConstraints, constraint, KvCodeLocationConstraint{KV_CODE_LOCATION_IGNORE});
}

BcCodeDirection convertPublicToInternalCodeDirectionHint(KvCodeDirection direction) {
    return toInternal(kDirections, direction, BcCodeDirection::none);
}

KvCodeDirection convertInternalToPublicCodeDirectionHint(BcCodeDirection direction) {
    return toPublic(kDirections, direction, KvCodeDirection{KV_CODE_DIRECTION_NONE});
}

// The 0 given for an unlisted orientation has no row either, so converting it back yields
// KV_DEVICE_ORIENTATION_UNKNOWN.
int32_t convertPublicToInternalDeviceOrientation(KvDeviceOrientation orientation) {
    return toInternal(kOrientations, orientation, 0);
}

KvDeviceOrientation convertInternalToPublicDeviceOrientation(int32_t orientation) {
    return toPublic(kOrientations, orientation, KvDeviceOrientation{KV_DEVICE_ORIENTATION_UNKNOWN});
}

KbDeviceProperties::Camera convertPublicToInternalCameraFacingDirection(KvCameraFacingDirection direction) {
    return toInternal(kFacingDirections, direction, KbDeviceProperties::Unknown);
}

KvCameraFacingDirection convertInternalToPublicCameraFacingDirection(KbDeviceProperties::Camera camera) {
    return toPublic(kFacingDirections, camera, KvCameraFacingDirection{KV_CAMERA_FACING_DIRECTION_UNKNOWN});
}

KvContextStatusFlag convertInternalToPublicContextStatus(int32_t status) {
    // Public and engine statuses share their numbers, so a range check replaces the table: 5
    // passes, while -1 and 6 become 0. kv_context_status_flag_get_message indexes its message
    // array with this result, so raising the upper bound requires a message for the new status
    // too.
    return status >= 0 && status <= KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES
               ? static_cast<KvContextStatusFlag>(status)
               : 0;
}

KvCameraFocusMode convertAnnotatedFocusModeToPublic(int32_t mode) {
    // The size is cast to a signed type so that the comparison with mode stays signed; the test
    // for negative values guards the lower end. Mode 4 gives auto, mode 5 unknown.
    return mode >= 0 && mode < static_cast<int32_t>(kAnnotatedFocusModes.size()) ? kAnnotatedFocusModes[mode]
                                                                                 : KV_CAMERA_FOCUS_MODE_UNKNOWN;
}

// Mirroring does not change the axis: 2 and its mirrored counterpart 6 both give vertical, 0 and 4
// both horizontal. 8 lies past the end and gives none.
KvCodeDirection convertImageOrientationToCodeDirectionHint(int32_t orientation) {
    return orientation >= 0 && orientation < static_cast<int32_t>(kImageOrientationDirections.size())
               ? kImageOrientationDirections[orientation]
               : KV_CODE_DIRECTION_NONE;
}

KbImageType convertPublicToInternalImageLayout(KvImageLayout layout) {
    return toInternal(kImageLayouts, layout, KbImageType::None);
}

KvImageLayout convertInternalToPublicImageLayout(KbImageType layout) {
    return toPublic(kImageLayouts, layout, KvImageLayout{KV_IMAGE_LAYOUT_UNKNOWN});
}

KbImageComponent convertPublicToInternalChannel(KvImageChannel channel) {
    const KbImageComponent* found = findInternal(kChannels, channel);
    // The dereference below relies on kbFailArgument not returning. processPlanes also calls this
    // function just for this check and discards the result.
    if (found == nullptr)
        kbFailArgument(__func__, "invalid image channel");
    return *found;
}

// A mask of several checksum bits equals no row and gives none, so bits have to be passed one at a
// time.
BcChecksumType convertPublicToInternalChecksum(KvChecksum checksum) {
    return toInternal(kChecksums, checksum, BcChecksumType::none);
}

KvChecksum convertInternalToPublicChecksum(BcChecksumType checksum) {
    return toPublic(kChecksums, checksum, KvChecksum{0});
}
