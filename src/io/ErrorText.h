#pragma once
#include <string>

// The system's description of an error number (errno) in the user's
// language: "No space left on device". Numbers without a text of their own
// in the table get the C library's English text.
std::string ErrorText(int error);

// A message line naming a file and what went wrong with it: "PATH: cause".
std::string FileErrorText(const std::string& path, int error);

// Replaces the first "%1" and "%2" of text.
std::string FillText(const std::string& text, const std::string& first, const std::string& second = {});
