// The lit golden image's scene: five spheres under a sun, a spot light and two point lights.
#include "tools/DefaultData/LitSpheresScene.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/DefaultLitContent.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    // Turns one layout entry into a game object with a Transform and a Light. The component class
    // names go to CreateGameObject as a list that ends with nullptr. On failure the result is null
    // and MakeLitSpheresScene stops; otherwise the caller files the object in scene.lights, from
    // where it is later destroyed.
    GameObject* MakeLightObject(const LitSpheresLight& description)
    {
        GameObject* gameObject = CreateGameObject(description.name, "Transform", "Light", nullptr);
        if (gameObject == nullptr)
        {
            ErrorString("The lit spheres scene's light cannot be made: the light class is not registered");
            return nullptr;
        }
        Transform& transform = *static_cast<Transform*>(gameObject->GetTransformPtr());
        transform.SetPosition(description.position);
        Quaternionf facing = Quaternionf::Identity();
        // A point light has no direction, so its target is not read and it keeps the identity
        // rotation. Every other type faces along target minus position with +Y as up, so those two
        // points must differ.
        if (description.type != kLightPoint)
            LookRotationToQuaternion(description.target - description.position, Vector3f(0.0f, 1.0f, 0.0f), facing);
        transform.SetRotation(facing);
        Light& light = *static_cast<Light*>(gameObject->FindComponentExact(Light::kClassID));
        light.SetType(description.type);
        light.SetColor(description.color);
        light.SetIntensity(description.intensity);
        light.SetRange(description.range);
        light.SetSpotAngle(description.spotAngle);
        light.SetRenderMode(description.renderMode);
        return gameObject;
    }
}

// Stores each object in scene as soon as it exists, so that after an early return
// DestroyLitSpheresScene still finds what was made. The spheres leave here without a material:
// AddLitSpheresScene assigns it, because the material depends on the writer.
bool MakeLitSpheresScene(LitSpheresSceneObjects& scene)
{
    const LitSpheresLayout& layout = GetLitSpheresLayout();
    scene.camera = MakeSceneCamera(layout.cameraPosition, layout.cameraTarget);
    scene.mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Only the holder is made here; AddDefaultLitMaterial works on it later, once there is a
    // writer.
    scene.lit = new DefaultLitContent();
    if (scene.camera == nullptr || scene.mesh == nullptr)
    {
        ErrorString("The lit spheres scene cannot be made: the camera or mesh class is not registered");
        return false;
    }
    scene.mesh->SetName("Sphere");
    BuildSphereMesh(*scene.mesh, layout.sphereSegments, layout.sphereRings);
    for (size_t i = 0; i < layout.spheres.size(); ++i)
    {
        // The names count from zero in layout order, so "Sphere0" is the sphere nearest to the
        // camera.
        GameObject* sphere = CreateGameObject(("Sphere" + std::to_string(i)).c_str(), "Transform", "MeshFilter", "MeshRenderer", nullptr);
        if (sphere == nullptr)
        {
            ErrorString("The lit spheres scene's sphere cannot be made: the renderer classes are not registered");
            return false;
        }
        scene.spheres.push_back(sphere);
        static_cast<Transform*>(sphere->GetTransformPtr())->SetPosition(layout.spheres[i]);
        // All filters point to the one mesh, so it is added to the file once and has to outlive
        // the spheres.
        static_cast<MeshFilter*>(sphere->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(scene.mesh);
    }
    for (const LitSpheresLight& description : layout.lights)
    {
        GameObject* light = MakeLightObject(description);
        if (light == nullptr)
            return false;
        scene.lights.push_back(light);
    }
    return true;
}

// Needs a scene that MakeLitSpheresScene completed. The const reference only fixes the pointers in
// scene; the material and renderers behind them are still changed here.
bool AddLitSpheresScene(SerializedFileWriter& writer, const LitSpheresSceneObjects& scene)
{
    // The material is made here: it maps its shader to the shared assets of this writer's folder.
    if (scene.lit == nullptr || scene.mesh == nullptr || !AddDefaultLitMaterial(writer, nullptr, *scene.lit))
        return false;
    FastPropertyName color;
    color.Init("_Color");
    // The material can be tinted only after AddDefaultLitMaterial has succeeded above, since
    // before that there is none to colour.
    scene.lit->material->SetColor(color, GetLitSpheresLayout().sphereColor);
    bool ok = writer.AddObject(scene.mesh) && AddWithComponents(writer, scene.camera);
    for (GameObject* sphere : scene.spheres)
    {
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(sphere->FindComponentExact(MeshRenderer::kClassID));
        renderer.SetMaterialCount(1);
        // The slot holds the material's instance ID rather than a pointer, and it is set before
        // the sphere is handed to the writer.
        renderer.SetMaterialSlot(scene.lit->material->GetInstanceID(), 0);
        // Once ok is false the && skips every further write, while the loop itself runs on.
        ok = ok && AddWithComponents(writer, sphere);
    }
    for (GameObject* light : scene.lights)
        ok = ok && AddWithComponents(writer, light);
    return ok;
}

// Takes down a complete or a half-made scene. Game objects go first, then the mesh and the
// material they refer to.
void DestroyLitSpheresScene(LitSpheresSceneObjects& scene)
{
    std::vector<GameObject*> gameObjects = scene.spheres;
    gameObjects.insert(gameObjects.end(), scene.lights.begin(), scene.lights.end());
    gameObjects.push_back(scene.camera);
    for (GameObject* gameObject : gameObjects)
        if (gameObject != nullptr)
            DestroyObjectImmediately(gameObject);
    scene.spheres.clear();
    scene.lights.clear();
    // With the lists emptied and the pointers nulled, a second call finds nothing left to destroy.
    scene.camera = nullptr;
    if (scene.mesh != nullptr)
        DestroySingleObject(scene.mesh);
    scene.mesh = nullptr;
    if (scene.lit != nullptr)
    {
        DestroyDefaultLitContent(*scene.lit);
        delete scene.lit;
    }
    scene.lit = nullptr;
}

bool WriteLitSpheresDataFolder(const std::string& dataFolder, const LitSpheresSceneObjects& scene, bool gles2Only)
{
    // Two callbacks do the work: the first fills the level with the scene, the second adjusts
    // manager objects, which it tells apart by class ID before casting.
    return WriteSceneDataFolder(
        dataFolder, [&scene](SerializedFileWriter& writer) { return AddLitSpheresScene(writer, scene); },
        [gles2Only](Object& manager) {
            if (manager.GetClassIDVirtual() == QualitySettings::kClassID)
                for (QualitySetting& level : static_cast<QualitySettings&>(manager).m_QualitySettings)
                    level.pixelLightCount = GetLitSpheresLayout().pixelLightCount;
            // The assignment replaces the whole API list, so OpenGL ES 2 is the only entry left.
            if (gles2Only && manager.GetClassIDVirtual() == BuildSettings::kClassID)
                static_cast<BuildSettings&>(manager).m_GraphicsAPIs = {BuildSettings::kGraphicsAPIOpenGLES2};
        });
}
