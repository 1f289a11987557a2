// The material: a shader paired with property values, kept as the stored saved properties and as
// a runtime property sheet built from the shader's defaults with the saved values laid over it;
// the keywords that pick program variants, a render-queue override and extra tags.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Shaders/OrvixPropertySheet.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

class Shader;
class Texture;
struct ShaderPassContext;
struct VertexChannelBindings;

namespace PassForge
{
    class Pass;
    class PropertySheet;
}

namespace Orvix
{
    class Material : public NamedObject, public PropertySheetOwner
    {
    public:
        typedef NamedObject Super;
        static constexpr int32_t kClassID = 21;
        static constexpr const char* kClassName = "Material";
        static constexpr bool kIsAbstract = false;

        explicit Material(MemLabelId label);
        ~Material() override;

        int32_t GetClassIDVirtual() const override;
        void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
        void Reset() override;
        int32_t GetMemoryUsage() const override;

        ORVIX_DECLARE_OBJECT_TRANSFERS()
        // "m_Shader", "m_ShaderKeywords" (aligned), "m_LightmapFlags", "m_CustomRenderQueue",
        // "stringTagMap" (tag texts), "m_SavedProperties".
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);

        // A run-time material on the shader, named after it, properties built.
        static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
        // Made once and kept hidden (hide flags 61): the default material has no shader; the
        // standard one is on the shader the shader-name map knows as "Standard" (the error shader
        // while none is loaded). The class clean-up forgets both.
        static Material* GetDefault();
        static Material* GetStandardMaterial();
        // The renderer's own copy ("<name> (Instance)"); the copy itself is answered unchanged.
        static Material* GetInstantiated(Material* material, int32_t rendererInstanceID, bool skipEditModeWarning);
        // Makes the copy that GetInstantiated fills for a material of a derived class (procedural
        // materials clone their generated state); a slot because that class lives above shaders.
        typedef Material* (*DerivedCloneFunction)(Material& source);
        static void SetDerivedCloneFunction(int32_t classID, DerivedCloneFunction clone);

        // The error shader when the reference does not resolve.
        Shader* GetShader() const;
        void SetShader(Shader* shader);
        int32_t GetPassCount() const;
        const VertexChannelBindings* SetPass(int32_t passIndex, ShaderPassContext& context, int32_t subShaderIndex);
        const VertexChannelBindings* SetPassWithShader(PassForge::Pass* pass, ShaderPassContext& context, Shader* shader);
        int32_t GetActualRenderQueue() const;
        int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
        void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
        int32_t FindTag(int32_t tag) const;
        void SetTag(int32_t tag, int32_t value) { m_TagMap[tag] = value; }

        void EnableKeyword(const char* name);
        void DisableKeyword(const char* name);
        const std::string& GetShaderKeywords() const { return m_ShaderKeywords; }
        const ShaderKeywordSet& GetKeywordSet() const { return m_KeywordSet; }

        void SetFloat(FastPropertyName name, float value);
        float GetFloat(FastPropertyName name);
        void SetColor(FastPropertyName name, const ColorRGBAf& color);
        ColorRGBAf GetColor(FastPropertyName name);
        void SetTexture(FastPropertyName name, Texture* texture);
        Texture* GetTexture(FastPropertyName name) const;
        void SetTextureOffset(FastPropertyName name, float x, float y);
        void SetTextureScale(FastPropertyName name, float x, float y);
        bool HasProperty(FastPropertyName name);

        void BuildProperties();
        void ReleaseProperties();
        void InvalidatePassCaches();
        void SetPassCachesDirty() override { m_PassCachesDirty = 1; }
        uint32_t ComputeCRC() const;

        PassForge::PropertySheet* GetProperties() const { return m_Properties; }
        OrvixPropertySheet& GetSavedProperties() { return m_SavedProperties; }
        bool IsStateChanged() const { return m_StateChanged != 0; }
        void SetStateChanged() { m_StateChanged = 1; }
        uint32_t GetStateHash() const { return m_StateHash; }
        int32_t GetInstanceOwner() const { return m_InstanceOwner; }
        uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
        void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }

        // The materials whose pass caches the next InvalidateQueuedMaterials clears.
        static void QueueForInvalidation(Material* material);
        static void InvalidateQueuedMaterials();
        static void CleanupMaterialClass();

    private:
        void UpdateStateCache();
        void CheckStateDependency(FastPropertyName name);
        void EnsureProperties();

        PPtr<Shader> m_Shader;
        PassForge::PropertySheet* m_Properties = nullptr;
        uint8_t m_PassCachesDirty = 0;
        int32_t m_CustomRenderQueue = -1;
        int32_t m_InstanceOwner = 0;
        OrvixPropertySheet m_SavedProperties;
        std::string m_ShaderKeywords;
        ShaderKeywordSet m_KeywordSet;
        uint32_t m_ShadowCasterHash = 0;
        uint32_t m_StateHash = 0;
        uint32_t m_LightmapFlags = 5;
        uint8_t m_StateChanged = 0;
        PassForge::ShaderTagMap m_TagMap;
    };
}
