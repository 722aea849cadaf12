#pragma once
// Replacement allocation functions that count every heap request of the
// program: operator new (all forms) and malloc/calloc/realloc, which also
// catches Box2D's own allocator. Include it in exactly one file of a
// benchmark program. With MM_TRACE_ALLOCS=N set, StartTrace() makes the first
// N allocations print their call stacks (resolve the addresses with
// addr2line -f -C -e PROGRAM).
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {
// One thread: the game runs on the main thread and the benchmark library
// does not allocate from others while a benchmark runs.
long long gNews = 0;      // operator new
long long gMallocs = 0;   // every C heap request, those behind operator new included
bool gTracing = false;    // inside a counted window with MM_TRACE_ALLOCS set
int gTraceLeft = 0;
bool gInTrace = false;

void Trace(const char* kind, std::size_t n) {
    if (!gTracing || gTraceLeft <= 0 || gInTrace) return;
    gInTrace = true;
    --gTraceLeft;
    char head[96];
    const int len = std::snprintf(head, sizeof head, "--- %s of %zu bytes\n", kind, n);
    if (len > 0) (void)!write(STDERR_FILENO, head, static_cast<size_t>(len));
    void* frames[32];
    const int depth = backtrace(frames, 32);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    gInTrace = false;
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) noexcept {
    ++gMallocs;
    Trace("malloc", n);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) noexcept {
    ++gMallocs;
    Trace("calloc", count * n);
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) noexcept {
    ++gMallocs;
    Trace("realloc", n);
    return __libc_realloc(p, n);
}
}

// GCC takes the malloc/free pairing inside these for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gNews;
    Trace("operator new", n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    ++gNews;
    Trace("aligned operator new", n);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
struct AllocCount {
    long long news = 0, mallocs = 0;
    static AllocCount Now() { return {gNews, gMallocs}; }
    AllocCount operator-(const AllocCount& o) const { return {news - o.news, mallocs - o.mallocs}; }
};
// Counted windows with MM_TRACE_ALLOCS set print their first allocations.
inline void StartTrace() {
    if (const char* n = std::getenv("MM_TRACE_ALLOCS")) {
        gTraceLeft = std::atoi(n);
        void* warm[2];
        backtrace(warm, 2);  // its first call loads the unwinder, which allocates
        gTracing = gTraceLeft > 0;
    }
}
inline void StopTrace() { gTracing = false; }

}  // namespace
