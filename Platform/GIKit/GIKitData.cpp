// The kit's memory, log and the readers and writers of its five data formats.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitFormats.h"

namespace Geo
{
    namespace
    {
        // Atomic, so the host can set either pointer while other threads log or allocate.
        std::atomic<LogFunction> g_Log{ nullptr };
        std::atomic<IMemoryAllocator*> g_Allocator{ nullptr };
    }

    void SetLogFunction(LogFunction log) { g_Log.store(log); }

    void Log(int severity, const char* format, ...)
    {
        // Loaded once, so the pointer tested is the pointer called even if the host changes it in
        // between.
        LogFunction log = g_Log.load();
        if (log == nullptr)
            return;
        char text[512];
        va_list args;
        va_start(args, format);
        // Messages longer than 511 characters are cut to fit the buffer, which stays
        // null-terminated.
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        log(severity, text);
    }

    void* AnsiAllocator::Allocate(size_t size, size_t alignment)
    {
        // posix_memalign refuses alignments smaller than a pointer; larger ones must still be
        // powers of two.
        if (alignment < sizeof(void*))
            alignment = sizeof(void*);
        void* pointer = nullptr;
        // A request for zero bytes becomes one byte, so that null can only mean failure.
        if (posix_memalign(&pointer, alignment, size == 0 ? 1 : size) != 0)
            return nullptr;
        return pointer;
    }

    void AnsiAllocator::Free(void* pointer) { std::free(pointer); }

    // A block is freed through whichever allocator is installed at that moment, so the allocator
    // must not change while blocks from the previous one are alive.
    void SetMemoryAllocator(IMemoryAllocator* allocator) { g_Allocator.store(allocator); }
    IMemoryAllocator* GetMemoryAllocator() { return g_Allocator.load(); }

    void* AlignedMalloc(size_t size, size_t alignment)
    {
        IMemoryAllocator* allocator = g_Allocator.load();
        if (allocator != nullptr)
            return allocator->Allocate(size, alignment);
        // Stateless, so AlignedFree can release its blocks with std::free directly.
        static AnsiAllocator fallback;
        return fallback.Allocate(size, alignment);
    }

    void AlignedFree(void* pointer)
    {
        if (pointer == nullptr)
            return;
        IMemoryAllocator* allocator = g_Allocator.load();
        if (allocator != nullptr)
            allocator->Free(pointer);
        else
            std::free(pointer);
    }
}

namespace Enlighten
{
    namespace
    {
        // Allocates a zeroed object without running a constructor; null when memory is out.
        template<class T>
        T* NewObject()
        {
            void* memory = Geo::AlignedMalloc(sizeof(T), 16);
            if (memory == nullptr)
                return nullptr;
            // The zeroes matter to the readers: when one fails halfway, the Free functions find
            // null in the arrays not yet read and skip them.
            std::memset(memory, 0, sizeof(T));
            return static_cast<T*>(memory);
        }

        // The bytes are taken in the machine's own order, as WriteU32 puts them; a short read
        // gives false.
        bool ReadU32(Geo::IGeoStream& stream, uint32_t& value)
        {
            return stream.Read(&value, 4, 1) == 1;
        }

        // Reads count elements, growing the array in chunks as data arrives, so a count the file
        // does not back never makes a large allocation.
        template<class T>
        bool ReadArray(Geo::IGeoStream& stream, uint64_t count, T*& out)
        {
            // Set before anything can fail, so the owner never holds a stale pointer. An empty
            // array stays null and counts as success.
            out = nullptr;
            if (count == 0)
                return true;
            // About 64 KiB a step, and at least one element: 16-byte form factors give 65536 / 16
            // + 1 = 4097 elements.
            const uint64_t kChunk = 65536 / sizeof(T) + 1;
            uint64_t capacity = 0;
            uint64_t done = 0;
            T* data = nullptr;
            while (done < count)
            {
                const uint64_t want = count - done < kChunk ? count - done : kChunk;
                if (done + want > capacity)
                {
                    // Doubles up to the final count. For 10000 form factors the capacity goes
                    // 4097, 8194, then 16388 cut to 10000, so the finished array has no slack.
                    uint64_t newCapacity = capacity == 0 ? want : capacity * 2;
                    if (newCapacity > count)
                        newCapacity = count;
                    if (newCapacity < done + want)
                        newCapacity = done + want;
                    T* grown = static_cast<T*>(Geo::AlignedMalloc(static_cast<size_t>(newCapacity * sizeof(T)), 16));
                    if (grown == nullptr)
                    {
                        Geo::AlignedFree(data);
                        return false;
                    }
                    if (data != nullptr)
                        std::memcpy(grown, data, static_cast<size_t>(done * sizeof(T)));
                    // The allocator interface has no resize, so growth is allocate, copy the
                    // elements read so far, and free the old block.
                    Geo::AlignedFree(data);
                    data = grown;
                    capacity = newCapacity;
                }
                // A short read fails the whole array; out stays null because the partial block is
                // freed here.
                if (stream.Read(data + done, sizeof(T), want) != want)
                {
                    Geo::AlignedFree(data);
                    return false;
                }
                done += want;
            }
            out = data;
            return true;
        }

        // Read and written as raw bytes, so the order and sizes of these fields are the file
        // format. Changing them makes existing data unreadable.
        struct Header
        {
            uint32_t magic;
            uint32_t version;
            GeoGuid guid;
            int32_t platform;
            uint32_t reserved;
        };
        // 4 + 4 + 16 + 4 + 4 bytes, with the GUID at offset 8, which leaves no padding.
        static_assert(sizeof(Header) == 32, "the header is 32 bytes on every platform");

        bool ReadHeader(Geo::IGeoStream& stream, uint32_t magic, Header& header)
        {
            if (stream.Read(&header, sizeof(Header), 1) != 1)
                return false;
            // The version must match exactly, older and newer data alike being refused. The
            // platform is passed on without a check.
            return header.magic == magic && header.version == kGIFormatVersion;
        }

        bool WriteHeader(Geo::IGeoStream& stream, uint32_t magic, const GeoGuid& guid, int32_t platform)
        {
            Header header = { magic, kGIFormatVersion, guid, platform, 0 };
            return stream.Write(&header, sizeof(Header), 1) == 1;
        }

        bool WriteU32(Geo::IGeoStream& stream, uint32_t value) { return stream.Write(&value, 4, 1) == 1; }

        template<class T>
        bool WriteArray(Geo::IGeoStream& stream, const T* data, uint64_t count)
        {
            // An empty array writes nothing, so its pointer may be null, as ReadArray leaves it.
            return count == 0 || stream.Write(data, sizeof(T), count) == count;
        }

        // Both ends are included.
        bool InRange(uint32_t value, uint32_t low, uint32_t high) { return value >= low && value <= high; }
    }

    // Reads header, sample count, width, height and samples, in that order. The object is returned
    // only after every sample has passed the checks; on a failure all that was allocated is freed.
    InputWorkspace* ReadInputWorkspaceFromStream(Geo::IGeoStream& stream, uint32_t)
    {
        Header header;
        uint32_t count, width, height;
        if (!ReadHeader(stream, kMagicInputWorkspace, header) || !ReadU32(stream, count) || !ReadU32(stream, width) || !ReadU32(stream, height))
            return nullptr;
        // The limits are tested before any allocation, which also bounds the array size computed
        // from the count.
        if (count > kMaxSamples || !InRange(width, 1, kMaxOutputSize) || !InRange(height, 1, kMaxOutputSize))
            return nullptr;
        InputWorkspace* data = NewObject<InputWorkspace>();
        if (data == nullptr)
            return nullptr;
        data->guid = header.guid;
        data->platform = header.platform;
        data->outputWidth = width;
        data->outputHeight = height;
        data->sampleCount = count;
        // IsOk is asked even after a full read, so a stream that reports a fault in another way is
        // refused too.
        if (!ReadArray(stream, count, data->samples) || !stream.IsOk())
        {
            FreeInputWorkspace(data);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const InputSample& s = data->samples[i];
            bool finite = true;
            for (int k = 0; k < 3; ++k)
                finite = finite && std::isfinite(s.position[k]) && std::isfinite(s.normal[k]);
            // Each sample must name a texel inside the output: for a width of 64, x runs from 0 to
            // 63. NaN and infinity are refused as well.
            if (s.x >= width || s.y >= height || !finite)
            {
                FreeInputWorkspace(data);
                return nullptr;
            }
        }
        return data;
    }

    // Reads header, sample count, resolution and then the visibility bytes, whose values need no
    // check of their own.
    VisibilityData* ReadVisibilityDataFromStream(Geo::IGeoStream& stream)
    {
        Header header;
        uint32_t count, resolution;
        if (!ReadHeader(stream, kMagicVisibility, header) || !ReadU32(stream, count) || !ReadU32(stream, resolution))
            return nullptr;
        if (count > kMaxSamples || !InRange(resolution, 1, kMaxEnvironmentResolution))
            return nullptr;
        VisibilityData* data = NewObject<VisibilityData>();
        if (data == nullptr)
            return nullptr;
        data->guid = header.guid;
        data->sampleCount = count;
        data->resolution = resolution;
        // The first factor is widened so that the whole product is computed in 64 bits. For
        // example, 100 samples at resolution 4 take 100 × 6 × 4 × 4 = 9600 bytes.
        if (!ReadArray(stream, uint64_t(count) * 6 * resolution * resolution, data->visibility) || !stream.IsOk())
        {
            FreeVisibilityData(data);
            return nullptr;
        }
        return data;
    }

    // Reads header, size and material count, then the material GUIDs and one 16-bit material index
    // per texel.
    AlbedoWorkspaceMaterialData* ReadAlbedoWorkspaceFromStream(Geo::IGeoStream& stream, uint32_t)
    {
        Header header;
        uint32_t width, height, materials;
        if (!ReadHeader(stream, kMagicAlbedoWorkspace, header) || !ReadU32(stream, width) || !ReadU32(stream, height) || !ReadU32(stream, materials))
            return nullptr;
        if (!InRange(width, 1, kMaxOutputSize) || !InRange(height, 1, kMaxOutputSize) || materials > kMaxMaterials)
            return nullptr;
        AlbedoWorkspaceMaterialData* data = NewObject<AlbedoWorkspaceMaterialData>();
        if (data == nullptr)
            return nullptr;
        data->guid = header.guid;
        data->albedoWidth = width;
        data->albedoHeight = height;
        data->materialCount = materials;
        if (!ReadArray(stream, materials, data->materials) || !ReadArray(stream, uint64_t(width) * height, data->texelMaterials) || !stream.IsOk())
        {
            FreeAlbedoWorkspace(data);
            return nullptr;
        }
        for (uint64_t i = 0; i < uint64_t(width) * height; ++i)
        {
            // An index must be below the material count, with 0xFFFF let through as the one
            // exception: it marks a texel that refers to no entry of the list. With 3 materials,
            // 0, 1, 2 and 0xFFFF pass and 3 fails.
            if (data->texelMaterials[i] != 0xFFFF && data->texelMaterials[i] >= materials)
            {
                FreeAlbedoWorkspace(data);
                return nullptr;
            }
        }
        return data;
    }

    // Reads header, sizes and dependency count, then the dependencies, and only after them the
    // form factor count and the form factors.
    RadSystemCore* ReadRadSystemCoreFromStream(Geo::IGeoStream& stream, uint32_t)
    {
        Header header;
        uint32_t count, width, height, albedoWidth, albedoHeight, dependencies;
        if (!ReadHeader(stream, kMagicSystemCore, header) || !ReadU32(stream, count) || !ReadU32(stream, width) || !ReadU32(stream, height)
            || !ReadU32(stream, albedoWidth) || !ReadU32(stream, albedoHeight) || !ReadU32(stream, dependencies))
            return nullptr;
        // The albedo size is stored separately but has to equal the output size, and a system
        // needs at least one dependency.
        if (count > kMaxSamples || !InRange(width, 1, kMaxOutputSize) || !InRange(height, 1, kMaxOutputSize) || albedoWidth != width
            || albedoHeight != height || !InRange(dependencies, 1, kMaxDependencies))
            return nullptr;
        RadSystemCore* data = NewObject<RadSystemCore>();
        if (data == nullptr)
            return nullptr;
        data->guid = header.guid;
        data->platform = header.platform;
        data->sampleCount = count;
        data->outputWidth = width;
        data->outputHeight = height;
        data->albedoWidth = albedoWidth;
        data->albedoHeight = albedoHeight;
        data->dependencyCount = dependencies;
        uint32_t formFactors = 0;
        // The short-circuit order matters: the form factor count is known only after the
        // dependencies are read, and it is limited before its array is allocated.
        if (!ReadArray(stream, dependencies, data->dependencies) || !ReadU32(stream, formFactors) || formFactors > kMaxFormFactors
            || !ReadArray(stream, formFactors, data->formFactors) || !stream.IsOk())
        {
            FreeRadSystemCore(data);
            return nullptr;
        }
        data->formFactorCount = formFactors;
        // Form factors must be sorted by target, so that those of one sample lie together and a
        // start offset per sample can find them. Targets 0, 0, 2, 5 pass; 0, 2, 1 fail at the
        // third.
        uint32_t previousTarget = 0;
        for (uint32_t i = 0; i < formFactors; ++i)
        {
            const FormFactor& f = data->formFactors[i];
            // With a sample count of 0, any form factor fails here, since no target can be below
            // 0.
            if (f.target >= count || f.target < previousTarget || f.dependency >= dependencies || !std::isfinite(f.weight) || f.weight < 0.0f)
            {
                FreeRadSystemCore(data);
                return nullptr;
            }
            previousTarget = f.target;
        }
        return data;
    }

    // Reads header, probe count and resolution, then positions, visibility, dependencies and form
    // factors, each of the last two behind its own count.
    RadProbeSetCore* ReadRadProbeSetCoreFromStream(Geo::IGeoStream& stream, uint32_t)
    {
        Header header;
        uint32_t count, resolution;
        if (!ReadHeader(stream, kMagicProbeSetCore, header) || !ReadU32(stream, count) || !ReadU32(stream, resolution))
            return nullptr;
        if (count > kMaxProbes || !InRange(resolution, 1, kMaxEnvironmentResolution))
            return nullptr;
        RadProbeSetCore* data = NewObject<RadProbeSetCore>();
        if (data == nullptr)
            return nullptr;
        data->guid = header.guid;
        data->platform = header.platform;
        data->probeCount = count;
        data->resolution = resolution;
        uint32_t dependencies = 0, formFactors = 0;
        // The chain stops at the first failure, and its order is the order of the data in the
        // stream. Unlike a system, a probe set may have no dependencies.
        bool ok = ReadArray(stream, uint64_t(count) * 3, data->positions)
            && ReadArray(stream, uint64_t(count) * 6 * resolution * resolution, data->visibility)
            && ReadU32(stream, dependencies) && dependencies <= kMaxDependencies && ReadArray(stream, dependencies, data->dependencies);
        // On a failure the count may be unread or over the limit, so it is not stored.
        data->dependencyCount = ok ? dependencies : 0;
        ok = ok && ReadU32(stream, formFactors) && formFactors <= kMaxFormFactors && ReadArray(stream, formFactors, data->formFactors) && stream.IsOk();
        if (!ok)
        {
            FreeRadProbeSetCore(data);
            return nullptr;
        }
        data->formFactorCount = formFactors;
        for (uint32_t i = 0; i < formFactors; ++i)
        {
            const ProbeFormFactor& f = data->formFactors[i];
            bool finite = std::isfinite(f.weight) && f.weight >= 0.0f;
            for (int k = 0; k < 3; ++k)
                finite = finite && std::isfinite(f.direction[k]);
            // With no dependencies, any form factor is refused, as its index cannot be below 0. No
            // order by probe is asked for, unlike the targets of a system.
            if (f.probe >= count || f.dependency >= dependencies || !finite)
            {
                FreeRadProbeSetCore(data);
                return nullptr;
            }
        }
        return data;
    }

    // Each writer must emit its fields in the order its reader takes them. The values are not
    // checked here, so data outside the reader's limits would be written and then refused on
    // loading. A failed write stops the chain and leaves what was already written in the stream.
    bool WriteInputWorkspaceToStream(const InputWorkspace& d, Geo::IGeoStream& s)
    {
        return WriteHeader(s, kMagicInputWorkspace, d.guid, d.platform) && WriteU32(s, d.sampleCount) && WriteU32(s, d.outputWidth)
            && WriteU32(s, d.outputHeight) && WriteArray(s, d.samples, d.sampleCount) && s.IsOk();
    }

    // The structure has no platform, so the header carries 0 and the reader drops the field.
    bool WriteVisibilityDataToStream(const VisibilityData& d, Geo::IGeoStream& s)
    {
        return WriteHeader(s, kMagicVisibility, d.guid, 0) && WriteU32(s, d.sampleCount) && WriteU32(s, d.resolution)
            && WriteArray(s, d.visibility, uint64_t(d.sampleCount) * 6 * d.resolution * d.resolution) && s.IsOk();
    }

    bool WriteAlbedoWorkspaceToStream(const AlbedoWorkspaceMaterialData& d, Geo::IGeoStream& s)
    {
        return WriteHeader(s, kMagicAlbedoWorkspace, d.guid, 0) && WriteU32(s, d.albedoWidth) && WriteU32(s, d.albedoHeight)
            && WriteU32(s, d.materialCount) && WriteArray(s, d.materials, d.materialCount)
            && WriteArray(s, d.texelMaterials, uint64_t(d.albedoWidth) * d.albedoHeight) && s.IsOk();
    }

    // The form factors are written as they stand; they must already be sorted by target or the
    // reader refuses them.
    bool WriteRadSystemCoreToStream(const RadSystemCore& d, Geo::IGeoStream& s)
    {
        return WriteHeader(s, kMagicSystemCore, d.guid, d.platform) && WriteU32(s, d.sampleCount) && WriteU32(s, d.outputWidth)
            && WriteU32(s, d.outputHeight) && WriteU32(s, d.albedoWidth) && WriteU32(s, d.albedoHeight) && WriteU32(s, d.dependencyCount)
            && WriteArray(s, d.dependencies, d.dependencyCount) && WriteU32(s, d.formFactorCount)
            && WriteArray(s, d.formFactors, d.formFactorCount) && s.IsOk();
    }

    // The two counts stand directly before their arrays here rather than with the sizes at the
    // front, matching the staged reads of the reader.
    bool WriteRadProbeSetCoreToStream(const RadProbeSetCore& d, Geo::IGeoStream& s)
    {
        return WriteHeader(s, kMagicProbeSetCore, d.guid, d.platform) && WriteU32(s, d.probeCount) && WriteU32(s, d.resolution)
            && WriteArray(s, d.positions, uint64_t(d.probeCount) * 3)
            && WriteArray(s, d.visibility, uint64_t(d.probeCount) * 6 * d.resolution * d.resolution) && WriteU32(s, d.dependencyCount)
            && WriteArray(s, d.dependencies, d.dependencyCount) && WriteU32(s, d.formFactorCount)
            && WriteArray(s, d.formFactors, d.formFactorCount) && s.IsOk();
    }

    // The arrays go before the object that points to them. This also serves half-read objects,
    // because AlignedFree accepts the null arrays NewObject left; the other Free functions work
    // the same way.
    void FreeInputWorkspace(InputWorkspace* data)
    {
        if (data == nullptr)
            return;
        Geo::AlignedFree(data->samples);
        Geo::AlignedFree(data);
    }

    void FreeVisibilityData(VisibilityData* data)
    {
        if (data == nullptr)
            return;
        Geo::AlignedFree(data->visibility);
        Geo::AlignedFree(data);
    }

    void FreeAlbedoWorkspace(AlbedoWorkspaceMaterialData* data)
    {
        if (data == nullptr)
            return;
        Geo::AlignedFree(data->materials);
        Geo::AlignedFree(data->texelMaterials);
        Geo::AlignedFree(data);
    }

    void FreeRadSystemCore(RadSystemCore* data)
    {
        if (data == nullptr)
            return;
        Geo::AlignedFree(data->dependencies);
        Geo::AlignedFree(data->formFactors);
        Geo::AlignedFree(data);
    }

    void FreeRadProbeSetCore(RadProbeSetCore* data)
    {
        if (data == nullptr)
            return;
        Geo::AlignedFree(data->positions);
        Geo::AlignedFree(data->visibility);
        Geo::AlignedFree(data->dependencies);
        Geo::AlignedFree(data->formFactors);
        Geo::AlignedFree(data);
    }

    int32_t GetPlatform(const InputWorkspace* data) { return data != nullptr ? data->platform : 0; }
    int32_t GetPlatform(const RadSystemCore* data) { return data != nullptr ? data->platform : 0; }
    int32_t GetPlatform(const RadProbeSetCore* data) { return data != nullptr ? data->platform : 0; }

    // Leaves width and height untouched when there is no core.
    bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height)
    {
        if (core == nullptr)
            return false;
        width = static_cast<int32_t>(core->albedoWidth);
        height = static_cast<int32_t>(core->albedoHeight);
        return true;
    }

    // For 10 materials this gives 10 × 2 + 16 = 36, and 0 for null. UpdateMaterialInAlbedoTextures
    // here takes the workspace but does not use it.
    uint32_t CalcMaterialGuidsLookupWorkspaceSize(const AlbedoWorkspaceMaterialData* data)
    {
        return data != nullptr ? data->materialCount * 2u + 16u : 0u;
    }

    // Finds the material's index by a linear search over the GUIDs, converts the colour once, then
    // scans every texel for that index. It returns true when the material is listed, even if no
    // texel uses it.
    bool UpdateMaterialInAlbedoTextures(const AlbedoWorkspaceMaterialData* data, void*, const GeoGuid& materialGuid,
        const float colour[4], uint8_t* buffer, int32_t width, int32_t height)
    {
        // The buffer is taken as tightly packed, width × height × 4 bytes, and its size must match
        // the data exactly because texels are paired by index.
        if (data == nullptr || buffer == nullptr || width != int32_t(data->albedoWidth) || height != int32_t(data->albedoHeight))
            return false;
        uint32_t material = 0;
        // If a GUID is listed twice, the first entry decides.
        while (material < data->materialCount && data->materials[material] != materialGuid)
            ++material;
        if (material == data->materialCount)
            return false;
        uint8_t bytes[4];
        for (int k = 0; k < 4; ++k)
        {
            // Clamped to 0..1 first, as the byte cannot hold more. Adding 0.5 rounds to nearest:
            // 0.5 gives 127.5 + 0.5 = 128. The bytes stay linear, with no gamma curve applied.
            float v = colour[k] < 0.0f ? 0.0f : (colour[k] > 1.0f ? 1.0f : colour[k]);
            bytes[k] = static_cast<uint8_t>(v * 255.0f + 0.5f);
        }
        for (uint64_t i = 0; i < uint64_t(width) * height; ++i)
            if (data->texelMaterials[i] == material)
                std::memcpy(buffer + i * 4, bytes, 4);
        return true;
    }

    // In falling order, which EvaluateFalloff relies on: index 0 is the farthest sample and index
    // 12 the nearest to the light.
    const float kFalloffSamplePositions[13] = { 0.681385f, 0.534522f, 0.443203f, 0.377964f, 0.327327f, 0.285714f, 0.25f,
        0.218218f, 0.188982f, 0.161165f, 0.133631f, 0.104828f, 0.0714286f };

    DefaultLightMethodSelector::DefaultLightMethodSelector()
    {
        // Inverse-square falloff until the host replaces the table.
        for (int i = 0; i < 13; ++i)
        {
            const float x = kFalloffSamplePositions[i];
            // The 1 in the denominator keeps the value finite near the light. At x = 0.25 it gives
            // 1 / (1 + 25 × 0.0625), about 0.39.
            falloff[i] = 1.0f / (1.0f + 25.0f * x * x);
        }
    }

    // Turns the 13 samples into a continuous curve over 0..1 by linear interpolation, with the two
    // ends closed by fixed values of 1 and 0.
    float EvaluateFalloff(const DefaultLightMethodSelector& selector, float t)
    {
        // Written as a negated test so that NaN is caught along with negative values; both are
        // treated as being at the light and give 1.
        if (!(t >= 0.0f))
            t = 0.0f;
        // At the range and beyond there is no light, whatever the table holds.
        if (t >= 1.0f)
            return 0.0f;
        // The sample positions fall from 0.68 to 0.07: below the last the curve rises linearly to 1 at
        // the light, above the first it falls linearly to 0 at the range.
        if (t <= kFalloffSamplePositions[12])
        {
            // Here a runs from 0 at the light to 1 at the last sample. Halfway, with the default
            // falloff[12] of about 0.887, the result is about 0.943.
            const float a = t / kFalloffSamplePositions[12];
            return 1.0f + (selector.falloff[12] - 1.0f) * a;
        }
        if (t >= kFalloffSamplePositions[0])
        {
            // Here a runs from 0 at the first sample to 1 at the range; halfway between them, half
            // of falloff[0] is left.
            const float a = (t - kFalloffSamplePositions[0]) / (1.0f - kFalloffSamplePositions[0]);
            return selector.falloff[0] * (1.0f - a);
        }
        for (int i = 0; i < 12; ++i)
        {
            const float hi = kFalloffSamplePositions[i], lo = kFalloffSamplePositions[i + 1];
            // Neighbouring intervals share their end points and agree there, so it does not matter
            // which one takes a value that falls on a sample.
            if (t <= hi && t >= lo)
            {
                // Measured from the nearer sample: t = 0.267857 lies midway between 0.25 and
                // 0.285714, so a is 0.5 and the result is the mean of falloff[6] and falloff[5],
                // about 0.36 by default.
                const float a = (t - lo) / (hi - lo);
                return selector.falloff[i + 1] + (selector.falloff[i] - selector.falloff[i + 1]) * a;
            }
        }
        // The tests above leave only values between the outer samples, which the intervals cover
        // without gaps, so this return just completes the function.
        return 0.0f;
    }
}
