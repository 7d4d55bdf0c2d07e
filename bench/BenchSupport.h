#pragma once
#include <cstdlib>
#include <string>
#include <sys/resource.h>

// Where benchmarks keep the large inputs they make once: $VEMO_BENCH_DIR, else /tmp.
inline std::string BenchDir()
{
    const char* dir = std::getenv("VEMO_BENCH_DIR");
    return dir && *dir ? dir : "/tmp";
}

// Peak resident memory of this process so far, in MB.
inline double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}
