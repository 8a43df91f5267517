#pragma once

namespace engine {

// How the process's heap gives memory back to the system. Only the GNU C library needs telling; on
// other C libraries these do nothing.
class HeapPolicy {
public:
    // At start, before anything big is allocated. glibc raises its threshold for serving a big block
    // from a mapping of its own each time such a block is freed, so once a few pictures were decoded and
    // uploaded, the next ones (and the GL driver's copies of them) come from the main heap, whose room
    // stays with the process after they go. A fixed threshold keeps every block of 128 KB or more in a
    // mapping of its own, returned when freed, and the heap's free top is returned past 128 KB.
    static void returnBigBlocks();
    // After a screen was built: the free room left between live blocks goes back too.
    static void returnFreeRoom();
};

}  // namespace engine
