// The rendering paths' scene: every kind of light and ambient the deferred paths draw.
#include "tools/DefaultData/RenderPathsScene.h"

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/SceneSurfaces.h"

namespace
{
    // The layer the point light leaves out.
    const uint32_t kUnlitByPointLayer = 9;

    // Owns what MakeScene builds until the data folder is written. MakeScene adds to it step by
    // step, so when it stops halfway the destructor still frees the objects recorded so far.
    struct RenderPathsScene
    {
        // Recorded in the order they are made, which is also the order they are written in: the
        // camera comes first.
        std::vector<GameObject*> gameObjects;
        // Meshes, textures, the shader, materials and the light probes, stored beside the objects.
        std::vector<Object*> assets;
        // Shortcuts to two entries of assets, not second owners. The lightmap settings callback
        // reads them when the level is written.
        LightProbes* probes = nullptr;
        Texture2D* lightmap = nullptr;

        // Records the object for destruction and for writing, and hands the same pointer back so
        // that a call can wrap a factory. A null passes through unrecorded, which lets MakeScene
        // make several assets and test them together afterwards.
        template<class T>
        T* Keep(T* object)
        {
            if (object != nullptr)
                assets.push_back(object);
            return object;
        }

        // The game objects go first, since their renderers and the reflection probe refer to the
        // assets.
        ~RenderPathsScene()
        {
            for (GameObject* gameObject : gameObjects)
                DestroyObjectImmediately(gameObject);
            // Last made, first destroyed: the shader is kept before the materials that use it, so
            // it outlives them. The test compares before it decrements, so three assets are
            // visited as 2, 1, 0 and an empty list ends at once although the index is unsigned.
            for (size_t i = assets.size(); i-- > 0;)
                DestroySingleObject(assets[i]);
        }
    };

    // What the lightmap and the probes were baked from: the ambient and a warm light from above.
    BakeScene BakedLight()
    {
        // Shared by the floor's lightmap and the probe lattice, so the floor and the objects above
        // it get matching ambient light. The sun, the point light and the spot light are not part
        // of it: they are added as realtime lights, and baking them too would count them twice.
        BakeScene bake;
        bake.ambient = ColorRGBAf(0.12f, 0.14f, 0.2f, 1.0f);
        BakeLight sky;
        // The direction points from the surface towards the light. Its y is about 0.94 after
        // normalising, so the upward-facing floor is lit almost head on.
        sky.toLight = Normalize(Vector3f(0.2f, 1.0f, -0.3f));
        sky.color = ColorRGBAf(0.25f, 0.22f, 0.15f, 1.0f);
        bake.lights = { sky };
        return bake;
    }

    // Makes a material owned by the scene. A null result needs no test at the call:
    // AddRendererObject turns it into a null renderer, which MakeScene checks.
    Orvix::Material* MakeMaterial(RenderPathsScene& scene, Shader* shader, const char* name, const ColorRGBAf& colour, float metallic)
    {
        Orvix::Material* material = scene.Keep(static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal)));
        if (material == nullptr)
            return nullptr;
        // The shader must be set before Reset, which would otherwise look for an error shader that
        // a tool cannot load. The name and the properties follow Reset so that they are applied to
        // the material it leaves behind.
        material->SetShader(shader);
        material->Reset();
        material->SetName(name);
        FastPropertyName colourName, metallicName;
        colourName.Init("_Color");
        metallicName.Init("_Metallic");
        material->SetColor(colourName, colour);
        material->SetFloat(metallicName, metallic);
        return material;
    }

    // Makes an object with one mesh and one material, scaled alike on all axes. The mesh and the
    // material stay owned by the scene's assets; several renderers may share a mesh, as the two
    // boxes do.
    MeshRenderer* AddRendererObject(RenderPathsScene& scene, const char* name, Mesh* mesh, Orvix::Material* material, const Vector3f& position, float scale)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        if (gameObject == nullptr || mesh == nullptr || material == nullptr)
            return nullptr;
        scene.gameObjects.push_back(gameObject);
        Transform& transform = *static_cast<Transform*>(gameObject->GetTransformPtr());
        transform.SetPosition(position);
        transform.SetLocalScale(Vector3f(scale, scale, scale));
        static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        // The slot takes the material's instance ID, not its pointer, and it exists only once the
        // material count has been set to 1.
        renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        return renderer;
    }

    // Makes a light at position that looks at target. For a directional light the two points
    // matter only through their difference: the sun's (0, 5, 0) and (0.9, 0, 2.2) give the
    // direction (0.9, -5, 2.2).
    Light* AddLightObject(RenderPathsScene& scene, const char* name, int32_t type, const Vector3f& position, const Vector3f& target, const ColorRGBAf& colour,
        float range)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", "Light", nullptr);
        if (gameObject == nullptr)
            return nullptr;
        scene.gameObjects.push_back(gameObject);
        Transform& transform = *static_cast<Transform*>(gameObject->GetTransformPtr());
        transform.SetPosition(position);
        Quaternionf facing = Quaternionf::Identity();
        // A point light shines all round, so it keeps the identity rotation and its target is
        // ignored. For the others the direction must not be zero or parallel to the up vector, or
        // the rotation is not defined; both directions used here are slanted.
        if (type != kLightPoint)
            LookRotationToQuaternion(target - position, Vector3f(0.0f, 1.0f, 0.0f), facing);
        transform.SetRotation(facing);
        Light* light = static_cast<Light*>(gameObject->FindComponentExact(Light::kClassID));
        light->SetType(type);
        light->SetColor(colour);
        light->SetIntensity(1.0f);
        light->SetRange(range);
        // Asks for per-pixel lighting, which the quality settings written below leave enough room
        // for.
        light->SetRenderMode(kLightRenderImportant);
        return light;
    }

    // A cube of one colour for the reflection probe.
    Cubemap* MakeProbeCube(const ColorRGBA32& colour)
    {
        Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemTexture, kCreateNormal));
        if (cube == nullptr || !cube->InitTexture(8, 8, kTexFormatRGBA32, 0, 6, -1, 0))
            return cube;
        for (int32_t face = 0; face < 6; ++face)
        {
            ImageView view;
            if (!cube->GetImageView(view, face, 0))
                continue;
            // Rows are stepped in bytes by the view's rowBytes and only then read as pixels,
            // because a row may be longer than its 8 x 4 = 32 bytes of colour. With one colour in
            // all texels, a reflection looks the same whatever its direction.
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    reinterpret_cast<ColorRGBA32*>(static_cast<uint8_t*>(view.data) + size_t(y) * size_t(view.rowBytes))[x] = colour;
        }
        cube->SetName("ProbeCube");
        return cube;
    }

    // Builds the scene in dependency order: shader, camera, baked assets, renderers, then lights
    // and reflection probe. On failure it logs or simply returns false, and what was recorded
    // stays in the scene for the destructor.
    bool MakeScene(RenderPathsScene& scene, int32_t renderingPath)
    {
        // Kept first, so it is written before the materials and destroyed after them.
        Shader* shader = scene.Keep(static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal)));
        if (shader == nullptr)
            return false;
        shader->SetName(kStandardShaderName);
        if (!shader->SetScript(GetStandardShaderText()))
        {
            ErrorString("The rendering paths scene's Standard shader does not parse");
            return false;
        }
        GameObject* cameraObject = MakeSceneCamera(Vector3f(0.0f, 2.4f, -4.6f), Vector3f(0.0f, 0.5f, 0.6f));
        if (cameraObject == nullptr)
            return false;
        scene.gameObjects.push_back(cameraObject);
        Camera& camera = *static_cast<Camera*>(cameraObject->FindComponentExact(Camera::kClassID));
        camera.SetRenderingPath(renderingPath);
        camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.12f, 0.2f, 1.0f));

        const BakeScene bake = BakedLight();
        SurfaceMesh floor;
        // The edges run 8 units along x and 8 along z, so the floor spans x from -4 to 4 and z
        // from -3 to 5. Their order matters: v x u is (0, 64, 0), which makes the normal point up.
        // The rectangle gives the floor the whole lightmap.
        floor.AddQuad(Vector3f(-4.0f, 0.0f, -3.0f), Vector3f(8.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 8.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        Mesh* floorMesh = scene.Keep(MakeSurfaceMesh(floor, "Floor"));
        // 8 x 8 texels over 8 x 8 units: one texel for each square unit of floor.
        scene.lightmap = scene.Keep(MakeLightmapTexture(BakeLightmapTexels(floor.ToBakeMesh(), bake, 8, 8), 8, 8, "FloorLightmap"));
        Mesh* sphereMesh = scene.Keep(static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal)));
        Mesh* cubeMesh = scene.Keep(static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal)));
        // The lattice's bounds enclose the centres of the sphere and both boxes. An object moved
        // outside them would no longer lie between probes.
        scene.probes = scene.Keep(MakeLightProbeLattice(Vector3f(-3.0f, 0.1f, -2.0f), Vector3f(3.0f, 2.5f, 3.0f), 2, 2, 2, bake));
        Cubemap* probeCube = scene.Keep(MakeProbeCube(ColorRGBA32(60, 140, 230, 255)));
        // One test covers all the assets made above, since Keep lets nulls through. It must stand
        // before the sphere and cube meshes are filled, which dereferences them.
        if (floorMesh == nullptr || scene.lightmap == nullptr || sphereMesh == nullptr || cubeMesh == nullptr || scene.probes == nullptr || probeCube == nullptr)
        {
            ErrorString("The rendering paths scene's meshes, lightmap, probes or probe cube cannot be made");
            return false;
        }
        sphereMesh->SetName("Sphere");
        BuildSphereMesh(*sphereMesh, 24, 16);
        cubeMesh->SetName("Cube");
        BuildSampleMesh(*cubeMesh, kMeshSampleCube);

        // The floor has to stay at the origin with scale 1: its lightmap was baked with an
        // identity transform, so moving or scaling it would part the baked light from the surface.
        MeshRenderer* floorRenderer =
            AddRendererObject(scene, "Floor", floorMesh, MakeMaterial(scene, shader, "Floor", ColorRGBAf(0.6f, 0.58f, 0.55f, 1.0f), 0.0f), Vector3f(0, 0, 0), 1.0f);
        MeshRenderer* sphere = AddRendererObject(scene, "ProbeLitSphere", sphereMesh,
            MakeMaterial(scene, shader, "Sphere", ColorRGBAf(0.9f, 0.5f, 0.4f, 1.0f), 0.0f), Vector3f(-1.3f, 0.7f, 0.4f), 1.3f);
        // Each box stands at half its scale, 0.5 for 1.0 here and 0.35 for 0.7 below, the height
        // at which a cube of side one centred on its origin rests on the floor. The high metallic
        // value makes the reflection probe's colour show.
        MeshRenderer* shiny = AddRendererObject(scene, "MetallicBox", cubeMesh, MakeMaterial(scene, shader, "Metal", ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f), 0.7f),
            Vector3f(1.4f, 0.5f, 0.9f), 1.0f);
        MeshRenderer* hidden = AddRendererObject(scene, "BoxOutOfThePointLight", cubeMesh,
            MakeMaterial(scene, shader, "Box", ColorRGBAf(0.5f, 0.85f, 0.5f, 1.0f), 0.0f), Vector3f(0.2f, 0.35f, -1.2f), 0.7f);
        if (floorRenderer == nullptr || sphere == nullptr || shiny == nullptr || hidden == nullptr)
        {
            ErrorString("The rendering paths scene's renderers cannot be made: a renderer class is not registered");
            return false;
        }
        // The floor takes its ambient from its baked lightmap, the others from the probes.
        floorRenderer->m_LightmapIndex = 0;
        // No further scaling is needed, as the quad's second UV set already spans the whole map.
        // The index 0 set above refers to the single entry given to SetLightmaps in
        // WriteRenderPathsDataFolder.
        floorRenderer->m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        hidden->GetGameObject().SetLayer(kUnlitByPointLayer);

        Light* sun = AddLightObject(scene, "Sun", kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.9f, 0.0f, 2.2f), ColorRGBAf(0.4f, 0.38f, 0.33f, 1.0f), 10.0f);
        // The target is only a placeholder, since a point light has no facing.
        Light* point = AddLightObject(scene, "Point", kLightPoint, Vector3f(1.2f, 1.4f, -0.6f), Vector3f(0, 0, 0), ColorRGBAf(0.6f, 0.3f, 0.15f, 1.0f), 4.0f);
        Light* spot = AddLightObject(scene, "Spot", kLightSpot, Vector3f(-2.5f, 3.0f, -1.5f), Vector3f(-0.8f, 0.0f, 1.0f), ColorRGBAf(0.25f, 0.35f, 0.55f, 1.0f), 9.0f);
        GameObject* probeObject = CreateGameObject("ReflectionProbe", "Transform", "ReflectionProbe", nullptr);
        if (sun == nullptr || point == nullptr || spot == nullptr || probeObject == nullptr)
        {
            ErrorString("The rendering paths scene's lights or reflection probe cannot be made");
            return false;
        }
        scene.gameObjects.push_back(probeObject);
        // The shadows also depend on the quality levels, which the writer's callback sets to allow
        // them.
        sun->SetShadowType(1);
        // Clears bit 9 and leaves the others set: the mask is 0xFFFFFDFF. The sun and the spot
        // light keep their masks, so the box on that layer is still lit by them.
        point->SetCullingMask(~(1u << kUnlitByPointLayer));
        spot->SetSpotAngle(55.0f);
        // Half a unit above the metallic box's centre. With the box size set below and no offset
        // set, the probe's volume runs from (-0.1, 0, -0.6) to (2.9, 2, 2.4) and holds that box.
        static_cast<Transform*>(probeObject->GetTransformPtr())->SetPosition(Vector3f(1.4f, 1.0f, 0.9f));
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(probeObject->FindComponentExact(ReflectionProbe::kClassID));
        // Custom mode goes with the texture assigned next. The cube is one of the scene's assets,
        // so it is stored in the same level as the probe that refers to it.
        probe.m_Mode = kReflectionProbeCustom;
        probe.m_CustomBakedTexture = PPtr<Texture>(probeCube);
        probe.m_BoxSize = Vector3f(3.0f, 2.0f, 3.0f);
        probe.m_BlendDistance = 0.5f;
        return true;
    }
}

// Builds the scene, then lets WriteSceneDataFolder call back for the level's objects, the managers
// and the lightmap settings. The callbacks hold the local scene by reference, so they may run only
// during that call; the scene is destroyed after it has returned.
bool WriteRenderPathsDataFolder(const std::string& dataFolder, int32_t renderingPath)
{
    RenderPathsScene scene;
    if (!MakeScene(scene, renderingPath))
        return false;
    return WriteSceneDataFolder(
        dataFolder,
        [&scene](SerializedFileWriter& writer) {
            // After the first failed add the short circuit skips the remaining ones, and the false
            // result reaches the folder writer.
            bool ok = true;
            for (Object* asset : scene.assets)
                ok = ok && writer.AddObject(asset);
            for (GameObject* gameObject : scene.gameObjects)
                ok = ok && AddWithComponents(writer, gameObject);
            return ok;
        },
        [](Object& manager) {
            // The callback is handed managers of different classes, so the class ID must be tested
            // before the cast.
            if (manager.GetClassIDVirtual() != QualitySettings::kClassID)
                return;
            // All levels get the same values, so the picture does not depend on which one is
            // active.
            for (QualitySetting& level : static_cast<QualitySettings&>(manager).m_QualitySettings)
            {
                // The scene has three lights, well below 8, so none has to fall back to cheaper
                // lighting for lack of room.
                level.pixelLightCount = 8;
                level.shadows = 1;
                // The floor corner farthest from the camera, (4, 0, 5), is about 10.7 units away,
                // so the whole floor lies within the shadow distance.
                level.shadowDistance = 20.0f;
                // The deferred paths draw into targets without multisampling: a multisampled
                // forward frame would differ from them along every edge.
                level.antiAliasing = 0;
            }
        },
        {},
        [&scene](LightmapSettings& settings) {
            // The list has this one entry, which makes it index 0, the index the floor's renderer
            // carries.
            LightmapData data;
            data.m_Lightmap = PPtr<Texture2D>(scene.lightmap);
            settings.SetLightmaps({ data });
            settings.SetLightProbes(scene.probes);
        });
}
