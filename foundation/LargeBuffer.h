#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// An allocator for buffers of many megabytes that are filled once, such as one value per
// lightmap texel. Such a buffer starts on a 2 MiB boundary and is offered to the kernel
// for huge pages, so first touching it costs one page fault per 2 MiB instead of one per
// 4 KiB, which is most of the cost of filling it. Smaller buffers come from the heap.
template <typename T>
class LargeBufferAllocator
{
public:
    using value_type = T;
    static constexpr size_t hugePage = size_t(2) << 20;

    LargeBufferAllocator() = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes < hugePage)
            return static_cast<T*>(::operator new(bytes));
        const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        void* memory = std::aligned_alloc(hugePage, rounded);
        if (!memory)
            throw std::bad_alloc();
#if defined(__linux__)
        ::madvise(memory, rounded, MADV_HUGEPAGE); // only advice: without it the buffer still works
#endif
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t count) noexcept
    {
        if (count * sizeof(T) < hugePage)
            ::operator delete(memory);
        else
            std::free(memory);
    }

    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using LargeBuffer = std::vector<T, LargeBufferAllocator<T>>;
