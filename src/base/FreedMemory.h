#pragma once

// Gives the pages that the allocator holds free, in every one of its arenas, back to the system. The C
// library keeps what a large view freed for later use, and can hand back only the free end of its
// heap by itself: one small block still in use above freed ones keeps all of them resident. It takes
// some milliseconds for every hundred megabytes held free. Any thread.
void releaseFreedMemory();
