/*
 * Builds a small data folder showing procedural materials: three textured quads in front of an
 * orthographic camera, driven by two node graphs packed into one archive. WriteFolder makes the
 * archive and shader first, then a material and quad for each plan, and runs the generator on the
 * baked material before anything is serialized. Each object made on the way is recorded in one
 * SampleObjects, which feeds the writer and destroys the objects when WriteFolder returns, on
 * success or failure. The graphs, the input records and the output descriptions are built
 * separately but must agree on identifiers, input order and output types.
 */
#include "tools/DefaultData/ProceduralSample.h"

#include <initializer_list>
#include <set>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Image/TextureFormat.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/SceneSurfaces.h"
#include "tools/DefaultData/UnlitTextureShader.h"

// Name, then left, bottom and side in screen pixels. The steps of 200 leave 72 pixels between
// neighbouring quads of 128. WriteFolder pairs entry i with plan i, and the name also serves the
// material, its textures, the mesh and the game object.
const ProceduralSampleQuad kProceduralSampleQuads[3] = {
    { "IceLive", 56, 116, 128 },
    { "BricksBaked", 256, 116, 128 },
    { "BricksCached", 456, 116, 128 },
};

// Named: the builder's sources are compiled in batches of several files.
namespace ProceduralSampleBuild
{
    using namespace ProceduralKit;

    // Identifiers of the graphs' inputs and outputs, unique in the package.
    enum : uint32_t
    {
        // Size, seed and time must stay consecutive in each group: MakeMaterial takes the size
        // identifier as a base and reaches the other two as base + 1 and base + 2, for bricks 21,
        // 22 and 23.
        kIceSize = 1, kIceSeed = 2, kIceTime = 3, kIceDiffuse = 10, kIceNormal = 12,
        kBricksSize = 21, kBricksSeed = 22, kBricksTime = 23, kBricksDiffuse = 30,
    };
    // The graphs and the input records take the size as an exponent: 6 gives 1 << 6 = 64 texels a
    // side.
    const int32_t kLog2Size = 6;
    static_assert(1 << kLog2Size == kProceduralSampleTextureSize, "the texture size is a power of two");
    // The orthographic camera shows this many world units above and below the centre: 100 pixels
    // to a unit on the sample's screen.
    const float kOrthographicSize = kProceduralSampleScreenHeight / 200.0f;

    // Ice: gradient noise screened with scratches (cells stretched by a directional warp), through a
    // blue-white gradient map; the time input slides the diffuse output sideways.
    Graph IceGraph()
    {
        Graph graph;
        graph.prototype = "ice";
        // InputParam(n) in the nodes is a position in this list, so 1 is the seed and 2 the time.
        // MakeMaterial records the inputs with the same positions, so a reordering has to be made
        // in both places.
        graph.inputs = { MakeGraphInput(kIceSize, "$outputsize", kInputInt2, float(kLog2Size), float(kLog2Size)),
            MakeGraphInput(kIceSeed, "$randomseed", kInputInt1), MakeGraphInput(kIceTime, "$time", kInputFloat1) };
        // Nodes name their sources by position in this list, so inserting one shifts the numbers
        // after it. The warp (2) bends the cells (1) by the noise (0), the blend (3) joins noise
        // and warped cells, and the levels (4) feed both the gradient map (5) and the normals (7).
        // Only the transform (6) reads the time, so the normal output stays still while the
        // diffuse one slides.
        graph.nodes = {
            MakeNode(kNodeNoise, {}, { InputParam(1), ConstantParam(6), ConstantParam(4) }),
            MakeNode(kNodeCells, {}, { InputParam(1), ConstantParam(12) }),
            MakeNode(kNodeWarp, { 1, 0 }, { ConstantParam(0.3f), ConstantParam(0.1f) }),
            MakeNode(kNodeBlend, { 0, 2, kNoNode }, { ConstantParam(kBlendScreen), ConstantParam(0.5f) }),
            MakeNode(kNodeLevels, { 3 }, { ConstantParam(0.15f), ConstantParam(0.9f), ConstantParam(1.0f), ConstantParam(0.0f), ConstantParam(1.0f) }),
            MakeNode(kNodeGradientMap, { 4 }, { ConstantParam(0.25f), ConstantParam(0.45f), ConstantParam(0.85f), ConstantParam(1), ConstantParam(0.95f), ConstantParam(0.98f),
                                                  ConstantParam(1), ConstantParam(1) }),
            MakeNode(kNodeTransform, { 5 }, { ConstantParam(1), ConstantParam(1), InputParam(2), ConstantParam(0), ConstantParam(0) }),
            MakeNode(kNodeHeightToNormal, { 4 }, { ConstantParam(4.0f) }),
        };
        // Identifier, output type and source node. The types 1 and 2 are repeated in the output
        // descriptions that MakeMaterial fills in.
        graph.outputs = { GraphOutput{ kIceDiffuse, 1, 6 }, GraphOutput{ kIceNormal, 2, 7 } };
        return graph;
    }

    // Bricks: red bricks in grey mortar, mottled by noise of the material's seed.
    Graph BricksGraph()
    {
        Graph graph;
        graph.prototype = "bricks";
        graph.inputs = { MakeGraphInput(kBricksSize, "$outputsize", kInputInt2, float(kLog2Size), float(kLog2Size)),
            MakeGraphInput(kBricksSeed, "$randomseed", kInputInt1), MakeGraphInput(kBricksTime, "$time", kInputFloat1) };
        // The seed reaches only the noise (1), which is multiplied over the brick pattern (0): two
        // materials with different seeds share the same brick layout and differ in the mottling.
        // No node takes the time, so the picture does not move.
        graph.nodes = {
            MakeNode(kNodeBricks, {}, { ConstantParam(4), ConstantParam(8), ConstantParam(0.15f), ConstantParam(0.5f) }),
            MakeNode(kNodeNoise, {}, { InputParam(1), ConstantParam(16), ConstantParam(3) }),
            MakeNode(kNodeBlend, { 0, 1, kNoNode }, { ConstantParam(kBlendMultiply), ConstantParam(0.35f) }),
            MakeNode(kNodeGradientMap, { 2 }, { ConstantParam(0.8f), ConstantParam(0.8f), ConstantParam(0.8f), ConstantParam(1), ConstantParam(0.6f), ConstantParam(0.15f),
                                                  ConstantParam(0.1f), ConstantParam(1) }),
        };
        graph.outputs = { GraphOutput{ kBricksDiffuse, 1, 3 } };
        return graph;
    }

    // Makes the material's own record of one graph input; index is the input's position in the
    // graph's list. A two-component input gets the value twice, so the size 6 becomes 6, 6, while
    // a seed of 3 becomes 3, 0.
    ProceduralInput RecordInput(const char* name, int32_t type, uint32_t identifier, uint32_t index, float value, std::set<uint32_t> altered)
    {
        ProceduralInput input;
        input.name = name;
        input.internalType = type;
        input.internalIdentifier = identifier;
        input.internalIndex = index;
        input.value.scalar[0] = value;
        input.value.scalar[1] = type == kInputInt2 ? value : 0.0f;
        input.alteredTexturesUID = std::move(altered);
        return input;
    }

    // What sets one sample material apart from the others; ice chooses between the two graphs, and
    // with it the outputs and the input identifiers.
    struct MaterialPlan
    {
        const char* name;
        bool ice;
        int32_t behaviour;
        float seed;
        uint8_t hashByte;
    };

    // Owns what the sample makes, so an early return needs no cleanup of its own. Pass it by
    // reference: a copy would destroy the same objects a second time. The order of assets is also
    // the order in which they are added to the file.
    struct SampleObjects
    {
        std::vector<Object*> assets;
        std::vector<GameObject*> gameObjects;
        std::vector<ProceduralMaterial*> materials;

        ~SampleObjects()
        {
            // Game objects go first, while the meshes and materials their renderers refer to still
            // exist. The assets follow in reverse order of making, so the shader and the archive
            // outlast the materials that use them.
            for (GameObject* gameObject : gameObjects)
                DestroyObjectImmediately(gameObject);
            for (size_t i = assets.size(); i-- > 0;)
                DestroySingleObject(assets[i]);
        }
        // The cast is unchecked, so T has to be the class that classID names. Null is returned,
        // and not recorded, when the object cannot be made.
        template<class T>
        T* Produce(int32_t classID, MemLabelId label)
        {
            T* object = static_cast<T*>(Object::Produce(classID, 0, label, kCreateNormal));
            if (object != nullptr)
                assets.push_back(object);
            return object;
        }
    };

    // Makes one material with a texture for each graph output, and ties it to the archive by
    // prototype name and input identifiers. Returns null if the material or a texture cannot be
    // made; what was made until then stays with objects.
    ProceduralMaterial* MakeMaterial(SampleObjects& objects, ProceduralArchive& archive, Shader& shader, const MaterialPlan& plan)
    {
        ProceduralMaterial* material = objects.Produce<ProceduralMaterial>(ProceduralMaterial::kClassID, kMemShader);
        if (material == nullptr)
            return nullptr;
        std::vector<ProceduralTexture*> textures;
        // Diffuse comes first in both lists: the texture names, the types and the _MainTex binding
        // below all depend on position 0 being the diffuse output.
        const std::vector<uint32_t> outputs = plan.ice ? std::vector<uint32_t>{ kIceDiffuse, kIceNormal } : std::vector<uint32_t>{ kBricksDiffuse };
        ProceduralMaterialData& data = material->GetData();
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            ProceduralTexture* texture = ProceduralTexture::Create(kDefaultAwakeFromLoad);
            if (texture == nullptr)
                return nullptr;
            // Recorded at once, so that a failure on the next output still releases this texture.
            objects.assets.push_back(texture);
            texture->SetName(Format("%s_%s", plan.name, i == 0 ? "Diffuse" : "Normal").c_str());
            // A texel to each 2 x 2 pixels, drawn as it is: the baked quad shows its stored bytes.
            texture->SetFilterMode(kTexFilterNearest);
            ProceduralOutputDesc desc;
            desc.textureInstanceID = texture->GetInstanceID();
            // Must equal the type given to the same output in the graph: 1 for diffuse, 2 for
            // normal.
            desc.type = i == 0 ? 1 : 2;
            desc.format = 1;
            desc.deviceFormat = kTexFormatRGBA32;
            desc.mipmaps = 0;
            // The output identifier fills the upper 32 bits, so 12 becomes 12 * 2^32. The widening
            // has to come before the shift, since shifting a 32-bit value by 32 is undefined.
            desc.textureUID = uint64_t(outputs[i]) << 32;
            texture->SetDescription(desc);
            data.outputs.push_back(desc);
            textures.push_back(texture);
        }
        material->SetShader(&shader);
        material->Reset();
        material->SetName(plan.name);
        material->SetPackage(&archive);
        material->SetTextures(textures);
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        // The quad is drawn with the diffuse texture; the ice normal texture belongs to the
        // material but is not bound to a shader property here.
        material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(textures[0]);
        // Every input is recorded as altering all of the material's outputs. The set holds the
        // plain identifiers, not the shifted ones of the descriptions.
        const std::set<uint32_t> altered(outputs.begin(), outputs.end());
        const uint32_t base = plan.ice ? kIceSize : kBricksSize;
        // Has to match the prototype string of one of the packed graphs.
        data.m_PrototypeName = plan.ice ? "ice" : "bricks";
        data.m_Inputs = { RecordInput("$outputsize", kInputInt2, base, 0, float(kLog2Size), altered),
            RecordInput("$randomseed", kInputInt1, base + 1, 1, plan.seed, altered), RecordInput("$time", kInputFloat1, base + 2, 2, 0.0f, altered) };
        data.m_LoadingBehavior = plan.behaviour;
        data.m_Hash.SetByte(0, plan.hashByte);
        if (plan.ice)
        {
            // Only the ice graph reads the time, so only its material is flagged as animated.
            data.m_Flags |= kProceduralAnimated;
            material->SetAnimationUpdateRate(42);
        }
        return material;
    }

    // Generates the baked material's outputs through the kit, as a run would, and keeps them in its
    // textures: the stored material is then drawn from them without computing.
    bool BakeMaterial(ProceduralMaterial& material)
    {
        // The caps are shared state and are filled in before the system starts, so that the
        // generation runs with these values.
        ResetGraphicsCaps();
        GetGraphicsCaps().npot = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        if (!StartProceduralTextures())
        {
            ErrorString("The procedural sample cannot be baked: the procedural system does not start");
            return false;
        }
        ProceduralMaterialData& data = material.GetData();
        // Generation needs a behaviour and a flag that the stored material must not keep, so both
        // are set just for the run and put right after it. The failed start above returns before
        // this point and leaves the material as it was.
        data.m_LoadingBehavior = kProceduralGenerate;
        data.m_Flags |= kProceduralReadable;
        material.AwakeFromLoad(kDefaultAwakeFromLoad);
        // The outputs have to be complete before the system is stopped on the next line.
        GetProceduralSystem()->WaitForCompletion(nullptr);
        StopProceduralTextures();
        data.m_Flags &= ~kProceduralReadable;
        data.m_LoadingBehavior = kProceduralBaked;
        // Success is judged by the result: each texture of the material must still resolve and
        // hold baked bytes, otherwise the folder is not written.
        for (const PPtr<ProceduralTexture>& reference : material.GetTextures())
        {
            ProceduralTexture* texture = reference;
            if (texture == nullptr || !texture->HasBakedData())
            {
                ErrorString(Format("The procedural sample's material \"%s\" was not generated", material.GetName()));
                return false;
            }
        }
        return true;
    }

    // Turns a pixel rectangle, measured from the lower left corner of the screen, into a mesh in
    // world units with the origin at the screen's centre. At 100 pixels to a unit a side of 128
    // becomes 1.28, and a left edge at half the screen width becomes 0.
    bool MakeQuad(SampleObjects& objects, const ProceduralSampleQuad& quad, Orvix::Material& material)
    {
        const float size = float(quad.size) / 100.0f;
        const float left = (float(quad.x) - kProceduralSampleScreenWidth / 2.0f) / 100.0f;
        const float bottom = (float(quad.y) - kProceduralSampleScreenHeight / 2.0f) / 100.0f;
        SurfaceMesh surface;
        surface.AddQuad(Vector3f(left, bottom, 0.0f), Vector3f(size, 0, 0), Vector3f(0, size, 0), Vector4f(1, 1, 0, 0));
        Mesh* mesh = MakeSurfaceMesh(surface, quad.material);
        GameObject* gameObject = CreateGameObject(quad.material, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // Each object is recorded before the joint null check, so if only one of the two was made
        // it is still released.
        if (mesh != nullptr)
            objects.assets.push_back(mesh);
        if (gameObject != nullptr)
            objects.gameObjects.push_back(gameObject);
        if (mesh == nullptr || gameObject == nullptr)
            return false;
        // The lookups are used without a check and rely on the component names passed to
        // CreateGameObject above.
        static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialSlot(material.GetInstanceID(), 0);
        return true;
    }

    // Does the whole build and returns false at the first failure. The scene files are written
    // only at the end, so a failed bake or a rejected picture leaves none of them behind.
    bool WriteFolder(const std::string& dataFolder, const ProceduralSampleInspect& inspect)
    {
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem == nullptr || !fileSystem->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()))
        {
            ErrorString(Format("The folder \"%s\" could not be created", dataFolder.c_str()));
            return false;
        }
        SampleObjects objects;
        ProceduralArchive* archive = objects.Produce<ProceduralArchive>(ProceduralArchive::kClassID, kMemTexture);
        Shader* shader = objects.Produce<Shader>(Shader::kClassID, kMemBaseObject);
        if (archive == nullptr || shader == nullptr)
        {
            ErrorString("The procedural sample cannot be made: the procedural classes are not registered");
            return false;
        }
        Package package;
        package.graphs = { IceGraph(), BricksGraph() };
        archive->SetName("SamplePackage");
        // The archive must hold the packed graphs before the loop below, because the bake inside
        // it generates from this archive.
        archive->SetPackedData(WritePackage(package));
        shader->SetName(kUnlitTextureShaderName);
        if (!shader->SetScript(GetUnlitTextureShaderText()))
        {
            ErrorString("The procedural sample's unlit textured shader does not parse");
            return false;
        }

        // One material for each way of loading: generated, baked and cached. The two brick
        // materials share a graph but have the seeds 1 and 7, so their mottling differs. The last
        // column gives each material a different first hash byte.
        const MaterialPlan plans[3] = {
            { kProceduralSampleQuads[0].material, true, kProceduralGenerate, 3.0f, 1 },
            { kProceduralSampleQuads[1].material, false, kProceduralBaked, 1.0f, 2 },
            { kProceduralSampleQuads[2].material, false, kProceduralCache, 7.0f, 3 },
        };
        for (int i = 0; i < 3; ++i)
        {
            ProceduralMaterial* material = MakeMaterial(objects, *archive, *shader, plans[i]);
            if (material == nullptr || !MakeQuad(objects, kProceduralSampleQuads[i], *material))
            {
                ErrorString("The procedural sample's materials cannot be made: a texture, mesh or renderer class is missing");
                return false;
            }
            // The other two materials are stored without being computed here.
            if (plans[i].behaviour != kProceduralBaked)
                continue;
            if (!BakeMaterial(*material))
                return false;
            // Position 0 is the diffuse texture. The caller's inspect function, when given, sees
            // the baked bytes and can stop the build by returning false.
            ProceduralTexture* diffuse = material->GetTextures()[0];
            if (inspect && !inspect(diffuse->GetBakedData()))
                return false;
        }

        // The quads lie at z = 0, so the camera stands 10 units in front of them.
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        if (camera == nullptr)
            return false;
        objects.gameObjects.push_back(camera);
        Camera* cameraComponent = static_cast<Camera*>(camera->FindComponentExact(Camera::kClassID));
        cameraComponent->SetOrthographic(true);
        // The size is half the visible height, which makes the view match the 100 pixels to a unit
        // used in MakeQuad: a quad of 1.28 units covers 128 pixels on a screen of the sample's
        // height.
        cameraComponent->SetOrthographicSize(kOrthographicSize);

        // Unlike the archive and the shader, the render settings may be missing: the sample is
        // then written without them. When made, they join the assets and are written with the
        // rest.
        Object* renderSettings = objects.Produce<Object>(RenderSettings::kClassID, kMemBaseObject);
        if (renderSettings != nullptr)
            renderSettings->Reset();
        MainDataContent content;
        // Holds objects by reference, so content must not be used after objects is gone; here both
        // end with the function.
        content.addLevel = [&objects](SerializedFileWriter& writer) {
            // Once an object fails to be added, the short-circuit keeps the remaining ones from
            // being tried, and the failure is passed on as the result.
            bool added = true;
            for (Object* asset : objects.assets)
                added = added && writer.AddObject(asset);
            for (GameObject* gameObject : objects.gameObjects)
                added = added && AddWithComponents(writer, gameObject);
            return added;
        };
        // The three writes run in this order, and the first that fails skips those after it.
        return WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(dataFolder) &&
            WriteBuiltinResourcesFile(dataFolder);
    }
}

bool WriteProceduralSampleDataFolder(const std::string& dataFolder, const ProceduralSampleInspect& inspect)
{
    return ProceduralSampleBuild::WriteFolder(dataFolder, inspect);
}
