#include "tools/DefaultData/LitScene.h"

#include <initializer_list>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/TextureWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    template<class T>
    T* Produce(LitSceneObjects& scene)
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (object != nullptr)
            scene.assets.push_back(object);
        return object;
    }

    Orvix::Material* MakeLitMaterial(LitSceneObjects& scene, Shader* shader, const char* name, Texture* texture, const ColorRGBAf& color)
    {
        Orvix::Material* material = Produce<Orvix::Material>(scene);
        if (material == nullptr)
            return nullptr;
        // The shader first: a reset without one reaches for the error shader.
        material->SetShader(shader);
        material->Reset();
        material->SetName(name);
        FastPropertyName mainTex, colorName;
        mainTex.Init("_MainTex");
        colorName.Init("_Color");
        if (texture != nullptr)
            material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(texture);
        material->GetSavedProperties().m_Colors[colorName] = color;
        return material;
    }

    GameObject* MakeRendered(const char* name, Mesh* mesh, Orvix::Material* material, const Vector3f& position, const Vector3f& euler,
        const Vector3f& scale)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        if (gameObject == nullptr)
            return nullptr;
        Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
        transform->SetPosition(position);
        transform->SetRotation(EulerToQuaternion(euler * kDeg2Rad));
        transform->SetLocalScale(scale);
        static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        return gameObject;
    }
}

bool MakeLitScene(LitSceneObjects& scene, Shader* standard)
{
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 1.0f, -4.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (scene.camera == nullptr)
        return false;
    if (standard == nullptr)
    {
        standard = Produce<Shader>(scene);
        if (standard != nullptr)
            standard->SetName(kStandardShaderName);
        // Without a device every program passes the platform check, so a text that fails here
        // fails on every device.
        if (standard == nullptr || !standard->SetScript(GetStandardShaderText()))
        {
            ErrorString("The lit scene's Standard shader cannot be made or does not parse");
            return false;
        }
    }
    Texture2D* texture = MakeTextureFromImageFile(GetFirstSceneTexturePath());
    if (texture != nullptr)
        scene.assets.push_back(texture);
    Mesh* cubeMesh = Produce<Mesh>(scene);
    Mesh* quadMesh = Produce<Mesh>(scene);
    if (texture == nullptr || cubeMesh == nullptr || quadMesh == nullptr)
    {
        ErrorString("The lit scene cannot be made: its texture or meshes are missing");
        return false;
    }
    texture->SetName("CubeTexture");
    texture->SetFilterMode(kTexFilterNearest);
    cubeMesh->SetName("Cube");
    BuildSampleMesh(*cubeMesh, kMeshSampleCube);
    quadMesh->SetName("Ground");
    BuildSampleMesh(*quadMesh, kMeshSampleQuad);
    Orvix::Material* cubeMaterial = MakeLitMaterial(scene, standard, "CubeMaterial", texture, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Orvix::Material* groundMaterial = MakeLitMaterial(scene, standard, "GroundMaterial", nullptr, ColorRGBAf(0.75f, 0.75f, 0.75f, 1.0f));
    if (cubeMaterial == nullptr || groundMaterial == nullptr)
    {
        ErrorString("The lit scene cannot be made: the material class cannot be produced");
        return false;
    }
    scene.cube = MakeRendered("TexturedCube", cubeMesh, cubeMaterial, Vector3f(0.0f, 0.6f, 0.0f), Vector3f(30.0f, 45.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    // The quad faces -z; turned a quarter about x it faces up.
    scene.ground = MakeRendered("Ground", quadMesh, groundMaterial, Vector3f(0.0f, -0.45f, 0.0f), Vector3f(90.0f, 0.0f, 0.0f), Vector3f(8.0f, 8.0f, 1.0f));
    scene.sun = CreateGameObject("Sun", "Transform", "Light", nullptr);
    if (scene.cube == nullptr || scene.ground == nullptr || scene.sun == nullptr)
    {
        ErrorString("The lit scene cannot be made: the renderer or light classes are not registered");
        return false;
    }
    // Down from the camera's left: the cube's left face is lit, its right face is away from the
    // light, and the shadow falls behind it to the right, on the ground the camera sees.
    Transform* sun = static_cast<Transform*>(scene.sun->GetTransformPtr());
    sun->SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
    sun->SetRotation(EulerToQuaternion(Vector3f(45.0f, 60.0f, 0.0f) * kDeg2Rad));
    Light* light = static_cast<Light*>(scene.sun->FindComponentExact(Light::kClassID));
    light->SetType(kLightDirectional);
    light->SetShadowType(1);
    light->SetIntensity(1.0f);
    light->SetColor(ColorRGBAf(1.0f, 0.96f, 0.88f, 1.0f));
    return true;
}

bool AddLitScene(SerializedFileWriter& writer, const LitSceneObjects& scene)
{
    for (Object* asset : scene.assets)
        if (!writer.AddObject(asset))
            return false;
    for (GameObject* gameObject : { scene.camera, scene.cube, scene.ground, scene.sun })
        if (!AddWithComponents(writer, gameObject))
            return false;
    return true;
}

void DestroyLitScene(LitSceneObjects& scene)
{
    for (GameObject** gameObject : { &scene.camera, &scene.cube, &scene.ground, &scene.sun })
        if (*gameObject != nullptr)
        {
            DestroyObjectImmediately(*gameObject);
            *gameObject = nullptr;
        }
    for (Object* asset : scene.assets)
        DestroySingleObject(asset);
    scene.assets.clear();
}

void ApplyLitSceneRenderSettings(RenderSettings& settings)
{
    const ColorRGBAf ambient(0.3f, 0.3f, 0.34f, 1.0f);
    settings.SetAmbient(kAmbientFlat, ambient, ambient, ambient, 1.0f);
}

bool WriteLitSceneDataFolder(const std::string& dataFolder, const LitSceneObjects& scene)
{
    return WriteSceneDataFolder(
        dataFolder, [&scene](SerializedFileWriter& writer) { return AddLitScene(writer, scene); }, {},
        [](RenderSettings& settings) { ApplyLitSceneRenderSettings(settings); });
}
