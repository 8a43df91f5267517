#include "engine/base/HeapPolicy.h"

// Any C library header tells which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void HeapPolicy::returnBigBlocks() {
#if defined(__GLIBC__)
    constexpr int kBigBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kBigBlock);
    mallopt(M_TRIM_THRESHOLD, kBigBlock);
#endif
}

void HeapPolicy::returnFreeRoom() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
