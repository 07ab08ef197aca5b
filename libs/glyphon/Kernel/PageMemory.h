// Blocks the size of a page image (megabytes): the rows and matrices a page
// passes through on its way to one bit. Each comes straight from the system
// in whole 2 MB pages that the kernel may back with huge pages, so fresh
// memory is first touched once per 2 MB instead of once per 4 KB page; on a
// virtual machine those first touches of a grey A4 page's ~60 MB cost more
// than the passes that fill them. Blocks below kPageBlockMinBytes, and every
// block in a build whose address checker must see each block's end, come
// from the ordinary allocator. Blocks given back are kept, up to a bound, for
// the next blocks of their size: the next page of the same size finds its
// memory mapped already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Below this a block comes from the ordinary allocator.
constexpr size_t kPageBlockMinBytes = size_t{1} << 20;

// A block of bytes (at least 1), zero-filled when asked (else its bytes are
// what its last user left); null when memory runs out.
void* MapPageBlock(size_t bytes, bool zeroed);
// Returns a block of MapPageBlock given the same byte count; null is ignored.
void UnmapPageBlock(void* block, size_t bytes);
// A zero-filled block counted with the engine's other allocations
// (tmg_malloc_cnt), and its return.
void* PageBlockAlloc(size_t bytes);
void PageBlockFree(void* block, size_t bytes);
// Gives the kept blocks back to the system.
void ReleaseKeptPageBlocks();

namespace glyphon {

// A zero-filled array of n T in a page block, returned when it goes.
template <class T>
class PageArray {
public:
    PageArray() = default;
    explicit PageArray(size_t n)
        : data_(n ? static_cast<T*>(PageBlockAlloc(n * sizeof(T))) : nullptr)
        , size_(data_ ? n : 0)
    {
    }
    ~PageArray() { PageBlockFree(data_, size_ * sizeof(T)); }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    T* data() const { return data_; }
    size_t size() const { return size_; }
    T& operator[](size_t i) const { return data_[i]; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

// Allocator of the page's rows: page blocks (not counted: the rows are the
// loader's, not the engine's), not cleared, and elements left as they are on
// a resize: the readers write every row whole.
template <class T>
struct PageRowAllocator {
    using value_type = T;
    PageRowAllocator() = default;
    template <class U>
    PageRowAllocator(const PageRowAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        void* block = MapPageBlock(n * sizeof(T), false);
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n) noexcept { UnmapPageBlock(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    bool operator==(const PageRowAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace glyphon
