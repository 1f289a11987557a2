// The script runtime started as the player starts it, with the script API's internal calls
// registered by its first step and the engine's class registrations.
#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/RegisterParticleClasses.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/UI/UIModule.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace
{
    // Starts the script runtime once for the whole test program, passing the script API's
    // internal-call registration to the base environment. The base calls back into the overrides
    // here: one adds the engine's native classes to the registry, the other finishes the GUI
    // layer's set-up. A native class that a test produces by its class ID has to be registered
    // here or by the test itself.
    class ScriptAPIEnvironment : public ScriptRuntimeEnvironment
    {
    public:
        ScriptAPIEnvironment() : ScriptRuntimeEnvironment(&RegisterScriptAPIInternalCalls) {}

    protected:
        void RegisterClasses(ClassRegistry& registry) override
        {
            RegisterAudioClasses(registry);
            RegisterAssetBundleClass(registry);
            // The graphics classes, before any test's stand-ins take their class IDs.
            RegisterShadersClasses(registry);
            RegisterTextureClass(registry);
            RegisterTexture2DClass(registry);
            RegisterRenderTextureClass(registry);
            RegisterMeshClasses(registry);
            RegisterRendererClasses(registry);
            RegisterParticleClasses(registry);
            RegisterSpriteClass(registry);
            RegisterSpriteRendererClass(registry);
            RegisterCameraClasses(registry);
            TextRenderingPrivate::RegisterFontClass(registry);
            TextRenderingPrivate::RegisterGUITextClass(registry);
            TextRenderingPrivate::RegisterTextMeshClass(registry);
            RegisterLightingClasses(registry);
            RegisterGUILayerClasses(registry);
            UI::RegisterUIClasses(registry);
        }
        // Kept apart from the registrations: it belongs to the hook for a started runtime, while
        // RegisterClasses works on the registry it is handed.
        void Started() override { GUILayer::InitializeClass(); }
    };

    // The initializer runs during static initialization, so the environment is known to GoogleTest
    // before it runs the tests. GoogleTest takes ownership of the object, so nothing here may
    // delete it.
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptAPIEnvironment());
}
