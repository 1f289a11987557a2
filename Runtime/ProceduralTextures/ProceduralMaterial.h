// A material whose textures the procedural kit generates from a package graph and typed inputs:
// it decides when to generate (loading behaviour, rebuilds, input changes, time) and hands copies
// of its data record to the procedural system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/ProceduralTextures/ProceduralTypes.h"
#include "Runtime/Shaders/Material.h"

class ClassRegistry;
class ProceduralArchive;
class ProceduralTexture;

// The system keeps instance IDs rather than pointers in its commands and looks the material up
// again when a result comes back, so a material may be destroyed while a job still works on a copy
// of its record.
class ProceduralMaterial : public Orvix::Material
{
public:
    typedef Orvix::Material Super;
    static constexpr int32_t kClassID = 185;
    static constexpr const char* kClassName = "ProceduralMaterial";
    static constexpr bool kIsAbstract = false;

    explicit ProceduralMaterial(MemLabelId label);
    ~ProceduralMaterial() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CleanupBeforeDestroy() override;

    void ReleaseHolder();
    void RebuildTextures();
    void SetInput(ProceduralInput* input, const ProceduralValue& value);
    void SetInputByName(const std::string& name, const ProceduralValue& value);
    void UpdateAnimation(float time);
    // Takes back the record that a link or compute job worked on. The system deletes the record
    // right after this call, so nothing may keep a pointer to it.
    void AdoptData(const ProceduralMaterialData& record);
    ProceduralMaterial* Clone();
    static void ReloadAll(bool unload, bool load);

    // Jobs work on copies made when the request is posted, so a flag set here afterwards does not
    // reach a job already queued.
    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    bool IsInvalid() const { return m_Data.IsInvalid(); }
    bool IsReadable() const { return (m_Data.m_Flags & kProceduralReadable) != 0; }
    int32_t GetLoadingBehavior() const { return m_Data.m_LoadingBehavior; }
    // RequestComputation does not raise this count; it lowers it when a job of the same material
    // is already queued. Uploaded results and jobs that could not run lower it as well, so whoever
    // asks for a generation has to raise it first. It is a plain integer, not an atomic one.
    int32_t GetPendingGenerations() const { return m_PendingGenerations; }
    void IncrementPendingGenerations() { ++m_PendingGenerations; }
    void DecrementPendingGenerations() { --m_PendingGenerations; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    int32_t GetLoadGeneration() const { return m_LoadGeneration; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }

    // What the data builder and tests fill before the material wakes.
    void SetPackage(ProceduralArchive* package);
    void SetTextures(const std::vector<ProceduralTexture*>& textures);
    void SetSize(int32_t width, int32_t height);
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }

private:
    void SetupFromPackage();
    void ResolveAlphaSources();
    void RecreateTextures();

    int32_t m_PendingGenerations = 0;
    PPtr<ProceduralArchive> m_ProceduralPackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
    int32_t m_LoadGeneration = 0;
};

void RegisterProceduralMaterialClass(ClassRegistry& registry);
