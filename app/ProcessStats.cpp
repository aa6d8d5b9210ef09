/*
 * Forwards the allocation figures from the engine's counter and asks the operating system for the
 * peak memory, where 0 means the query failed.
 */
#include "app/ProcessStats.h"

#include <sys/resource.h>

#include "engine/core/AllocationCount.h"

namespace process_stats {

uint64_t AllocationCount() { return engine::AllocationCount(); }

bool AllocationsCounted() { return engine::AllocationsCounted(); }

uint64_t PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024u;  // kilobytes on Linux
}

}  // namespace process_stats
