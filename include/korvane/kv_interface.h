/* The whole scanning interface. */
#ifndef KORVANE_KV_INTERFACE_H
#define KORVANE_KV_INTERFACE_H

#include "korvane/kv_barcode.h"
#include "korvane/kv_barcode_encoder.h"
#include "korvane/kv_barcode_scanner.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_camera.h"
#include "korvane/kv_common.h"
#include "korvane/kv_focus_state_machine.h"
#include "korvane/kv_image.h"
#include "korvane/kv_object_tracker.h"
#include "korvane/kv_rate_limit.h"
#include "korvane/kv_recognition_context.h"
#include "korvane/kv_symbology.h"
#include "korvane/kv_symbology_description.h"
#include "korvane/kv_symbology_settings.h"

#endif /* KORVANE_KV_INTERFACE_H */
