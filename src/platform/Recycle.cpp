/*
 * Serves small blocks from per-thread free lists, one for each 16-byte size class, and falls back
 * on the heap. Give pushes a freed block on its class's list and Take pops the newest one. Both
 * work the class out from the byte count alone, so Give must get the size that Take was asked for.
 */
#include "platform/Recycle.h"

#include "platform/Compat.h"

namespace engine::recycle {

namespace {
// Under AddressSanitizer every block goes straight back to the heap.
constexpr bool kKeep = !compat::kAddressSanitizer;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargest / kGrain;

// Sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63. A size of 0 would wrap below zero, so
// callers raise it to 1 first.
std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

struct Block {
    Block* next;
};

struct Kept {
    Block* heads[kClasses] = {};
    std::size_t bytes = 0;
    ~Kept();
};

// Set once this thread's lists are gone: objects freed later in the thread's
// exit (a static engine) go back to the heap.
thread_local bool tGone = false;
thread_local Kept tKept;

Kept::~Kept() {
    tGone = true;
    for (Block*& head : heads)
        while (head) {
            Block* b = head;
            head = b->next;
            ::operator delete(b);
        }
    bytes = 0;
}
}  // namespace

void* Take(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (kKeep && bytes <= kLargest && !tGone) {
        const std::size_t k = ClassOf(bytes);
        Kept& kept = tKept;
        if (Block* b = kept.heads[k]) {
            kept.heads[k] = b->next;
            kept.bytes -= (k + 1) * kGrain;
            return b;
        }
        // The class's full size, not `bytes`, since the block may later serve a larger request of
        // its class.
        return ::operator new((k + 1) * kGrain);
    }
    return ::operator new(bytes);
}

void Give(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    if (kKeep && bytes <= kLargest && !tGone) {
        const std::size_t k = ClassOf(bytes);
        const std::size_t size = (k + 1) * kGrain;
        Kept& kept = tKept;
        if (kept.bytes + size <= kKeptBytes) {
            auto* b = static_cast<Block*>(p);
            b->next = kept.heads[k];
            kept.heads[k] = b;
            kept.bytes += size;
            return;
        }
    }
    ::operator delete(p);
}

std::size_t KeptBytes() noexcept { return kKeep && !tGone ? tKept.bytes : 0; }

bool Recycling() noexcept { return kKeep; }

}  // namespace engine::recycle
