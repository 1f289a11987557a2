// GPU program variants: the variants of one pass stage, each compiled for a keyword set, the
// choice of the variant that serves a requested set (cached per set), and lazy GPU programs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class GpuProgram;
class GpuProgramParameters;
struct VertexChannelBindings;

struct ShaderKeywordSetHash
{
    // Over the first 64 bits, so sets differing only in keywords 64..127 share buckets.
    size_t operator()(const ShaderKeywordSet& set) const
    {
        const uint64_t k = static_cast<uint64_t>(set.bits[0]) | (static_cast<uint64_t>(set.bits[1]) << 32);
        const uint64_t x = k * 4097u + 0x7ED55D16u;
        const uint32_t h = static_cast<uint32_t>(x ^ (x >> 19)) ^ 0xC761C23Cu;
        return static_cast<size_t>(h * 33u + 0x165667B1u);
    }
};

namespace PassForge
{
    enum GetSubProgramStatus : int32_t
    {
        kSubProgramServed = 0,
        kSubProgramCannotRun = 2,
    };

    class SubProgram
    {
    public:
        SubProgram(const std::string& source, void* shaderData);
        // Has the device destroy the GPU program.
        ~SubProgram();
        SubProgram(const SubProgram&) = delete;
        SubProgram& operator=(const SubProgram&) = delete;

        // Creates the GPU program through the device once; the source is dropped once one exists.
        void EnsureGpuProgram();

        GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
        void SetGpuProgram(GpuProgram* program) { m_GpuProgram = program; }
        const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
        void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
        const std::string& GetSource() const { return m_Source; }
        void SetName(const std::string& name) { m_Name = name; }
        GpuProgramParameters& GetParameters() { return *m_Parameters; }
        VertexChannelBindings& GetChannelBindings() { return *m_ChannelBindings; }

    private:
        GpuProgramParameters* m_Parameters;
        VertexChannelBindings* m_ChannelBindings;
        GpuProgram* m_GpuProgram;
        ShaderKeywordSet m_Keywords;
        std::string m_Source;
        std::string m_Name;
        void* m_ShaderData;
    };

    class Program : public ThreadSharedObject
    {
    public:
        Program(int32_t expectedVariantCount, uint32_t conversionValue);
        // Hands every variant to the device's DestroySubProgram.
        ~Program() override;

        // A variant whose program exists but reports itself unsupported is recorded as failed and
        // destroyed (except without a device, renderer 4).
        void AddSubProgram(SubProgram* variant);
        // The variant that serves the requested set: fewest keywords it lacks (each costs 16),
        // then most shared; failed variants skipped, the earlier one on ties. Answers are cached
        // per requested set (empty answers too), except for a variant that cannot run (status 2).
        SubProgram* GetSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& usedKeywords, int32_t& status);
        bool IsUsable() const { return m_Populated && !m_Variants.empty(); }
        void UpdateShadowVariantFlag();
        bool HasShadowVariants() const { return m_ShadowVariants; }
        void AddFailedKeywords(const ShaderKeywordSet& keywords);
        // Destroys every variant of the listed sets; clears the cache first.
        void RemoveVariants(const std::vector<ShaderKeywordSet>& keywordSets);

        int32_t GetGpuProgramID() const { return m_GpuProgramID; }
        void SetGpuProgramID(int32_t id) { m_GpuProgramID = id; }
        uint32_t GetConversionValue() const { return m_ConversionValue; }
        size_t GetVariantCount() const { return m_Variants.size(); }
        SubProgram* GetVariant(size_t index) const { return m_Variants[index]; }
        const std::vector<ShaderKeywordSet>& GetFailedKeywords() const { return m_FailedKeywords; }
        size_t GetCachedLookupCount() const { return m_LookupCache.size(); }
        // The scoring pass alone, without the cache.
        SubProgram* FindBestVariant(const ShaderKeywordSet& requested) const;

    private:
        bool IsFailed(const ShaderKeywordSet& keywords) const;

        std::vector<SubProgram*> m_Variants;
        std::vector<ShaderKeywordSet> m_VariantKeywords;
        // A map, not a table with a reserved empty key: every 128-bit value is a valid keyword set.
        std::unordered_map<ShaderKeywordSet, SubProgram*, ShaderKeywordSetHash> m_LookupCache;
        int32_t m_GpuProgramID;
        uint32_t m_ConversionValue;
        std::vector<ShaderKeywordSet> m_FailedKeywords;
        bool m_Populated;
        bool m_ShadowVariants;
    };
}
