// Fuzz target: the engine's own GI payloads, "rnt" (first byte even) and "ecm" (odd), read through
// the page-buffered stream over an engine file. Checks that an accepted payload holds no more values
// than the file carried.
#include <cstdlib>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/OrvixGeoStream.h"
#include "fuzz/Runtime/GI/GIFuzzStream.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Writes the kind, the two dimensions and then the values. The number of values is given
    // separately from a and b, so a seed can claim more than it carries.
    std::vector<uint8_t> Payload(uint8_t kind, int32_t a, int32_t b, int32_t values)
    {
        std::vector<uint8_t> out(1, kind);
        AppendU32(out, uint32_t(a));
        AppendU32(out, uint32_t(b));
        for (int32_t i = 0; i < values; ++i)
            AppendU32(out, uint32_t(i * 2654435761u));
        return out;
    }

    void WriteGIPayloadSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("rnt-4x3", Payload(0, 4, 3, 12));
        // Claims 12 texels and carries 7.
        writer.Add("rnt-short", Payload(0, 4, 3, 7));
        // 65536 * 65537 is 4295032832, which a 32-bit product would reduce to 65536; the file
        // holds only 2 values.
        writer.Add("rnt-wrapping", Payload(0, 65536, 65537, 2));
        writer.Add("ecm-2x5", Payload(1, 2, 5, 10));
        writer.Add("ecm-empty", Payload(1, 0, 9, 0));
        writer.Add("ecm-negative", Payload(1, -1, -7, 3));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartGIFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteGIPayloadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FileAccessor file;
    if (!OpenGIFuzzInput(file, data + 1, size - 1))
        return 0;
    OrvixGeoStream stream(file);
    const uint64_t fileSize = size - 1;
    // The two dimensions take 8 bytes and each value 4, so the 4x3 seed's 56 bytes give a capacity
    // of 12. Files shorter than 8 bytes get 0, as the unsigned subtraction would wrap.
    const uint64_t capacity = fileSize >= 8 ? (fileSize - 8) / 4 : 0;
    if ((data[0] & 1) == 0)
    {
        RadiosityNormalTexture* texture = ReadRadiosityNormalTexture(stream, fileSize);
        if (texture != nullptr)
        {
            // A negative dimension converts to a huge unsigned number, so the signs are tested
            // before the count is trusted in the loop.
            const uint64_t count = uint64_t(texture->m_Width) * uint64_t(texture->m_Height);
            if (texture->m_Width < 0 || texture->m_Height < 0 || count > capacity)
                std::abort();
            volatile uint32_t sum = 0;
            for (uint64_t i = 0; i < count; ++i)
                sum = sum + texture->m_Texels[i];
        }
        FreeRadiosityNormalTexture(texture);
    }
    else
    {
        // The reader fills an existing object, so an empty one is made first; it is freed below
        // whether or not the read succeeds.
        EcmData* ecm = CreateEcmData(0, 0);
        // Only positive counts are checked. Without that test, -1 by -7 would multiply to 7 in
        // unsigned arithmetic and look like a real size.
        if (ecm != nullptr && ReadEcmData(*ecm, stream, fileSize) && ecm->m_CountA > 0 && ecm->m_CountB > 0)
        {
            const uint64_t count = uint64_t(ecm->m_CountA) * uint64_t(ecm->m_CountB);
            if (count > capacity || ecm->m_Values == nullptr)
                std::abort();
            // Volatile keeps the reads, which go over every value the counts claim.
            volatile uint32_t sum = 0;
            for (uint64_t i = 0; i < count; ++i)
                sum = sum + ecm->m_Values[i];
        }
        FreeEcmData(ecm);
    }
    return 0;
}
