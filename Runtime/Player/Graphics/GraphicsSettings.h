// The graphics settings manager: the shaders of the deferred render paths, the shaders always
// included in a build and the variant collections warmed up when graphics start. Its class entry
// also creates and destroys the render manager and the halo manager.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Player/Graphics/ShaderReferenceTypes.h"

// The shader of one deferred pass and its stored mode (which the player does not consult).
struct BuiltinShaderSettings
{
    PPtr<ShaderReferenceType> m_Shader;
    int32_t m_Mode = 1;

    // Stored mode first: the reverse of the declaration order.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
};

// What the settings need of shaders and materials, which live with the shader code; it installs
// this at start-up. Without it no shader resolves and no collection warms up.
class GraphicsShaderAccess
{
public:
    virtual ~GraphicsShaderAccess();

    // Resolves the shader (loading it when needed): -1 when the reference gives no shader, 0 when
    // its parsed form has no sub-shader, else the pass count of the active sub-shader.
    virtual int32_t GetActivePassCount(int32_t shaderInstanceID) = 0;
    // A new material for the shader, named after it, with the hide flags; its instance ID.
    virtual int32_t CreateMaterial(int32_t shaderInstanceID, uint32_t hideFlags) = 0;
    virtual int32_t GetMaterialShader(int32_t materialInstanceID) = 0;
    virtual void SetMaterialShader(int32_t materialInstanceID, int32_t shaderInstanceID) = 0;
    // Resolves the collection and warms it up; false when the reference gives no collection.
    virtual bool WarmUpCollection(int32_t collectionInstanceID) = 0;
};

// Null goes back to none. The access object must outlive its installation.
void SetGraphicsShaderAccess(GraphicsShaderAccess* access);
GraphicsShaderAccess* GetGraphicsShaderAccess();

class GraphicsSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 30;
    static constexpr const char* kClassName = "GraphicsSettings";
    static constexpr bool kIsAbstract = false;

    typedef std::vector<PPtr<ShaderReferenceType>, LabelAllocator<PPtr<ShaderReferenceType>, kMemShader>> ShaderArray;
    typedef std::vector<PPtr<ShaderVariantCollectionReferenceType>, LabelAllocator<PPtr<ShaderVariantCollectionReferenceType>, kMemShader>> CollectionArray;

    explicit GraphicsSettings(MemLabelId label);
    ~GraphicsSettings() override;

    int32_t GetClassIDVirtual() const override;
    // The operation after Reset: the stored modes go back to 1, the shaders stay.
    void ResetToDefaults() override;
    void ResetBuiltinShaderModes();

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Each preloaded collection that resolves is warmed up, in order; the graphics start-up calls it
    // once, after the built-in resources.
    void WarmUpPreloadedShaders();

    // The class entry's post-registration and shut-down hooks.
    static void CreateRenderManagers();
    static void DestroyRenderManagers();

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    // Only stored and remapped; the player reads nothing from it.
    ShaderArray m_AlwaysIncludedShaders;
    CollectionArray m_PreloadedShaders;
};

// The render loop's check of a deferred pass: keeps the material in the slot (an instance ID, 0 for
// empty) on the record's shader when the shader has at least requiredPasses passes; otherwise logs
// and leaves the slot alone. The deferred shading and legacy paths ask for 2, reflections for 1.
void EnsureShaderPasses(const BuiltinShaderSettings& settings, int32_t& materialSlot, int32_t requiredPasses);

// The manager in slot 6 of the manager context; both may answer null before it exists.
GraphicsSettings& GetGraphicsSettings();
GraphicsSettings* GetGraphicsSettingsPtr();
