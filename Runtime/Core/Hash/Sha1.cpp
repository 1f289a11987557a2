// SHA-1 over nettle's one-shot context.
#include "Runtime/Core/Hash/Sha1.h"

#include <cstdint>
#include <nettle/sha1.h>

std::string Sha1HexDigest(const void* data, size_t length)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, length, static_cast<const uint8_t*>(data));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);

    static const char kDigits[] = "0123456789abcdef";
    std::string text(SHA1_DIGEST_SIZE * 2, '0');
    for (int i = 0; i < SHA1_DIGEST_SIZE; ++i)
    {
        text[size_t(2 * i)] = kDigits[digest[i] >> 4];
        text[size_t(2 * i + 1)] = kDigits[digest[i] & 0xF];
    }
    return text;
}
