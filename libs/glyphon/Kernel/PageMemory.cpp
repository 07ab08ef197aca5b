#include "libs/glyphon/Kernel/PageMemory.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The size of a huge page: blocks are whole multiples of it, aligned to it.
constexpr size_t kHugePageBytes = size_t{2} << 20;

// Blocks given back are kept for the next blocks of the same mapped size, up
// to this much: a page's rows and matrices come back for the next page of
// the same size without the system clearing and mapping them anew (about
// two grey A4 pages at 300 dpi).
constexpr size_t kKeptBytes = size_t{96} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kCheckedBuild = true;
#else
constexpr bool kCheckedBuild = false;
#endif
#else
constexpr bool kCheckedBuild = false;
#endif

bool fromSystem(size_t bytes) { return !kCheckedBuild && bytes >= kPageBlockMinBytes; }

size_t mappedBytes(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

// Blocks given back, the latest last. The engine runs on one thread at a
// time, but pages may be loaded on another.
struct Kept {
    void* block;
    size_t length;
};
std::mutex keptLock;
std::vector<Kept> kept;
size_t keptBytes = 0;

void* takeKept(size_t length)
{
    std::lock_guard<std::mutex> hold(keptLock);
    for (size_t i = kept.size(); i-- > 0;)
        if (kept[i].length == length) {
            void* block = kept[i].block;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            keptBytes -= length;
            return block;
        }
    return nullptr;
}

// Keeps the block, giving the oldest kept ones back to the system while
// more than kKeptBytes would be kept.
void keep(void* block, size_t length)
{
    std::vector<Kept> dropped;
    {
        std::lock_guard<std::mutex> hold(keptLock);
        if (length > kKeptBytes) {
            dropped.push_back({block, length});
        } else {
            try {
                kept.push_back({block, length});
                keptBytes += length;
            } catch (const std::bad_alloc&) {
                dropped.push_back({block, length});
            }
            size_t oldest = 0;
            while (keptBytes > kKeptBytes) {
                dropped.push_back(kept[oldest]);
                keptBytes -= kept[oldest].length;
                ++oldest;
            }
            kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(oldest));
        }
    }
    for (const Kept& k : dropped)
        ::munmap(k.block, k.length);
}

void* mapNew(size_t length)
{
    // Mapped one huge page longer, then cut to a huge-page boundary.
    void* mapped = ::mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const uintptr_t end = start + length + kHugePageBytes;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, length, MADV_HUGEPAGE);  // a hint: refused, the block has small pages
    return block;
}

} // namespace

void* MapPageBlock(size_t bytes, bool zeroed)
{
    if (bytes == 0)
        return nullptr;
    if (!fromSystem(bytes))
        return std::calloc(bytes, 1);
    if (bytes > SIZE_MAX - 2 * kHugePageBytes)
        return nullptr;
    const size_t length = mappedBytes(bytes);
    if (void* block = takeKept(length)) {
        if (zeroed)
            std::memset(block, 0, bytes);
        return block;
    }
    return mapNew(length);
}

void UnmapPageBlock(void* block, size_t bytes)
{
    if (!block)
        return;
    if (!fromSystem(bytes))
        std::free(block);
    else
        keep(block, mappedBytes(bytes));
}

void* PageBlockAlloc(size_t bytes)
{
    void* block = MapPageBlock(bytes, true);
    if (block)
        ++tmg_malloc_cnt;
    else if (bytes > 0)
        ErrorMessage("PageBlockAlloc Fail (size=%zu)", bytes);
    return block;
}

void PageBlockFree(void* block, size_t bytes)
{
    if (!block)
        return;
    --tmg_malloc_cnt;
    UnmapPageBlock(block, bytes);
}

void ReleaseKeptPageBlocks()
{
    std::vector<Kept> dropped;
    {
        std::lock_guard<std::mutex> hold(keptLock);
        dropped.swap(kept);
        keptBytes = 0;
    }
    for (const Kept& k : dropped)
        ::munmap(k.block, k.length);
}
