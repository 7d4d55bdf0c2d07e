#pragma once
#include <cstddef>
#include <string>

// Writes a whole file atomically: beside the target under a temporary name,
// moved over it only once complete, so a failed write leaves an existing
// file as it was. The one place the statistics' outputs reach the disk.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
