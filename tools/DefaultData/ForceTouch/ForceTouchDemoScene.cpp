/*
 * Builds the force-touch demo's level in memory and writes it out as a whole data folder. The
 * entry point starts the script runtime, writes the scene and shuts the runtime down again,
 * because the scene's behaviours are live script objects while it is being built. DemoScene
 * gathers what it makes in two lists, shared assets and root game objects; Make fills them, the
 * writing callback reads them and the destructor releases them. The scene is a local of the inner
 * function, so it is gone before the runtime is cleaned up.
 */
#include "tools/DefaultData/ForceTouch/ForceTouchDemoScene.h"

#include <initializer_list>
#include <vector>

#include "Plugins/ForceTouch/ForceTouchDemo.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/SceneSurfaces.h"
#include "tools/DefaultData/UnlitTextureShader.h"

namespace
{
    // The side of the square circle texture. The sprite's pixels per unit is derived from it, so
    // changing it alters the sharpness of the marker but not its size in the world.
    constexpr int kCirclePixels = 64;

    ColorRGBA32 Rgb(const unsigned char (&c)[3]) { return ColorRGBA32(c[0], c[1], c[2], 255); }

    // The shader draws opaquely, so the circle's corners carry the background's grey: over the
    // full-screen sprite the marker reads as a disc.
    Texture2D* MakeCircleTexture()
    {
        std::vector<ColorRGBA32> texels(size_t(kCirclePixels * kCirclePixels));
        const float centre = kCirclePixels * 0.5f;
        for (int y = 0; y < kCirclePixels; ++y)
            for (int x = 0; x < kCirclePixels; ++x)
            {
                // Distances are measured from texel centres, hence the added 0.5. With centre 32,
                // texel (0, 31) gives 31.5² + 0.5² = 992.5, within 32² = 1024, so the disc reaches
                // the texture's edge; the corner (0, 0) gives 1984.5 and takes the background.
                const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
                const bool inside = dx * dx + dy * dy <= centre * centre;
                // Texels are stored row by row. The disc is symmetric, so it looks the same
                // whichever row the texture treats as its top.
                texels[size_t(y * kCirclePixels + x)] = inside ? Rgb(kForceTouchDemoMarker) : Rgb(kForceTouchDemoBackground);
            }
        return MakeLightmapTexture(texels, kCirclePixels, kCirclePixels, "TouchMarkerCircle");
    }

    Texture2D* MakeBackgroundTexture()
    {
        // The 16 texels must match the 4 × 4 size passed below; change them together.
        const std::vector<ColorRGBA32> texels(16, Rgb(kForceTouchDemoBackground));
        return MakeLightmapTexture(texels, 4, 4, "ForceTouchDemoBackground");
    }

    // Makes a square sprite from the texture's first pixels × pixels texels, with its pivot in the
    // middle. Its side in world units is pixels divided by pixelsPerUnit. Returns null, with the
    // reason logged, when the sprite is refused; the caller owns the result.
    Sprite* MakeSprite(Texture2D* texture, float pixels, float pixelsPerUnit, const char* name)
    {
        std::string error;
        Sprite* sprite = CreateSprite(texture, Rectf(0.0f, 0.0f, pixels, pixels), Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, 0,
            Vector4f(0.0f, 0.0f, 0.0f, 0.0f), &error);
        if (sprite == nullptr)
            ErrorString("The force-touch demo's sprite " + std::string(name) + " cannot be made: " + error);
        else
            sprite->SetName(name);
        return sprite;
    }

    // Makes an object with a sprite renderer on the z axis. Returns null without logging when the
    // object can't be created; the caller reports the failure. Sprite and material must not be
    // null: the material is dereferenced here.
    GameObject* MakeSpriteObject(const char* name, bool active, Sprite* sprite, Orvix::Material* material, float z)
    {
        GameObject* object = CreateGameObjectWithHideFlags(name, active, 0, "Transform", "SpriteRenderer", nullptr);
        if (object == nullptr)
            return nullptr;
        static_cast<Transform*>(object->GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, z));
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(object->FindComponentExact(SpriteRenderer::kClassID));
        renderer->SetSprite(sprite);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        return object;
    }

    // Owns everything listed in it and destroys it when it goes out of scope. A copy would destroy
    // the same objects a second time, so it is kept as one local and captured by reference.
    struct DemoScene
    {
        std::vector<Object*> assets;
        std::vector<GameObject*> roots;

        // Roots go before assets, since their renderers still refer to the sprites and materials.
        // The destructor also runs after a failed Make, when the lists hold only what was
        // finished.
        ~DemoScene()
        {
            for (GameObject* root : roots)
                DestroyObjectImmediately(root);
            for (Object* asset : assets)
                DestroySingleObject(asset);
        }

        // Works from the bottom up: textures and shader, then the sprites and materials on them,
        // then the game objects, and last the behaviours. Each stage is checked before the next
        // dereferences its results, and new objects enter the lists before the check so that an
        // early return doesn't lose them.
        bool Make()
        {
            Texture2D* circle = MakeCircleTexture();
            Texture2D* background = MakeBackgroundTexture();
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
            for (Object* object : std::initializer_list<Object*>{ circle, background, shader })
                if (object != nullptr)
                    assets.push_back(object);
            if (circle == nullptr || background == nullptr || shader == nullptr)
                return false;
            shader->SetName(kUnlitTextureShaderName);
            if (!shader->SetScript(GetUnlitTextureShaderText()))
            {
                ErrorString("The force-touch demo's unlit textured shader does not parse");
                return false;
            }
            // Both textures come from the lightmap helper and get their sprite settings here.
            // Clamping keeps filtering at a sprite's border from blending in texels of the
            // opposite side.
            for (Texture2D* texture : { circle, background })
            {
                texture->SetUsageMode(0);
                texture->SetWrapMode(kTexWrapClamp);
            }
            // The texture has a single colour, so point filtering loses nothing; the circle keeps
            // its own filter mode.
            background->SetFilterMode(kTexFilterNearest);
            // 64 pixels over a marker size of 2 units gives 32 pixels per unit, so the circle is 2
            // units wide at scale 1.
            Sprite* circleSprite = MakeSprite(circle, float(kCirclePixels), kCirclePixels / kForceTouchDemoMarkerSize, "TouchMarkerCircle");
            // 4 pixels at 4 per unit make a sprite of 1 × 1 world unit at scale 1.
            Sprite* backgroundSprite = MakeSprite(background, 4.0f, 4.0f, "ForceTouchDemoBackground");
            Orvix::Material* circleMaterial = MakeTexturedMaterial(shader, circle, "TouchMarker");
            Orvix::Material* backgroundMaterial = MakeTexturedMaterial(shader, background, "ForceTouchDemoBackground");
            for (Object* object : std::initializer_list<Object*>{ circleSprite, backgroundSprite, circleMaterial, backgroundMaterial })
                if (object != nullptr)
                    assets.push_back(object);
            if (circleSprite == nullptr || backgroundSprite == nullptr || circleMaterial == nullptr || backgroundMaterial == nullptr)
                return false;

            // The camera looks along +z from z = -10: the markers at z = 0 in front of the sprite at z = 1.
            GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
            if (camera == nullptr)
                return false;
            roots.push_back(camera);
            // Replaces the name "Main Camera" that MakeSceneCamera gives.
            camera->SetName("ForceTouchDemo");
            Camera* lens = static_cast<Camera*>(camera->FindComponentExact(Camera::kClassID));
            // The shared camera helper sets up a perspective view; these calls switch it to an
            // orthographic one. The helper's solid-colour clear stays in force, now with black as
            // its colour.
            lens->SetOrthographic(true);
            lens->SetOrthographicSize(kForceTouchDemoOrthographicSize);
            lens->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));

            GameObject* sprite = MakeSpriteObject("ScreenFitSprite", true, backgroundSprite, backgroundMaterial, 1.0f);
            // The marker starts inactive because it serves only as the pattern for the spawner. It
            // is still a root, so it is written to the level and destroyed with it.
            GameObject* marker = MakeSpriteObject("TouchMarker", false, circleSprite, circleMaterial, 0.0f);
            for (GameObject* object : { sprite, marker })
                if (object != nullptr)
                    roots.push_back(object);
            if (sprite == nullptr || marker == nullptr)
                return false;
            using namespace OrvixPlugins;
            // The chain stops at the first behaviour that can't be added. It dereferences the
            // camera, sprite and marker, so it has to stay below their null checks.
            const bool behaviours = AddScriptBehaviour(assets, *camera, ForceTouchDemo::Class()) != nullptr &&
                AddScriptBehaviour(assets, *camera, ForceTouchDebugOverlay::Class()) != nullptr &&
                AddScriptBehaviour(assets, *sprite, ScreenFitSprite::Class()) != nullptr &&
                AddScriptBehaviour(assets, *marker, TouchMarker::Class()) != nullptr;
            // The spawner comes last, and only when the other four behaviours exist, so the one
            // null test below covers a failure of any of the five.
            TouchMarkerSpawner* spawner = behaviours ? static_cast<TouchMarkerSpawner*>(AddScriptBehaviour(assets, *camera, TouchMarkerSpawner::Class())) : nullptr;
            if (spawner == nullptr)
                return false;
            // The script field holds a script-side object, not the engine's own GameObject, so the
            // marker's scripting object is fetched or created first. This needs the script runtime
            // running and has to happen before the scene is written, or the spawner would be
            // stored without its marker.
            spawner->markerPrefab = static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(marker)));
            return true;
        }
    };

    bool WriteForceTouchDemoScene(const std::string& dataFolder)
    {
        DemoScene scene;
        if (!scene.Make())
        {
            ErrorString("The force-touch demo's scene cannot be made");
            return false;
        }
        // Captures the scene by reference, so it may only be called while this function's local is
        // alive. Assets are added first, then the objects collected from the root hierarchies; the
        // first refusal ends the writing.
        const auto addScene = [&scene](SerializedFileWriter& writer) {
            for (Object* asset : scene.assets)
                if (!writer.AddObject(asset))
                    return false;
            std::vector<Object*> objects;
            for (GameObject* root : scene.roots)
                CollectHierarchy(*root, objects);
            for (Object* object : objects)
                if (!writer.AddObject(object))
                    return false;
            return true;
        };
        // The player loads the plug-in's image, which holds the demo's classes.
        const auto adjustManager = [](Object& manager) {
            // The callback takes a plain Object, and the cast picks out the script manager; a
            // manager of another class passes through unchanged.
            if (TarmicManager* scripts = dynamic_cast<TarmicManager*>(&manager))
                scripts->GetAssemblyNames().push_back(OrvixPlugins::kImageName);
        };
        return WriteSceneDataFolder(dataFolder, addScene, adjustManager);
    }
}

bool WriteForceTouchDemoDataFolder(const std::string& dataFolder)
{
    // The runtime has to be up before the scene is made, since the behaviours' classes come from
    // these two images. When it doesn't start, the function returns without the cleanup below.
    if (!StartScriptsForWriting(dataFolder, { "OrvixEngine.dll", OrvixPlugins::kImageName }))
        return false;
    // The result is kept in a variable so that the runtime is cleaned up whether or not the
    // writing succeeded.
    const bool written = WriteForceTouchDemoScene(dataFolder);
    CleanupScriptRuntime();
    return written;
}
