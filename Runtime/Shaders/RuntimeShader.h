// The runtime form of a shader: sub-shaders (best first) and their passes, each pass one draw
// with its render state and programs; the removal of what the device cannot run, and the post-load
// choice of the active sub-shader, the sub-shader per render path, the queue and the batching.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

class Shader;
class ShaderMessageList;
struct ShaderPassContext;

namespace PassForge
{
    class PropertySheet;

    enum LightMode : int32_t
    {
        kLightModeAlways = 0,
        kLightModeVertex,
        kLightModeVertexLM,
        kLightModeVertexLMRGBM,
        kLightModeForwardBase,
        kLightModeForwardAdd,
        kLightModePrepassBase,
        kLightModePrepassFinal,
        kLightModeShadowCaster,
        kLightModeShadowCollector,
        kLightModeDeferred,
        kLightModeMeta,
        kLightModeCount,
    };
    const char* GetLightModeName(int32_t lightMode);
    // The resolved float values of the names as 32-bit patterns, hashed; 0 for no names.
    uint32_t ComputePropertyValuesHash(const std::vector<int32_t>& names, const PropertySheet* material, const ShaderPassContext& context);
    int32_t GetRenderPathGroup(int32_t lightMode);

    enum PassType : int32_t
    {
        kPassNormal = 0,
        kPassUse = 1,
        kPassGrab = 2,
    };

    class Pass
    {
    public:
        explicit Pass(int32_t type);
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        void AddRef() { ++m_RefCount; }
        void Release();

        // A use pass never is; a grab pass needs render textures; a normal pass needs its vertex
        // and fragment programs (reported on the console) and blend support.
        bool IsSupported() const;
        // From the LIGHTMODE tag ("Invalid lightMode: " logged for an unknown value) and the
        // REQUIREOPTIONS tag.
        void ResolveLightMode();
        // Over the pass, the keyword set and its variants' parameter values: the same set-up gives
        // the same hash.
        uint32_t ComputeStateHash(const ShaderKeywordSet& keywords, const PropertySheet* material, const ShaderPassContext& context) const;
        // Normal passes apply their state and programs and answer the vertex channel bindings.
        const VertexChannelBindings* ApplyPass(uint32_t key, const PropertySheet* material, const ShaderPassContext& context, Shader* shader);

        PassRenderState& GetState() { return m_State; }
        const PassRenderState& GetState() const { return m_State; }
        int32_t GetLightMode() const { return m_LightMode; }
        const std::string& GetName() const { return m_Name; }
        void SetName(const std::string& name) { m_Name = name; }
        int32_t GetType() const { return m_Type; }
        int32_t GetRefCount() const { return m_RefCount; }
        bool RequiresSoftVegetation() const { return m_RequiresSoftVegetation != 0; }
        ShaderTagMap& GetTags() { return m_Tags; }
        const ShaderTagMap& GetTags() const { return m_Tags; }
        int32_t GetGrabTextureName() const { return m_GrabTextureName; }
        void SetGrabTextureName(int32_t name) { m_GrabTextureName = name; }
        PassPropertyUsage& GetPropertyUsage() { return m_PropertyUsage; }

        // Through Release only: a pass is shared by every sub-shader holding it.
        ~Pass() = default;

    private:
        PassRenderState m_State;
        int32_t m_LightMode = kLightModeAlways;
        std::string m_Name;
        int32_t m_Type;
        int32_t m_RefCount = 1;
        int32_t m_RequiresSoftVegetation = 0;
        ShaderTagMap m_Tags;
        int32_t m_GrabTextureName = -1;
        PassPropertyUsage m_PropertyUsage;
    };

    class SubShader
    {
    public:
        SubShader() = default;
        ~SubShader();
        SubShader(const SubShader&) = delete;
        SubShader& operator=(const SubShader&) = delete;

        // The same passes (one more reference each), tags and LOD; facts are left for PostLoad.
        static SubShader* Clone(const SubShader& source);

        void AddPass(Pass* pass);
        void FindPassesByName(const std::string& name, std::vector<Pass*>& out) const;
        bool RemoveUnsupportedPasses();
        int32_t FindShadowCasterPass() const;
        void UpdatePassFacts();

        int32_t GetPassCount() const { return static_cast<int32_t>(m_Passes.size()); }
        Pass* GetPass(int32_t index) const { return m_Passes[index]; }
        ShaderTagMap& GetTags() { return m_Tags; }
        const ShaderTagMap& GetTags() const { return m_Tags; }
        int32_t GetLOD() const { return m_LOD; }
        void SetLOD(int32_t lod) { m_LOD = lod; }
        int32_t GetPathMask() const { return m_PathMask; }
        bool HasForwardAddPass() const { return m_HasForwardAdd != 0; }
        bool ForwardAddNeedsShadows() const { return m_ForwardAddShadows != 0; }
        bool HasLitPath() const { return m_LitPath != 0; }
        bool CastsShadows() const { return m_CastsShadows != 0; }
        int32_t GetShadowCasterPassIndex() const { return m_ShadowCasterPass; }
        int32_t GetRenderQueue() const { return m_RenderQueue; }

    private:
        void RemovePassAt(size_t index);

        std::vector<Pass*> m_Passes;
        ShaderTagMap m_Tags;
        int32_t m_LOD = 0;
        int32_t m_PathMask = 0;
        uint8_t m_HasForwardAdd = 0;
        uint8_t m_ForwardAddShadows = 0;
        uint8_t m_LitPath = 0;
        uint8_t m_CastsShadows = 1;
        int32_t m_ShadowCasterPass = -1;
        int32_t m_RenderQueue = -1;
    };

    class RuntimeShader
    {
    public:
        RuntimeShader();
        ~RuntimeShader();
        RuntimeShader(const RuntimeShader&) = delete;
        RuntimeShader& operator=(const RuntimeShader&) = delete;

        int32_t FindTagValue(int32_t tag, bool activeOnly) const;
        int32_t GetSubShaderQueue(int32_t index) const;
        PropertySheet* CreatePropertySheet() const;
        void PostLoad();
        // Every sub-shader of the fallback shader's runtime form, cloned, goes behind ours.
        void AppendFallbackSubShaders(const std::string& fallbackName, Shader::DependencyArray* dependencies, bool baked);
        void ResolveDependencies(Shader::DependencyArray* dependencies, bool baked);
        void RemoveUnsupportedSubShaders();
        // Every pass makes its device states for the material's key and values.
        void PrepareStates(uint32_t key, const PropertySheet* material, const ShaderPassContext& context);

        std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
        const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
        int32_t GetSubShaderCount() const { return static_cast<int32_t>(m_SubShaders.size()); }
        SubShader& GetSubShader(int32_t index) const { return *m_SubShaders[index]; }
        int32_t GetPathSubShader(int32_t group) const { return m_PathSubShader[group]; }
        int32_t GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
        int32_t GetRenderQueue() const { return m_RenderQueue; }
        int32_t GetMaximumLOD() const { return m_MaximumLOD; }
        void SetMaximumLOD(int32_t lod) { m_MaximumLOD = lod; }
        bool GetIgnoreProjector() const { return m_IgnoreProjector != 0; }
        int32_t GetBatchingMode() const { return m_BatchingMode; }
        bool HasLitPath() const { return m_LitPath != 0; }
        const std::vector<int32_t>& GetStateProperties() const { return m_StateProperties; }
        // Takes the caller's reference.
        void SetDefaultSheet(PropertySheet* sheet);
        PropertySheet* GetDefaultSheet() const { return m_DefaultSheet; }
        std::vector<std::pair<std::string, std::string>>& GetDependencies() { return m_Dependencies; }
        const std::string& GetFallbackName() const { return m_FallbackName; }
        void SetFallbackName(const std::string& name) { m_FallbackName = name; }
        const std::string& GetCustomEditorName() const { return m_CustomEditorName; }
        void SetCustomEditorName(const std::string& name) { m_CustomEditorName = name; }

    private:
        std::vector<SubShader*> m_SubShaders;
        int32_t m_PathSubShader[5] = { -1, -1, -1, -1, -1 };
        int32_t m_ActiveSubShader = 0;
        int32_t m_RenderQueue = 2000;
        int32_t m_MaximumLOD = -1;
        uint8_t m_IgnoreProjector = 0;
        int32_t m_BatchingMode = 0;
        uint8_t m_LitPath = 0;
        std::vector<int32_t> m_StateProperties;
        PropertySheet* m_DefaultSheet = nullptr;
        std::vector<std::pair<std::string, std::string>> m_Dependencies;
        std::string m_FallbackName;
        std::string m_CustomEditorName;
    };
}
