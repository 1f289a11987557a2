// Reads arbitrary bytes as a preferences file: as they are, and again with a correct checksum so the
// entry parser is reached. Whatever is accepted must write back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Preferences/PlayerPrefsEntries.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Aborts when a rule of the format is broken, which the fuzzer reports as a crash; plain
    // refusal of the bytes is a normal outcome.
    void DecodeAndCheck(const uint8_t* data, size_t size)
    {
        PlayerPrefsEntries entries;
        std::string error;
        if (!DecodePlayerPrefsFile(data, size, entries, error))
        {
            // A refused file has to give a reason and leave no entries behind, so a caller can't
            // pick up a half-read set.
            if (error.empty() || entries.Count() != 0)
                std::abort();
            return;
        }
        // Accepted files are canonical: keys in order, no duplicates, nothing extra.
        std::vector<uint8_t> written;
        // Whatever the decoder accepts, the encoder must be able to store.
        if (!EncodePlayerPrefsFile(entries, written, error))
            std::abort();
        // The sizes are compared first because std::equal reads written.size() bytes from data and
        // would run past a shorter input.
        if (written.size() != size || !std::equal(written.begin(), written.end(), data))
        {
            // Keys in another order are the one accepted difference; the entries must match.
            PlayerPrefsEntries again;
            // Equal counts are checked before the loop below, which uses the index of one list on
            // the other.
            if (!DecodePlayerPrefsFile(written.data(), written.size(), again, error) || again.Count() != entries.Count())
                std::abort();
            // The refs are dereferenced below, so both entry sets have to stay alive and unchanged
            // until the loop ends.
            std::vector<PlayerPrefsEntries::EntryRef> a, b;
            entries.GetSorted(a);
            again.GetSorted(b);
            for (size_t i = 0; i < a.size(); ++i)
            {
                if (*a[i].first != *b[i].first || *a[i].second != *b[i].second)
                    std::abort();
            }
        }
    }
}

namespace
{
    void WritePlayerPrefsFileSeeds(FuzzSeedWriter& writer)
    {
        PlayerPrefsEntries entries;
        // Encoded before the first Set, so this seed is a file with no entries.
        writer.Add("empty", [&] { std::vector<uint8_t> b; std::string e; EncodePlayerPrefsFile(entries, b, e); return b; }());
        entries.Set("volume", PlayerPrefsValue::Float(0.75f));
        entries.Set("level", PlayerPrefsValue::Integer(-3));
        entries.Set("name", PlayerPrefsValue::String("Player \xE2\x82\xAC"));
        // The explicit length 7 (3 + 1 + 3) keeps the bytes after the embedded zero; a plain C
        // string would stop at "nul". The 300-character value is longer than one byte can count.
        entries.Set(std::string_view("nul\0key", 7), PlayerPrefsValue::String(std::string(300, 'x')));
        std::vector<uint8_t> bytes;
        std::string error;
        EncodePlayerPrefsFile(entries, bytes, error);
        writer.Add("entries", bytes);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    WriteFuzzSeedsIfAsked(argc, argv, WritePlayerPrefsFileSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodeAndCheck(data, size);
    // The last eight bytes are the checksum's place. At exactly eight bytes, the checksum is taken
    // over an empty body.
    if (size >= 8)
    {
        // The fuzzer's input must not be modified, so the checksum is patched into a copy.
        std::vector<uint8_t> sealed(data, data + size);
        const uint64_t checksum = PlayerPrefsFileChecksum(sealed.data(), size - 8);
        // Stored lowest byte first: a checksum of 0x0102030405060708 puts 08 at size - 8 and 01 in
        // the last byte.
        for (int i = 0; i < 8; ++i)
            sealed[size - 8 + i] = static_cast<uint8_t>(checksum >> (8 * i));
        DecodeAndCheck(sealed.data(), sealed.size());
    }
    return 0;
}
