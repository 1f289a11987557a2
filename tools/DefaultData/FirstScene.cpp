// The first scene: the camera and the textured cube it looks at.
#include "tools/DefaultData/FirstScene.h"

#include <initializer_list>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/TextureWriter.h"
#include "tools/DefaultData/DefaultDataPaths.h"
#include "tools/DefaultData/UnlitTextureShader.h"

namespace
{
    // Makes the four assets, links them, then builds the game object that uses them. Each failure
    // returns early and leaves the finished parts in scene, so the caller can release them the
    // same way after success or failure.
    bool MakeTexturedCube(FirstSceneObjects& scene)
    {
        Texture2D* texture = MakeTextureFromImageFile(GetFirstSceneTexturePath());
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
        Orvix::Material* material = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
        // The assets are handed to scene before the null check below. If the image can't be
        // loaded, for example, the mesh, shader and material are already listed and get destroyed
        // with the scene.
        for (Object* object : std::initializer_list<Object*>{texture, mesh, shader, material})
            if (object != nullptr)
                scene.assets.push_back(object);
        if (texture == nullptr || mesh == nullptr || shader == nullptr || material == nullptr)
        {
            ErrorString("The first scene's textured cube cannot be made: its texture, mesh, shader or material is missing");
            return false;
        }
        texture->SetName("CubeTexture");
        texture->SetFilterMode(kTexFilterNearest);
        mesh->SetName("Cube");
        BuildSampleMesh(*mesh, kMeshSampleCube);
        shader->SetName(kUnlitTextureShaderName);
        // Without a device every program passes the platform check, so a text that fails here fails
        // on every device.
        if (!shader->SetScript(GetUnlitTextureShaderText()))
        {
            ErrorString("The first scene's unlit textured shader does not parse");
            return false;
        }
        // The shader first: a reset without one reaches for the error shader, which the tool cannot
        // load.
        material->SetShader(shader);
        material->Reset();
        material->SetName("CubeMaterial");
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        // The slot refers to the texture object itself, so the texture has to go into the same
        // writer as the material; AddFirstScene sees to that by adding the whole asset list.
        material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(texture);

        // The component names are a variable argument list, and the closing nullptr marks its end;
        // a new component name goes before it.
        GameObject* cube = CreateGameObject("TexturedCube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        if (cube == nullptr)
        {
            ErrorString("The first scene's textured cube cannot be made: the renderer classes are not registered");
            return false;
        }
        // Stored before the components are set up, so the object already belongs to the scene
        // while the rest of the function works on it.
        scene.cube = cube;
        Transform* transform = static_cast<Transform*>(cube->GetTransformPtr());
        transform->SetPosition(Vector3f(0.0f, 0.6f, 0.0f));
        // EulerToQuaternion is given radians: 30 degrees becomes about 0.524 and 45 degrees about
        // 0.785.
        transform->SetRotation(EulerToQuaternion(Vector3f(30.0f * kDeg2Rad, 45.0f * kDeg2Rad, 0.0f)));
        MeshFilter* filter = static_cast<MeshFilter*>(cube->FindComponentExact(MeshFilter::kClassID));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(cube->FindComponentExact(MeshRenderer::kClassID));
        filter->SetSharedMesh(mesh);
        // The count comes first because slot 0 has to exist before it can be filled. The slot
        // takes the material's instance ID, not its pointer.
        renderer->SetMaterialCount(1);
        renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        return true;
    }

}

const char* GetFirstSceneTexturePath()
{
    // The string is static so that the returned pointer stays valid after the call; it is built on
    // the first call and reused afterwards.
    static const std::string path = std::string(BuildPaths::kDefaultDataSourceFolder) + "/CubeTexture.png";
    return path.c_str();
}

// The caller owns the returned game object. The target must differ from the position and must not
// lie straight above or below it, since the up vector is fixed at y and the view direction can't
// be parallel to it.
GameObject* MakeSceneCamera(const Vector3f& position, const Vector3f& target)
{
    GameObject* gameObject = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
    if (gameObject == nullptr)
    {
        ErrorString("The scene's camera cannot be made: the camera class is not registered");
        return nullptr;
    }
    Quaternionf facing;
    // The direction runs from the camera to the target: for the first scene, (0, 0, 0) minus (0,
    // 1, -4) gives (0, -1, 4), forwards and slightly down. Its length is not 1.
    LookRotationToQuaternion(target - position, Vector3f(0.0f, 1.0f, 0.0f), facing);
    Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
    transform->SetPosition(position);
    transform->SetRotation(facing);
    // A new camera's background, cleared to a solid colour; no skybox exists yet.
    Camera* camera = static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID));
    camera->SetClearFlags(kClearSolidColor);
    camera->SetFieldOfView(60.0f);
    return gameObject;
}

// A null game object counts as a failure, so a half-made scene is refused here. After a false
// return the writer may already hold the object and some of its components, so its content is
// incomplete.
bool AddWithComponents(SerializedFileWriter& writer, GameObject* gameObject)
{
    if (gameObject == nullptr || !writer.AddObject(gameObject))
        return false;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (!writer.AddObject(&gameObject->GetComponentAtIndex(i)))
            return false;
    return true;
}

bool MakeFirstScene(FirstSceneObjects& scene)
{
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 1.0f, -4.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // The cube is tried only when the camera exists, so a false return can leave scene without a
    // cube or assets.
    return scene.camera != nullptr && MakeTexturedCube(scene);
}

bool AddFirstScene(SerializedFileWriter& writer, const FirstSceneObjects& scene)
{
    // Stops at the first refused asset. The game objects follow the assets they use, the camera
    // before the cube.
    for (Object* asset : scene.assets)
        if (!writer.AddObject(asset))
            return false;
    return AddWithComponents(writer, scene.camera) && AddWithComponents(writer, scene.cube);
}

void DestroyFirstScene(FirstSceneObjects& scene)
{
    // The loop runs over the addresses of the two members so that it can null them. With the list
    // cleared as well, a second call finds nothing to destroy. The game objects go first because
    // the cube's filter and renderer refer to the mesh and material released below.
    for (GameObject** gameObject : {&scene.camera, &scene.cube})
        if (*gameObject != nullptr)
        {
            DestroyObjectImmediately(*gameObject);
            *gameObject = nullptr;
        }
    for (Object* asset : scene.assets)
        DestroySingleObject(asset);
    scene.assets.clear();
}
