// Fuzz target: the GI kit's five readers ("iws", "vis", "taw", "rsc", "rpc", by the first byte modulo
// 5) through the page-buffered stream over an engine file. Accepted objects are walked end to end and
// their cross-indices checked, since the solve trusts them.
#include <cstdlib>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/GI/OrvixGeoStream.h"
#include "fuzz/Runtime/GI/GIFuzzStream.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tests/Platform/GIKit/GIKitTestData.h"

namespace
{
    // Puts the selector in front of the file's bytes; the target strips it again before the reader
    // sees them.
    std::vector<uint8_t> Seed(uint8_t kind, const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> out(1, kind);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    void WriteGIKitReaderSeeds(FuzzSeedWriter& writer)
    {
        const GIKitTestFiles files = MakeGIKitTestFiles(Geo::GeoGuid{ 1, 2 }, Geo::GeoGuid{ 3, 4 }, 3, 2, 2);
        writer.Add("iws", Seed(0, files.iws));
        writer.Add("vis", Seed(1, files.vis));
        writer.Add("taw", Seed(2, files.taw));
        writer.Add("rsc", Seed(3, files.rsc));
        writer.Add("rpc", Seed(4, files.rpc));
    }

    // Aborts directly instead of using assert, so the checks also hold in builds that define
    // NDEBUG.
    void Require(bool condition)
    {
        if (!condition)
            std::abort();
    }

    // Reads through an array so that a count larger than its allocation shows up as a bad read
    // under a sanitizer. A count of 0 reads nothing, so the pointer may then be null.
    template<class T>
    void Touch(const T* data, uint64_t count)
    {
        // Volatile keeps the compiler from dropping reads whose result nobody uses.
        volatile uint8_t sink = 0;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
        // Sampling every 61st byte keeps large arrays cheap, and the last byte is read separately
        // because the stride can miss it: 128 bytes are read at 0, 61, 122 and then 127.
        for (uint64_t i = 0; i < count * sizeof(T); i += 61)
            sink = sink ^ bytes[i];
        if (count != 0)
            sink = sink ^ bytes[count * sizeof(T) - 1];
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartGIFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteGIKitReaderSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Enlighten;
    // Without a selector byte, size - 1 would wrap to a huge length.
    if (size < 1)
        return 0;
    FileAccessor file;
    if (!OpenGIFuzzInput(file, data + 1, size - 1))
        return 0;
    // Declared after the file, so it is destroyed before the file it was built on.
    OrvixGeoStream stream(file);
    switch (data[0] % 5)
    {
        case 0:
            if (InputWorkspace* w = ReadInputWorkspaceFromStream(stream, 4))
            {
                Touch(w->samples, w->sampleCount);
                // Coordinates have to lie strictly inside the output: a width of 4 allows x from 0
                // to 3.
                for (uint32_t i = 0; i < w->sampleCount; ++i)
                    Require(w->samples[i].x < w->outputWidth && w->samples[i].y < w->outputHeight);
                FreeInputWorkspace(w);
            }
            break;
        case 1:
            if (VisibilityData* v = ReadVisibilityDataFromStream(stream))
            {
                // Widening the first factor makes the whole product 64-bit. 65536 samples at
                // resolution 128 need 6442450944 bytes, which 32 bits would cut short, and too
                // little would be walked.
                Touch(v->visibility, uint64_t(v->sampleCount) * 6 * v->resolution * v->resolution);
                FreeVisibilityData(v);
            }
            break;
        case 2:
            if (AlbedoWorkspaceMaterialData* a = ReadAlbedoWorkspaceFromStream(stream, 1))
            {
                Touch(a->materials, a->materialCount);
                // A texel may hold 0xFFFF instead of a material index; with 3 materials the other
                // accepted values are 0, 1 and 2.
                for (uint64_t i = 0; i < uint64_t(a->albedoWidth) * a->albedoHeight; ++i)
                    Require(a->texelMaterials[i] == 0xFFFF || a->texelMaterials[i] < a->materialCount);
                FreeAlbedoWorkspace(a);
            }
            break;
        case 3:
            if (RadSystemCore* c = ReadRadSystemCoreFromStream(stream, 0))
            {
                Touch(c->dependencies, c->dependencyCount);
                // Each form factor joins a sample to a dependency, so both indices are checked
                // against their own array's count.
                for (uint32_t i = 0; i < c->formFactorCount; ++i)
                    Require(c->formFactors[i].target < c->sampleCount && c->formFactors[i].dependency < c->dependencyCount);
                FreeRadSystemCore(c);
            }
            break;
        // Takes the one remaining remainder, 4.
        default:
            if (RadProbeSetCore* p = ReadRadProbeSetCoreFromStream(stream, 255))
            {
                // Positions are three values per probe, hence the factor of 3.
                Touch(p->positions, uint64_t(p->probeCount) * 3);
                Touch(p->visibility, uint64_t(p->probeCount) * 6 * p->resolution * p->resolution);
                // Same check as for the system core, with probes in place of samples.
                for (uint32_t i = 0; i < p->formFactorCount; ++i)
                    Require(p->formFactors[i].probe < p->probeCount && p->formFactors[i].dependency < p->dependencyCount);
                FreeRadProbeSetCore(p);
            }
            break;
    }
    return 0;
}
