// Recycled memory for the scene's objects: what is given back serves the next
// block of its size, within the cap, and large blocks pass straight through.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Recycle.h"

using namespace engine;

TEST(Recycle, AGivenBlockServesTheNextOfItsSizeClassAndTheKeptBytesStayUnderTheCap) {
    if (!recycle::Recycling()) GTEST_SKIP() << "blocks go straight back under AddressSanitizer";
    const std::size_t before = recycle::KeptBytes();
    void* a = recycle::Take(200);
    recycle::Give(a, 200);
    EXPECT_EQ(recycle::KeptBytes(), before + 208);
    void* b = recycle::Take(193);  // the same 16-byte class
    EXPECT_EQ(a, b);
    void* c = recycle::Take(180);  // another class: not that block
    EXPECT_NE(c, b);
    recycle::Give(b, 193);
    recycle::Give(c, 180);

    // More than the cap given back: the rest goes to the heap.
    std::vector<void*> many(recycle::kKeptBytes / recycle::kLargest + 64);
    for (void*& p : many) p = recycle::Take(recycle::kLargest);
    for (void* p : many) recycle::Give(p, recycle::kLargest);
    EXPECT_LE(recycle::KeptBytes(), recycle::kKeptBytes);
    for (void*& p : many) p = recycle::Take(recycle::kLargest);
    for (void* p : many) recycle::Give(p, recycle::kLargest);
    EXPECT_LE(recycle::KeptBytes(), recycle::kKeptBytes);

    // A large block is never kept.
    const std::size_t kept = recycle::KeptBytes();
    void* big = recycle::Take(recycle::kLargest + 1);
    recycle::Give(big, recycle::kLargest + 1);
    EXPECT_EQ(recycle::KeptBytes(), kept);
}

TEST(Recycle, TheAllocatorServesStandardContainersAndSharedObjects) {
    recycle::Vector<int> v;
    for (int i = 0; i < 1000; ++i) v.push_back(i);
    EXPECT_EQ(v[999], 999);
    struct Held {
        std::vector<int> inside{1, 2, 3};
    };
    auto shared = recycle::MakeShared<Held>();
    std::weak_ptr<Held> weak = shared;
    shared.reset();
    EXPECT_TRUE(weak.expired());
}
