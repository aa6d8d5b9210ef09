/*
 * Hands tests the engine's allocation count without exposing an engine header.
 */
#include "support/AllocationCounter.h"

#include "engine/core/AllocationCount.h"

namespace testsupport {
uint64_t AllocationCount() { return engine::AllocationCount(); }
}  // namespace testsupport
