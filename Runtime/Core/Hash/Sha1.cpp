// SHA-1 over nettle's one-shot context.
#include "Runtime/Core/Hash/Sha1.h"

#include <cstdint>
#include <nettle/sha1.h>

#include "Runtime/Core/Strings/HexEncoding.h"

// Hashes the buffer in one init, update and digest pass over a stack context, then turns the 20
// raw bytes into text.
std::string Sha1HexDigest(const void* data, size_t length)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, length, static_cast<const uint8_t*>(data));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);

    return BytesToHexString(digest, SHA1_DIGEST_SIZE);
}
