// The engine's class tables, in registration order.
#include "Runtime/Player/Startup/EngineClassRegistration.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Input/RegisterInputClasses.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/GI/GIModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/RegisterParticleClasses.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/Player/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Resources/RegisterResourcesClasses.h"
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/UIModule.h"

namespace
{
    // Runs on demand, not at registration: RegisterEngineClasses only installs its address.
    // InitializeEngineNoGraphics registers the classes, while InitializeBuiltinResources runs
    // later in InitializeEngineGraphics, so fetching the font during registration would come
    // before the built-in resources are set up. No pointer is kept here; each call looks the font
    // up again.
    TextRenderingPrivate::Font* GetBuiltinFont()
    {
        Object* font = GetBuiltinResourceManager().FindResource(TextRenderingPrivate::Font::kClassID, "Arial.ttf");
        // Null passes through the cast, and an object of another type becomes null too, so a
        // caller must be ready for no font.
        return dynamic_cast<TextRenderingPrivate::Font*>(font);
    }
}

// Fills the registry only; InitializeEngineNoGraphics calls BuildClassTables straight after, so a
// class library added to the engine needs its call in this list to be there in time. Nothing is
// returned, so a caller learns of no failure from here.
void RegisterEngineClasses(ClassRegistry& registry)
{
    RegisterAllClasses(registry);
    // Passes on two stubs, PlayerSettings and then BuildSettings. Their hooks go along as function
    // pointers and are not called by this step: the field renames and the default cursor wait for
    // the registry's later phases.
    RegisterSettingsClasses(registry);
    RegisterGraphicsClasses(registry);
    RegisterResourcesClasses(registry);
    RegisterInputClasses(registry);
    RegisterTarmicClasses(registry);
    RegisterShadersClasses(registry);
    RegisterTextureClass(registry);
    RegisterTexture2DClass(registry);
    RegisterProceduralTexturesClasses(registry);
    RegisterCubemapClass(registry);
    RegisterTexture3DClass(registry);
    RegisterRenderTextureClass(registry);
    RegisterPreloadDataClass(registry);
    RegisterAvatarClass(registry);
    RegisterAnimationClipClass(registry);
    RegisterAssetBundleClass(registry);
    RegisterAnimatorControllerClasses(registry);
    RegisterDirectorPlayerClass(registry);
    RegisterAnimatorClass(registry);
    RegisterAudioClasses(registry);
    RegisterPhysicsClasses(registry);
    RegisterPhysics2DClasses(registry);
    RegisterLegacyNetworkClasses(registry);
    RegisterMeshClasses(registry);
    RegisterRendererClasses(registry);
    RegisterParticleClasses(registry);
    RegisterSpriteClass(registry);
    RegisterSpriteRendererClass(registry);
    RegisterCameraClasses(registry);
    RegisterLightingClasses(registry);
    // The realtime GI module registers itself at start-up; this keeps its registration linked.
    LinkRealtimeGIModule();
    TextRenderingPrivate::RegisterFontClass(registry);
    TextRenderingPrivate::RegisterTextMeshClass(registry);
    TextRenderingPrivate::RegisterGUITextClass(registry);
    // Two calls share this line, the UI classes first and the GUI layer's after them; keep both
    // when editing either.
    UI::RegisterUIClasses(registry);    RegisterGUILayerClasses(registry);
    // Glyphs no other face has come from the built-in font.
    TextRenderingPrivate::SetBuiltinFontFunction(&GetBuiltinFont);
}
