#include "engine/core/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Under a sanitizer the runtime's own operator new must stay: a replacement would pair our
// malloc with its delete checks (alloc-dealloc-mismatch). GCC names the sanitizers with macros,
// Clang answers __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
#define TR_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define TR_SANITIZED_ALLOCATOR 1
#endif

namespace {
std::atomic<uint64_t> g_allocations{0};
}

namespace engine {

uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

bool AllocationsCounted() {
#if defined(TR_SANITIZED_ALLOCATOR)
    return false;
#else
    return true;
#endif
}

}  // namespace engine

#if !defined(TR_SANITIZED_ALLOCATOR)
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
