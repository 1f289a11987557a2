// The 32-character hex text of a Hash128.
#pragma once

#include <string>

struct Hash128;

// The 16 bytes in order, each as two lower-case hex digits.
std::string Hash128ToString(const Hash128& hash);
