// GPU program variants and their choice by keyword set.
#include "Runtime/Shaders/ShaderProgram.h"

#include <algorithm>
#include <bit>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

namespace
{
    // Frees with the shader label, the same one Program uses when it deletes a variant itself.
    void DeleteSubProgram(PassForge::SubProgram* variant)
    {
        ORVIX_DELETE(variant, kMemShader);
    }

    // Devices destroy variants on their own schedule through this.
    struct InstallSubProgramDeleter
    {
        // Runs during static initialisation, so the deleter is registered without an explicit
        // call.
        InstallSubProgramDeleter() { SetSubProgramDeleter(&DeleteSubProgram); }
    } s_InstallSubProgramDeleter;

    // A missing device reads as renderer 4, the kind for which the support checks below are
    // waived.
    int32_t RendererKind()
    {
        const GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr ? device->GetRenderer() : 4;
    }

    // Counts over all 128 keyword bits. A keyword the variant has but the request does not costs
    // 16, and a shared one earns 1; a requested keyword absent from the variant merely earns
    // nothing. For a request of {A, C}, variant {A, B} scores 1 - 16 = -15, the variant without
    // keywords 0 and {A} 1, so {A} wins.
    int32_t Score(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested)
    {
        int32_t shared = 0;
        int32_t lacking = 0;
        for (int32_t i = 0; i < 4; ++i)
        {
            shared += std::popcount(variant.bits[i] & requested.bits[i]);
            lacking += std::popcount(variant.bits[i] & ~requested.bits[i]);
        }
        return shared - 16 * lacking;
    }
}

namespace PassForge
{
    // Parameters and bindings are allocated at once because their getters return references; the
    // GPU program waits for EnsureGpuProgram.
    SubProgram::SubProgram(const std::string& source, void* shaderData)
        : m_Parameters(ORVIX_NEW(GpuProgramParameters, kMemShader)())
        , m_ChannelBindings(ORVIX_NEW(VertexChannelBindings, kMemShader)())
        , m_GpuProgram(nullptr)
        , m_Source(source)
        , m_ShaderData(shaderData)
    {
    }

    SubProgram::~SubProgram()
    {
        if (m_GpuProgram != nullptr)
        {
            // The device destroys its own program; plain delete is used only when no device
            // exists.
            if (GfxDevice* device = GetGfxDevicePtr())
                device->DestroyGpuProgram(m_GpuProgram);
            else
                delete m_GpuProgram;
        }
        ORVIX_DELETE(m_Parameters, kMemShader);
        ORVIX_DELETE(m_ChannelBindings, kMemShader);
    }

    void SubProgram::EnsureGpuProgram()
    {
        if (m_GpuProgram != nullptr)
            return;
        GfxDevice* device = GetGfxDevicePtr();
        // Nothing is recorded without a device, so a later call can still create the program.
        if (device == nullptr)
            return;
        CreateGpuProgramOutput output;
        (void)m_ShaderData;
        m_GpuProgram = device->CreateGpuProgram(m_Source, output);
        device->SetGpuProgramName(m_GpuProgram, m_Name.c_str());
        // The output hands over ownership of the block. Its contents are copied into the existing
        // one, so references from GetParameters stay valid, and the handed-over block is then
        // freed.
        if (GpuProgramParameters* parameters = output.TakeParameters())
        {
            // The output allocated it with the device's label.
            *m_Parameters = *parameters;
            ORVIX_DELETE(parameters, kMemGfxDevice);
        }
        if (VertexChannelBindings* bindings = output.TakeChannelBindings())
        {
            *m_ChannelBindings = *bindings;
            ORVIX_DELETE(bindings, kMemGfxDevice);
        }
        if (m_GpuProgram != nullptr)
        {
            // Swapping with an empty string releases the memory, which clear need not do. After a
            // failed creation both strings are kept, since another call will need them.
            std::string().swap(m_Source);
            std::string().swap(m_Name);
        }
    }

    Program::Program(int32_t expectedVariantCount, uint32_t conversionValue)
        : m_GpuProgramID(-1)
        , m_ConversionValue(conversionValue)
        , m_Populated(false)
        , m_ShadowVariants(false)
    {
        // The count only sizes the reservations; more variants may be added.
        if (expectedVariantCount > 0)
        {
            m_Variants.reserve(static_cast<size_t>(expectedVariantCount));
            m_VariantKeywords.reserve(static_cast<size_t>(expectedVariantCount));
        }
    }

    Program::~Program()
    {
        GfxDevice* device = GetGfxDevicePtr();
        for (SubProgram* variant : m_Variants)
        {
            if (device != nullptr)
                device->DestroySubProgram(variant);
            else
                ORVIX_DELETE(variant, kMemShader);
        }
    }

    // Takes ownership of the variant, which may already be destroyed on return, so callers must
    // not use it afterwards without knowing it was kept.
    void Program::AddSubProgram(SubProgram* variant)
    {
        m_Populated = true;
        // A variant without a GPU program is accepted, because its support is judged only when
        // GetSubProgram creates the program.
        if (variant->GetGpuProgram() != nullptr && !variant->GetGpuProgram()->IsSupported() && RendererKind() != 4)
        {
            AddFailedKeywords(variant->GetKeywords());
            ORVIX_DELETE(variant, kMemShader);
            return;
        }
        // Both vectors grow together: index i in one must describe index i in the other, as
        // scoring reads only the keyword copy.
        m_Variants.push_back(variant);
        m_VariantKeywords.push_back(variant->GetKeywords());
    }

    bool Program::IsFailed(const ShaderKeywordSet& keywords) const
    {
        return std::find(m_FailedKeywords.begin(), m_FailedKeywords.end(), keywords) != m_FailedKeywords.end();
    }

    SubProgram* Program::FindBestVariant(const ShaderKeywordSet& requested) const
    {
        SubProgram* best = nullptr;
        int32_t bestScore = 0;
        for (size_t i = 0; i < m_Variants.size(); ++i)
        {
            if (IsFailed(m_VariantKeywords[i]))
                continue;
            const int32_t score = Score(m_VariantKeywords[i], requested);
            // The first candidate is taken whatever its score, so a variant at -15 is still chosen
            // when nothing else remains. The strict comparison keeps the earlier variant on a tie.
            if (best == nullptr || score > bestScore)
            {
                best = m_Variants[i];
                bestScore = score;
            }
        }
        return best;
    }

    SubProgram* Program::GetSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& usedKeywords, int32_t& status)
    {
        status = kSubProgramServed;
        usedKeywords = requested;
        // This early null is not cached, so variants added later are found.
        if (m_GpuProgramID == -1 && m_Variants.empty())
            return nullptr;
        const auto cached = m_LookupCache.find(requested);
        if (cached != m_LookupCache.end())
        {
            // The caller learns the keywords of the variant actually served, which may differ from
            // those requested; a cached null leaves the requested set in place.
            if (cached->second != nullptr)
                usedKeywords = cached->second->GetKeywords();
            return cached->second;
        }
        SubProgram* variant = FindBestVariant(requested);
        if (variant != nullptr)
        {
            usedKeywords = variant->GetKeywords();
            variant->EnsureGpuProgram();
            const GpuProgram* program = variant->GetGpuProgram();
            // Both a program that could not be created and one that is unsupported count as unable
            // to run. The variant is still returned, so callers must look at status as well as the
            // pointer.
            if ((program == nullptr || !program->IsSupported()) && RendererKind() != 4)
            {
                AddFailedKeywords(requested);
                // With its own set on the failed list, FindBestVariant skips this variant and the
                // next request can fall to another one.
                AddFailedKeywords(variant->GetKeywords());
                status = kSubProgramCannotRun;
                m_Populated = true;
            }
        }
        // Caching a failed choice would pin the request to it and prevent that second selection.
        if (status != kSubProgramCannotRun)
            m_LookupCache.emplace(requested, variant);
        return variant;
    }

    // Recomputed from scratch over the current variants; adding or removing variants does not
    // refresh the flag. One variant with any of bits 6 to 8 in its first keyword word is enough.
    void Program::UpdateShadowVariantFlag()
    {
        m_ShadowVariants = false;
        for (const ShaderKeywordSet& keywords : m_VariantKeywords)
        {
            if ((keywords.bits[0] & 0x1C0u) != 0)
                m_ShadowVariants = true;
        }
    }

    void Program::AddFailedKeywords(const ShaderKeywordSet& keywords)
    {
        if (!IsFailed(keywords))
            m_FailedKeywords.push_back(keywords);
    }

    void Program::RemoveVariants(const std::vector<ShaderKeywordSet>& keywordSets)
    {
        // The cache holds raw pointers to variants, which would dangle once these are destroyed.
        m_LookupCache.clear();
        GfxDevice* device = GetGfxDevicePtr();
        for (const ShaderKeywordSet& keywords : keywordSets)
        {
            for (size_t i = 0; i < m_Variants.size();)
            {
                if (m_VariantKeywords[i] != keywords)
                {
                    ++i;
                    continue;
                }
                if (device != nullptr)
                    device->DestroySubProgram(m_Variants[i]);
                else
                    ORVIX_DELETE(m_Variants[i], kMemShader);
                // The last element fills the gap in both vectors and i stays put, so the moved
                // element is tested too. Removing A from [A, B, C, A] gives [A, B, C], then [C,
                // B]. The order changes, and with it which variant wins a tie.
                m_Variants[i] = m_Variants.back();
                m_VariantKeywords[i] = m_VariantKeywords.back();
                m_Variants.pop_back();
                m_VariantKeywords.pop_back();
            }
        }
    }
}
