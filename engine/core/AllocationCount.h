#pragma once

#include <cstdint>

namespace engine {

// Global operator new calls made by this process so far (all threads). The counting operator new
// lives in the engine so that the program, its tests and its benchmarks share one. Under
// AddressSanitizer, whose allocator must see every new and delete itself, nothing is replaced and
// the count stays 0.
uint64_t AllocationCount();
bool AllocationsCounted();

}  // namespace engine
