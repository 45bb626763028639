#pragma once

#include "korvane/kv_common.h"
#include "korvane/kv_object_tracker.h"

// The opaque handles of the kv_ interface are the engine objects themselves. Each
// handle type is bound to its object type here; a family that adds a handle adds
// its binding. A barcode is the recognition result the session reports.

class BcBarcodeScanner;
class BcBarcodeScannerSession;
class BcBarcodeScannerSettings;
class BcRecognitionContext;
class BcRecognitionResult;
class BcBarcodeSymbologySettings;
class KbICamera;
class KbIObjectTracker;
class KbITrackable;
class KbImageDescription;
class KvBarcodeArrayImpl;
class KvFocusStateMachineImpl;
class KvImageInternal;
class KvInternalEncoder;
class KvRateLimit;
class KvStringArrayImpl;

template <typename Handle>
struct KvObjectBehind;

template <>
struct KvObjectBehind<KvOpaqueRecognitionContext> { using Type = BcRecognitionContext; };
template <>
struct KvObjectBehind<KvOpaqueBarcodeScanner> { using Type = BcBarcodeScanner; };
template <>
struct KvObjectBehind<KvOpaqueBarcodeScannerSession> { using Type = BcBarcodeScannerSession; };
template <>
struct KvObjectBehind<KvOpaqueBarcodeEncoder> { using Type = KvInternalEncoder; };
template <>
struct KvObjectBehind<KvOpaqueBarcode> { using Type = BcRecognitionResult; };
template <>
struct KvObjectBehind<KvOpaqueBarcodeArray> { using Type = KvBarcodeArrayImpl; };
template <>
struct KvObjectBehind<KvOpaqueBarcodeScannerSettings> { using Type = BcBarcodeScannerSettings; };
template <>
struct KvObjectBehind<KvOpaqueSymbologySettings> { using Type = BcBarcodeSymbologySettings; };
template <>
struct KvObjectBehind<KvOpaqueCamera> { using Type = KbICamera; };
template <>
struct KvObjectBehind<KvOpaqueImageDescription> { using Type = KbImageDescription; };
template <>
struct KvObjectBehind<KvOpaqueFocusStateMachine> { using Type = KvFocusStateMachineImpl; };
template <>
struct KvObjectBehind<KvOpaqueImage> { using Type = KvImageInternal; };
template <>
struct KvObjectBehind<KvOpaqueRateLimit> { using Type = KvRateLimit; };
template <>
struct KvObjectBehind<KvOpaqueObjectTracker> { using Type = KbIObjectTracker; };
// The engine's results are the trackables, so a tracked object is also a barcode handle.
template <>
struct KvObjectBehind<KvOpaqueTrackedObject> { using Type = KbITrackable; };
template <>
struct KvObjectBehind<KvOpaqueStringArray> { using Type = KvStringArrayImpl; };

// The object behind a constant handle is constant.
template <typename Handle>
struct KvObjectBehind<const Handle> { using Type = const typename KvObjectBehind<Handle>::Type; };

template <typename Handle>
using KvObjectOf = typename KvObjectBehind<Handle>::Type;

template <typename Handle>
KvObjectOf<Handle>* kvObject(Handle* handle) {
    return reinterpret_cast<KvObjectOf<Handle>*>(handle);
}

// The handle of an object; the handle type is named: kvHandle<KvOpaqueCamera>(camera).
template <typename Handle>
Handle* kvHandle(KvObjectOf<Handle>* object) {
    return reinterpret_cast<Handle*>(object);
}
