/* Keeps an operation near a target number of operations per second: ask
 * kv_rate_limit_try before each operation. A plain record owned by the caller. */
#ifndef KORVANE_KV_RATE_LIMIT_H
#define KORVANE_KV_RATE_LIMIT_H

#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new rate limit whose first try passes; freed with kv_rate_limit_free. A target of
 * 0 lets only the first try after each reset pass; a negative one lets every try pass. */
KvOpaqueRateLimit* kv_rate_limit_new(float operations_per_second);

/* Null does nothing. */
void kv_rate_limit_free(KvOpaqueRateLimit* limit);

/* Changes the target; the next try passes. */
void kv_rate_limit_set_ops_target(KvOpaqueRateLimit* limit, float operations_per_second);

/* The next try passes. */
void kv_rate_limit_reset_statistics(KvOpaqueRateLimit* limit);

/* The smoothed rate of passed tries; +infinity before the first. */
float kv_rate_limit_get_current_ops(const KvOpaqueRateLimit* limit);

/* True when the operation may run now: when the smoothed interval between passed
 * tries, with the time since the last one as its newest sample (weight 0.05), has
 * reached the target interval. A refused try changes nothing. */
bool kv_rate_limit_try(KvOpaqueRateLimit* limit);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_RATE_LIMIT_H */
