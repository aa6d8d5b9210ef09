#pragma once

#include <cstdint>

namespace testsupport {

// Counts global operator new calls made by this process (all threads).
uint64_t AllocationCount();

// Allocations between construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    uint64_t Count() const { return AllocationCount() - _start; }

private:
    uint64_t _start;
};

}  // namespace testsupport
