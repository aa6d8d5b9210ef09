#pragma once

#include <cstdint>

// What the program measures about itself for the runner's summary.
namespace process_stats {

// Global operator new calls so far (all threads); 0 when they are not counted (under
// AddressSanitizer, whose allocator must see every allocation itself).
uint64_t AllocationCount();
bool AllocationsCounted();
// The largest resident set the process has had, in bytes.
uint64_t PeakResidentBytes();

}  // namespace process_stats
