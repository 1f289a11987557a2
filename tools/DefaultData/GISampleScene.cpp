/*
 * Builds a small scene with realtime global illumination, precomputes its lighting data and writes
 * both as a data folder. One table of surfaces feeds the generator's input and the game objects,
 * and its order is what pairs a renderer with its generator entry. MakeGISampleScene fills the
 * input, builds the objects, puts their instance IDs into the input, generates the GI files and
 * finally derives the scene mapping from input and output. WriteGISampleDataFolder runs that, lets
 * a callback inspect the scene, writes the data files and destroys everything again.
 */
#include "tools/DefaultData/GISampleScene.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/GIDataGenerator.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/SceneSurfaces.h"

namespace
{
    // The realtime atlas is 32 texels wide and a system is 16, so the two systems fill its width
    // side by side. A third system in the same row would not fit.
    const int32_t kAtlasSize = 32;
    const int32_t kSystemSize = 16;

    SurfaceMesh FloorMesh()
    {
        SurfaceMesh mesh;
        // A corner, two edge vectors, then the scale and offset in the second UV set. The floor is
        // 4 × 4 units around the origin; v × u is (0, 0, 4) × (4, 0, 0) = (0, 16, 0), so it faces
        // up.
        mesh.AddQuad(Vector3f(-2, 0, -2), Vector3f(4, 0, 0), Vector3f(0, 0, 4), Vector4f(1, 1, 0, 0));
        return mesh;
    }

    SurfaceMesh WallMesh()
    {
        SurfaceMesh mesh;
        // Stands on the floor's far edge at z = 2, 4 units wide and 2 high. v × u is (0, 0, -8),
        // so it faces back over the floor towards the camera.
        mesh.AddQuad(Vector3f(-2, 0, 2), Vector3f(4, 0, 0), Vector3f(0, 2, 0), Vector4f(1, 1, 0, 0));
        return mesh;
    }

    // A unit box on the floor; its six faces take a 3 × 2 grid of its second UV set.
    SurfaceMesh BoxMesh()
    {
        SurfaceMesh mesh;
        const float third = 1.0f / 3.0f;
        // Each face's normal is v × u, outwards.
        mesh.AddQuad(Vector3f(0.5f, 0, 0.5f), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector4f(third, 0.5f, 0, 0));
        mesh.AddQuad(Vector3f(-0.5f, 0, -0.5f), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector4f(third, 0.5f, third, 0));
        mesh.AddQuad(Vector3f(-0.5f, 0, 0.5f), Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector4f(third, 0.5f, 2 * third, 0));
        mesh.AddQuad(Vector3f(0.5f, 0, -0.5f), Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector4f(third, 0.5f, 0, 0.5f));
        mesh.AddQuad(Vector3f(-0.5f, 1, 0.5f), Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector4f(third, 0.5f, third, 0.5f));
        mesh.AddQuad(Vector3f(-0.5f, 0, -0.5f), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector4f(third, 0.5f, 2 * third, 0.5f));
        return mesh;
    }

    // Hashes the characters of the name without the closing zero. The callers pass a surface's
    // name to identify its renderer, so two surfaces with the same name would get the same hash.
    Hash128 MaterialHash(const char* name)
    {
        Hash128 hash;
        Hash128Append(name, std::strlen(name), hash);
        return hash;
    }
}

namespace
{
    // One row of the surface table. The system is an index into the generator's two systems and
    // must be 0 or 1; st places the surface inside that system, scale in x and y, offset in z and
    // w.
    struct SurfaceSpec
    {
        const char* name;
        SurfaceMesh mesh;
        ColorRGBA32 colour;
        int32_t system;
        Vector4f st;
    };

    // Called once for the generator's input and once for the game objects, so it must return the
    // same rows in the same order each time. Surfaces of one system must not overlap in it: the
    // wall takes the half from 0 to 0.5 and the box the half from 0.5 to 1.
    std::vector<SurfaceSpec> SampleSurfaces()
    {
        return {
            { "Floor", FloorMesh(), ColorRGBA32(200, 200, 200, 255), 0, Vector4f(1, 1, 0, 0) },
            { "RedWall", WallMesh(), ColorRGBA32(235, 15, 15, 255), 1, Vector4f(1, 0.5f, 0, 0) },
            { "Box", BoxMesh(), ColorRGBA32(230, 230, 230, 255), 1, Vector4f(1, 0.5f, 0, 0.5f) },
        };
    }
}

bool MakeGISampleGIInput(GIGeneratorInput& input, LightProbeData& probeData, std::vector<SphericalHarmonicsL2>& coefficients)
{
    // Starts from a fresh input, so systems and renderers left from an earlier use don't mix with
    // these.
    input = GIGeneratorInput();
    // The same name as the last part of the path that GetGISampleFolder returns.
    input.sceneName = "mainData";
    input.atlasSize = kAtlasSize;
    input.systems.resize(2);
    input.systems[0].name = "FloorSystem";
    input.systems[1].name = "WallAndBoxSystem";
    // Moves the second system 16 texels to the right, next to the first one.
    input.systems[1].atlasOffsetX = kSystemSize;
    for (GIGeneratorSystem& system : input.systems)
        system.width = system.height = kSystemSize;
    for (const SurfaceSpec& surface : SampleSurfaces())
    {
        GIGeneratorRenderer entry;
        entry.mesh = surface.mesh.ToBakeMesh();
        entry.instanceHash = MaterialHash(surface.name);
        input.systems[size_t(surface.system)].renderers.push_back(entry);
        // Renderers and their rectangles are parallel lists: the same index in both must mean the
        // same surface, so they are always extended together.
        input.systems[size_t(surface.system)].rendererST.push_back(surface.st);
    }
    // The probe set: a 2 × 2 × 2 lattice above the floor, baked for the lattice and precomputed for GI.
    if (!BakeLightProbeLattice(Vector3f(-1.5f, 0.25f, -1.5f), Vector3f(1.5f, 1.75f, 1.5f), 2, 2, 2, BakeScene(), probeData, coefficients))
        return false;
    // The generator gets the very positions stored in the probe data, which keeps probe numbers
    // equal on both sides.
    input.probePositions = probeData.m_Positions;
    return true;
}

std::string GetGISampleFolder(const std::string& dataFolder)
{
    // For a data folder "Data" this gives "Data/GI/mainData".
    return AppendPathName(AppendPathName(dataFolder, "GI"), "mainData");
}

// On failure scene keeps the objects recorded so far, and the caller still has to call
// DestroyGISampleScene. GI files may already be on disk by then, because they are written before
// the probes and settings are made.
bool MakeGISampleScene(GISampleObjects& scene, const std::string& dataFolder)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (shader == nullptr)
        return false;
    // First in the list, so the destruction in reverse order releases it after the materials that
    // use it.
    scene.assets.push_back(shader);
    // "Standard": its META pass gives the GI runtime the surfaces' albedo, and its base pass draws
    // the realtime lightmap the runtime fills.
    shader->SetName(kStandardShaderName);
    if (!shader->SetScript(GetStandardShaderText()))
    {
        ErrorString("The GI sample's Standard shader does not parse");
        return false;
    }

    GIGeneratorInput input;
    LightProbeData probeData;
    std::vector<SphericalHarmonicsL2> coefficients;
    if (!MakeGISampleGIInput(input, probeData, coefficients))
        return false;
    const std::vector<SurfaceSpec> surfaces = SampleSurfaces();
    // For each system, the index of the next generator renderer still waiting for its instance ID.
    size_t rendererInSystem[2] = { 0, 0 };

    for (const SurfaceSpec& surface : surfaces)
    {
        Mesh* mesh = MakeSurfaceMesh(surface.mesh, surface.name);
        Texture2D* texture = MakeSolidTexture(surface.colour, surface.name);
        Orvix::Material* material = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
        for (Object* object : std::initializer_list<Object*>{ mesh, texture, material })
            if (object != nullptr)
                scene.assets.push_back(object);
        GameObject* gameObject = CreateGameObject(surface.name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        if (mesh == nullptr || texture == nullptr || material == nullptr || gameObject == nullptr)
        {
            ErrorString("The GI sample's surfaces cannot be made: a mesh, texture, material or renderer class is missing");
            return false;
        }
        scene.surfaces.push_back(gameObject);
        // The same order as in the first scene: shader, then reset, then name and texture.
        material->SetShader(shader);
        material->Reset();
        material->SetName(surface.name);
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(texture);
        static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        // The renderer's place in the realtime atlas: its rectangle in the system, the system's in the atlas.
        const GIGeneratorSystem& system = input.systems[size_t(surface.system)];
        const float scale = float(kSystemSize) / float(kAtlasSize);
        renderer->m_LightmapIndex = 0xFFFF;
        renderer->m_LightmapIndexDynamic = 0;
        // The scale is 16 / 32 = 0.5. The box has st (1, 0.5, 0, 0.5) in the system at x offset
        // 16, so with no vertical offset it gets scale (0.5, 0.25) and offset (0 + 16 / 32, 0.25)
        // = (0.5, 0.25). The wall gets offset (0.5, 0), just below it.
        renderer->m_LightmapTilingOffsetDynamic = Vector4f(surface.st.x * scale, surface.st.y * scale, surface.st.z * scale + float(system.atlasOffsetX) / kAtlasSize,
            surface.st.w * scale + float(system.atlasOffsetY) / kAtlasSize);
        // The floor fills entry 0 of system 0, the wall entry 0 of system 1 and the box entry 1.
        // This is right only while this loop and MakeGISampleGIInput walk the table in the same
        // order.
        input.systems[size_t(surface.system)].renderers[rendererInSystem[surface.system]++].rendererInstanceID = renderer->GetInstanceID();
    }

    scene.camera = MakeSceneCamera(Vector3f(0.0f, 2.5f, -5.0f), Vector3f(0.0f, 0.5f, 1.0f));
    scene.light = CreateGameObject("Directional Light", "Transform", "Light", nullptr);
    if (scene.camera == nullptr || scene.light == nullptr)
    {
        ErrorString("The GI sample's camera or light cannot be made");
        return false;
    }
    // From behind the camera the light meets the red wall nearly head on and the floor at a slant, so
    // the light the wall throws back is a visible share of what reaches the floor beside it.
    Quaternionf down;
    // The direction needs no unit length. It is about 1.064 long, so the cosine is 1 / 1.064 ≈
    // 0.94 against the wall but only 0.35 / 1.064 ≈ 0.33 against the floor.
    LookRotationToQuaternion(Vector3f(0.1f, -0.35f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f), down);
    static_cast<Transform*>(scene.light->GetTransformPtr())->SetRotation(down);
    Light* light = static_cast<Light*>(scene.light->FindComponentExact(Light::kClassID));
    light->SetType(1);
    light->SetIntensity(0.3f);
    // A dim direct light with a strong bounce factor makes the reflected red easier to see.
    light->SetBounceIntensity(3.0f);

    GIGeneratorOutput output;
    // Runs after the surface loop, when the input holds the renderers' instance IDs. Files are
    // written only when the generation succeeded.
    if (!GenerateGIData(input, output) || !WriteGIFiles(output, GetGISampleFolder(dataFolder)))
        return false;

    ProbeSetIndex probeSet;
    // The hash exists only once the data is generated, so the probe set can't be described
    // earlier. One set covers the whole lattice, from offset 0 over all 8 positions.
    probeSet.m_Hash = output.probeSetHash;
    probeSet.m_Offset = 0;
    probeSet.m_Size = int32_t(probeData.m_Positions.size());
    probeData.m_ProbeSets = { probeSet };
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateNormal));
    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (probes != nullptr)
        scene.assets.push_back(probes);
    // Kept apart from the assets, so that it can be written last, and stored before the null
    // check, so that it is released even when the probes are missing.
    scene.lightmapSettings = settings;
    if (probes == nullptr || settings == nullptr)
    {
        ErrorString("The GI sample's light probes or lightmap settings cannot be made");
        return false;
    }
    probes->SetName("LightProbes");
    // Comes after the probe set is put into probeData, so that the stored asset carries it.
    probes->SetData(probeData, coefficients);
    // Reset comes before the settings below, which are meant to stand over the defaults.
    settings->Reset();
    settings->SetLightProbes(probes);
    settings->EditGISettings().m_EnableRealtimeLightmaps = true;
    // Needs the input with its instance IDs and the finished output together, so it is the last
    // step.
    FillGISceneMapping(input, output, settings->GetEnlightenSceneMapping());
    return true;
}

// The callback may be empty. When given, it sees the complete scene before the main data is
// written, and returning false stops the writing and makes the whole call fail.
bool WriteGISampleDataFolder(const std::string& dataFolder, const std::function<bool(const GISampleObjects&)>& inspect)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || !fileSystem->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()))
    {
        ErrorString(Format("The folder \"%s\" could not be created", dataFolder.c_str()));
        return false;
    }
    GISampleObjects scene;
    bool ok = MakeGISampleScene(scene, dataFolder) && (!inspect || inspect(scene));
    // Made outside the scene, so it is written and destroyed separately here. If it can't be made,
    // the level is written without it and the call can still succeed.
    Object* renderSettings = Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal);
    if (renderSettings != nullptr)
        renderSettings->Reset();
    if (ok)
    {
        MainDataContent content;
        // The callback borrows the scene and the render settings, so it must run before both are
        // destroyed at the end of this function. After the first refusal, added stays false and
        // the remaining adds are skipped.
        content.addLevel = [&scene, renderSettings](SerializedFileWriter& writer) {
            bool added = true;
            for (Object* asset : scene.assets)
                added = added && writer.AddObject(asset);
            for (GameObject* gameObject : scene.surfaces)
                added = added && AddWithComponents(writer, gameObject);
            added = added && AddWithComponents(writer, scene.camera) && AddWithComponents(writer, scene.light);
            if (renderSettings != nullptr)
                added = added && writer.AddObject(renderSettings);
            // Added after the probes it refers to. It can't be null here, because this block is
            // reached only when MakeGISampleScene succeeded.
            return added && writer.AddObject(scene.lightmapSettings);
        };
        // The steps run left to right and stop at the first failure; files written before it stay
        // in the folder.
        ok = WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(dataFolder) && WriteBuiltinResourcesFile(dataFolder);
    }
    if (renderSettings != nullptr)
        DestroySingleObject(renderSettings);
    // Reached on success and on failure alike, which is why the steps above record their result in
    // ok and don't return.
    DestroyGISampleScene(scene);
    return ok;
}

// Users go before what they use: game objects, then the settings that refer to the probes, then
// the assets. Lists are cleared and pointers nulled, so it can run on a partly made scene or a
// second time.
void DestroyGISampleScene(GISampleObjects& scene)
{
    for (GameObject* gameObject : scene.surfaces)
        DestroyObjectImmediately(gameObject);
    scene.surfaces.clear();
    for (GameObject** gameObject : { &scene.camera, &scene.light })
    {
        if (*gameObject != nullptr)
            DestroyObjectImmediately(*gameObject);
        *gameObject = nullptr;
    }
    if (scene.lightmapSettings != nullptr)
        DestroySingleObject(scene.lightmapSettings);
    scene.lightmapSettings = nullptr;
    // Counts down from the last asset to index 0; the test decrements the unsigned index before
    // the body uses it, so an empty list is handled without wrapping into the loop.
    for (size_t i = scene.assets.size(); i-- > 0;)
        DestroySingleObject(scene.assets[i]);
    scene.assets.clear();
}
