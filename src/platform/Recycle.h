#pragma once
// Memory for the scene's objects and components, kept when one is destroyed
// for the next of about the same size. A scene makes and drops objects all
// through play (a decoy bomb now and then, its sparks, a tutorial's hand):
// once one of a kind has come and gone, the next takes nothing from the heap.
//
// Blocks up to kLargest bytes are kept per 16-byte size class, on the thread
// that frees them, up to kKeptBytes a thread; larger ones and any beyond the
// cap go back to the heap. Under AddressSanitizer every block goes straight
// back, so a use after free is still caught.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace engine::recycle {

inline constexpr std::size_t kLargest = 1024;
inline constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

void* Take(std::size_t bytes);
void Give(void* p, std::size_t bytes) noexcept;
// The bytes kept on this thread now, and whether blocks are kept at all
// (not under AddressSanitizer): for tests and benches.
std::size_t KeptBytes() noexcept;
bool Recycling() noexcept;

// A standard allocator over Take and Give.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: rebinding is implicit for allocators
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types take the heap's own allocator");
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const Allocator<U>&) const noexcept { return false; }
};

// A base that puts a class's `new` in recycled memory (with a virtual
// destructor, a derived class's size is the one given back).
struct Recycled {
    static void* operator new(std::size_t bytes) { return Take(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { Give(p, bytes); }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;

// std::make_shared in recycled memory (the object and its count in one block).
template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(Allocator<T>(), std::forward<Args>(args)...);
}

}  // namespace engine::recycle
