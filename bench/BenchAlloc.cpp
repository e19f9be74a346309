// Counts every heap allocation of a benchmark program, so that a benchmark can report how many its
// measured step makes: operator new and the C library's malloc, calloc and realloc (SDL and the
// other C libraries allocate through those). The C library's own allocator still does the work.
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "bench/BenchStage.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<uint64_t> gAllocations{0};
// Where allocations come from, while traced: the first kTraces call stacks, printed by
// PrintAllocationTraces. Kept in fixed memory; the tracing itself must not allocate.
constexpr int kTraces = 64, kDepth = 24;
std::atomic<bool> gTracing{false};
std::atomic<int> gTraced{0};
void* gTrace[kTraces][kDepth];
int gTraceDepth[kTraces];
thread_local bool tInTrace = false;
void count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gTracing.load(std::memory_order_relaxed) || tInTrace) return;
    const int slot = gTraced.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kTraces) return;
    tInTrace = true;
    gTraceDepth[slot] = backtrace(gTrace[slot], kDepth);
    tInTrace = false;
}
}  // namespace

uint64_t bench::Allocations() { return gAllocations.load(std::memory_order_relaxed); }

void bench::TraceAllocations(bool on) {
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before tracing starts
        gTraced = 0;
    }
    gTracing = on;
}

void bench::PrintAllocationTraces() {
    const int n = std::min(gTraced.load(), kTraces);
    for (int i = 0; i < n; ++i) {
        const char line[] = "---- allocation\n";
        if (write(2, line, sizeof line - 1) < 0) return;
        backtrace_symbols_fd(gTrace[i], gTraceDepth[i], 2);
    }
}

extern "C" {
void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(size_t count_, size_t size) {
    count();
    return __libc_calloc(count_, size);
}
void* realloc(void* p, size_t size) {
    count();
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t size) {
    count();
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
