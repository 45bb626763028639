/*
 * Puts KvRateLimit behind a C handle with a single owner. It has no reference count, so one
 * kv_rate_limit_free ends it and no call may use the handle afterwards.
 */
#include "korvane/kv_rate_limit.h"

#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "capi/KvRateLimit.h"

#include <new>

namespace {

KvRateLimit* checked(KvOpaqueRateLimit* limit, const char* function) {
    kbRequireArgument(limit, function, "limit");
    return kvObject(limit);
}

} // namespace

extern "C" {

KvOpaqueRateLimit* kv_rate_limit_new(float operations_per_second) {
    // The nothrow form yields nullptr when memory runs out, and the caller receives that as a null
    // handle.
    return kvHandle<KvOpaqueRateLimit>(new (std::nothrow) KvRateLimit(operations_per_second));
}

// Deleting null does nothing, so a null handle is accepted here.
void kv_rate_limit_free(KvOpaqueRateLimit* limit) { delete kvObject(limit); }

void kv_rate_limit_set_ops_target(KvOpaqueRateLimit* limit, float operations_per_second) {
    checked(limit, __func__)->setOperationsTarget(operations_per_second);
}

void kv_rate_limit_reset_statistics(KvOpaqueRateLimit* limit) { checked(limit, __func__)->resetStatistics(); }

float kv_rate_limit_get_current_ops(const KvOpaqueRateLimit* limit) {
    kbRequireArgument(limit, __func__, "limit");
    return kvObject(limit)->currentOperationsPerSecond();
}

bool kv_rate_limit_try(KvOpaqueRateLimit* limit) { return checked(limit, __func__)->tryOperation(); }

} // extern "C"
