#pragma once

#include <time.h>

// CPU time of the calling thread, in milliseconds: other threads and processes on the machine do not
// count.
inline double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
