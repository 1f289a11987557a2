// SHA-1 digests as 40 lower-case hexadecimal digits, over nettle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The digest of `length` bytes. Any thread.
std::string Sha1HexDigest(const void* data, size_t length);
inline std::string Sha1HexDigest(std::string_view text) { return Sha1HexDigest(text.data(), text.size()); }
