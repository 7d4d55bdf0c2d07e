#pragma once
#include <string>
#include <vector>

// True when both paths lead to one existing file: the same device and inode,
// however the paths are spelt (another folder spelling, a symbolic link, a
// hard link). False when either does not exist.
[[nodiscard]] bool IsSameFile(const std::string& a, const std::string& b);

// The refusal to write output over one of the inputs, naming both files in
// the user's language; empty when output is none of them. Front ends and the
// export call it before anything is read or written.
[[nodiscard]] std::string OutputIsInputRefusal(const std::string& output, const std::vector<std::string>& inputs);
