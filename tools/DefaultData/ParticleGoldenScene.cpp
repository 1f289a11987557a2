// The particle golden image's scene: seven systems in a row, each drawn in another way.
#include "tools/DefaultData/ParticleGoldenScene.h"

#include <initializer_list>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/ParticleEffects.h"
#include "tools/DefaultData/PeripheryShaders.h"
#include "tools/DefaultData/SceneSurfaces.h"

// Indexed by row * 4 + column with row 0 at the top, so frame 5, cyan, is the second tile of the
// lower row. A const array at namespace scope would be local to this source; the header's extern
// declaration makes it visible to others.
const ColorRGBA32 kParticleSheetFrameColors[kParticleSheetTilesX * kParticleSheetTilesY] = {
    ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 0, 255),
    ColorRGBA32(255, 0, 255, 255), ColorRGBA32(0, 255, 255, 255), ColorRGBA32(255, 128, 0, 255), ColorRGBA32(128, 0, 255, 255),
};

namespace
{
    // The edge of one square frame in texels, which makes the sheet 32 x 16.
    constexpr int kFramePixels = 8;
    // The distance along x between neighbouring systems in the row.
    constexpr float kSpacing = 2.2f;

    // Frame k at column k % 4 and row k / 4 from the top; texel row 0 is the image's bottom.
    Texture2D* MakeSheetTexture()
    {
        const int width = kParticleSheetTilesX * kFramePixels, height = kParticleSheetTilesY * kFramePixels;
        std::vector<ColorRGBA32> texels(size_t(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Texel rows count upwards and frame rows downwards, hence the flip. Texel (9, 3)
                // has 3 / 8 = 0, so row 1, and column 9 / 8 = 1, which picks frame 4 + 1 = 5.
                const int row = kParticleSheetTilesY - 1 - y / kFramePixels;
                texels[size_t(y * width + x)] = kParticleSheetFrameColors[row * kParticleSheetTilesX + x / kFramePixels];
            }
        Texture2D* texture = MakeLightmapTexture(texels, width, height, "ParticleSheet");
        if (texture == nullptr)
            return nullptr;
        // The texture comes from the lightmap helper, so its usage mode is set anew for use as a
        // particle sheet.
        texture->SetUsageMode(0);
        // Nearest filtering and clamping keep neighbouring frames, and the opposite edges of the
        // sheet, from mixing into a frame's flat colour.
        texture->SetFilterMode(kTexFilterNearest);
        texture->SetWrapMode(kTexWrapClamp);
        return texture;
    }

    // One burst of count particles at the start of a cycle that does not loop, living a second: past
    // the captured frame, and short enough that the bounds of a procedural system stay near its particles.
    ParticleSystemDescription Burst(const char* name, uint32_t seed, float x, uint16_t count, float speed, float size, ColorRGBA32 a, ColorRGBA32 b)
    {
        ParticleSystemDescription description;
        description.name = name;
        description.position = Vector3f(x, 0.0f, 0.0f);
        description.looping = false;
        description.randomSeed = seed;
        // With no steady rate the burst is the only source, so a system has exactly count
        // particles.
        description.rate = 0.0f;
        description.bursts = { ParticleBurst{ 0.0f, count } };
        description.lifetime[0] = description.lifetime[1] = 1.0f;
        description.speed[0] = description.speed[1] = speed;
        description.size[0] = description.size[1] = size;
        description.color[0] = a;
        description.color[1] = b;
        description.shape = kShapeSphere;
        description.shapeRadius = 0.5f;
        return description;
    }

    // Passes a null system on as a null renderer, so callers can test the result of
    // MakeParticleSystem and the lookup in one check.
    ParticleSystemRenderer* RendererOf(ParticleSystem* system)
    {
        return system != nullptr ? system->GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
    }
}

// Builds in order of need: camera, shader and sheet texture, then the materials and the quad, then
// the row of systems, and last the sheet's children. Whatever is finished is recorded in scene
// along the way. Later steps pick systems by their index in the row, so the order of the row
// matters.
bool MakeParticleGoldenScene(ParticleGoldenSceneObjects& scene)
{
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 3.5f, -8.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
    Texture2D* sheet = MakeSheetTexture();
    // The assets are recorded before the null check below, so that a partial set is still
    // released. Nulls are left out, which lets AddParticleGoldenScene and
    // DestroyParticleGoldenScene use the list without testing its entries.
    for (Object* asset : std::initializer_list<Object*>{ shader, sheet })
        if (asset != nullptr)
            scene.assets.push_back(asset);
    if (scene.camera == nullptr || shader == nullptr || sheet == nullptr)
    {
        ErrorString("The particle golden scene cannot be made: its camera, shader or sheet texture is missing");
        return false;
    }
    const char* const shaderName = "Particles/Alpha Blended";
    shader->SetName(shaderName);
    // The same string names the shader and looks up its text, so it has to match an entry of
    // kPeripheryShaderNames exactly; for another name the lookup returns null.
    if (!shader->SetScript(GetPeripheryShaderText(shaderName)))
    {
        ErrorString("The particle golden scene's shader does not parse");
        return false;
    }
    // Both materials share the one shader. The plain one gets no texture, and only the sheet's
    // system uses the other.
    Orvix::Material* plain = MakeTexturedMaterial(shader, nullptr, "ParticlePlain");
    Orvix::Material* sheetMaterial = MakeTexturedMaterial(shader, sheet, "ParticleSheet");
    Mesh* quad = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    for (Object* asset : std::initializer_list<Object*>{ plain, sheetMaterial, quad })
        if (asset != nullptr)
            scene.assets.push_back(asset);
    if (plain == nullptr || sheetMaterial == nullptr || quad == nullptr)
    {
        ErrorString("The particle golden scene cannot be made: a material or the particle mesh is missing");
        return false;
    }
    quad->SetName("ParticleQuad");
    BuildSampleMesh(*quad, kMeshSampleQuad);

    // Yellow and cyan have an alpha of 200, so where particles of the "Sorted" system overlap, the
    // drawing order shows in the blended colour.
    const ColorRGBA32 red(255, 80, 80, 255), amber(255, 200, 80, 255), green(80, 255, 120, 255), blue(120, 160, 255, 255);
    const ColorRGBA32 pink(255, 120, 255, 255), yellow(255, 255, 0, 200), cyan(0, 255, 255, 200), white(255, 255, 255, 255);
    // Centres the seven systems: the row runs from -6.6 to 6.6 and the fourth system stands at x =
    // 0.
    const float x0 = -3.0f * kSpacing;
    ParticleSystemDescription row[] = {
        Burst("Billboards", 101, x0, 12, 0.5f, 0.35f, red, amber),
        Burst("Stretched", 102, x0 + kSpacing, 12, 1.5f, 0.15f, green, green),
        Burst("Horizontal", 103, x0 + 2.0f * kSpacing, 8, 0.3f, 0.7f, blue, blue),
        Burst("Vertical", 104, x0 + 3.0f * kSpacing, 8, 0.3f, 0.7f, pink, pink),
        Burst("Sorted", 105, x0 + 4.0f * kSpacing, 10, 0.2f, 0.9f, yellow, cyan),
        Burst("Sheet", 106, x0 + 5.0f * kSpacing, 0, 0.0f, 0.45f, white, white),
        Burst("Meshes", 107, x0 + 6.0f * kSpacing, 6, 0.3f, 0.4f, white, amber),
    };
    // Runs parallel to row, one mode for each system; inserting a system means changing both
    // arrays and the indices 4, 5 and 6 used below.
    const int32_t modes[] = { kParticleRenderBillboard, kParticleRenderStretched, kParticleRenderHorizontalBillboard,
        kParticleRenderVerticalBillboard, kParticleRenderBillboard, kParticleRenderBillboard, kParticleRenderMesh };
    // The sheet's own system emits nothing: its rate is already 0 and here its burst goes too. Its
    // particles come from the children.
    row[5].bursts.clear();
    for (size_t i = 0; i < sizeof(row) / sizeof(row[0]); ++i)
    {
        row[i].renderMode = modes[i];
        ParticleSystem* system = MakeParticleSystem(row[i]);
        ParticleSystemRenderer* renderer = RendererOf(system);
        if (renderer == nullptr)
            return false;
        scene.systems.push_back(system->GetGameObjectPtr());
        renderer->SetMaterialCount(1);
        // The slot takes an instance ID. Index 5 is the sheet's system, the only one drawn with
        // the sheet texture.
        renderer->SetMaterialSlot((i == 5 ? sheetMaterial : plain)->GetInstanceID(), 0);
        renderer->m_LengthScale = 2.0f;
        renderer->m_VelocityScale = 0.3f;
    }
    // The lookups here are not tested because the loop returned early unless every system had its
    // renderer.
    RendererOf(scene.systems[4]->QueryComponent<ParticleSystem>())->m_SortMode = 1;
    ParticleSystemRenderer* meshes = RendererOf(scene.systems[6]->QueryComponent<ParticleSystem>());
    meshes->m_Mesh[0] = PPtr<Mesh>(quad);
    // The mesh slot was written directly, so the renderer's cached mesh data has to be rebuilt
    // after it.
    meshes->RebuildMeshCache();

    // The sheet's children, drawn by its renderer: frame k on child k, in the sheet's own layout.
    GameObject& sheetObject = *scene.systems[5];
    sheetObject.QueryComponent<ParticleSystem>()->GetUVModule().SetEnabled(true);
    for (int frame = 0; frame < kParticleSheetTilesX * kParticleSheetTilesY; ++frame)
    {
        const int column = frame % kParticleSheetTilesX, line = frame / kParticleSheetTilesX;
        // Columns stand at -0.75, -0.25, 0.25 and 0.75 around the sheet's x of 4.4, lines at 0.25
        // and -0.25. Frame 6 therefore lands at x = 4.65, y = -0.25. The seeds 200 to 207 stay
        // clear of the row's 101 to 107.
        ParticleSystemDescription child = Burst("Frame", uint32_t(200 + frame), row[5].position.x - 0.75f + 0.5f * float(column), 1, 0.0f, 0.45f, white, white);
        child.position.y = 0.25f - 0.5f * float(line);
        // With no radius and no speed the single particle stays exactly at the child's position.
        child.shapeRadius = 0.0f;
        ParticleSystem* system = MakeParticleSystem(child, &sheetObject);
        ParticleSystemRenderer* renderer = RendererOf(system);
        if (renderer == nullptr)
            return false;
        // The child must not draw itself, since the parent's renderer draws its particles with the
        // sheet material.
        DestroyObjectImmediately(renderer);
        UVModule& uv = system->GetUVModule();
        uv.SetEnabled(true);
        uv.tilesX = kParticleSheetTilesX;
        uv.tilesY = kParticleSheetTilesY;
        // The frame is given as a fraction of the sheet: frame 6 is 6 / 8 = 0.75. Eighths are
        // exact in a float, so no rounding can slip to the frame before.
        uv.frameOverTime.SetScalar(float(frame) / float(kParticleSheetTilesX * kParticleSheetTilesY));
        uv.frameOverTime.BuildCurves();
    }
    // The parent gets the same 4 x 2 grid as its children.
    UVModule& uv = sheetObject.QueryComponent<ParticleSystem>()->GetUVModule();
    uv.tilesX = kParticleSheetTilesX;
    uv.tilesY = kParticleSheetTilesY;
    return true;
}

namespace
{
    // Adds an object before its children, depth first, and stops at the first failure or at a
    // child without a game object. For the sheet it adds the system and then its eight frames.
    bool AddTree(SerializedFileWriter& writer, GameObject& gameObject)
    {
        if (!AddWithComponents(writer, &gameObject))
            return false;
        Transform& transform = *static_cast<Transform*>(gameObject.GetTransformPtr());
        for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
            if (GameObject* child = transform.GetChild(c).GetGameObjectPtr(); child == nullptr || !AddTree(writer, *child))
                return false;
        return true;
    }
}

// Adds the shader, texture, materials and mesh first, then the camera, then the systems that use
// them. AddTree is needed for the systems because scene.systems does not list the sheet's
// children.
bool AddParticleGoldenScene(SerializedFileWriter& writer, const ParticleGoldenSceneObjects& scene)
{
    for (Object* asset : scene.assets)
        if (!writer.AddObject(asset))
            return false;
    if (!AddWithComponents(writer, scene.camera))
        return false;
    for (GameObject* system : scene.systems)
        if (!AddTree(writer, *system))
            return false;
    return true;
}

// The systems go before the assets their renderers refer to. The sheet's children are not in the
// list, so their removal rests on that of their parent.
void DestroyParticleGoldenScene(ParticleGoldenSceneObjects& scene)
{
    if (scene.camera != nullptr)
        DestroyObjectImmediately(scene.camera);
    scene.camera = nullptr;
    for (GameObject* system : scene.systems)
        DestroyObjectImmediately(system);
    scene.systems.clear();
    for (Object* asset : scene.assets)
        DestroySingleObject(asset);
    scene.assets.clear();
}

// Makes, offers to inspect, writes and destroys in turn. Each step runs only if the one before
// succeeded, except the destruction, which always runs.
bool WriteParticleGoldenDataFolder(const std::string& dataFolder, const std::function<bool(ParticleGoldenSceneObjects&)>& inspect)
{
    ParticleGoldenSceneObjects scene;
    bool ok = MakeParticleGoldenScene(scene) && (!inspect || inspect(scene));
    ok = ok && WriteSceneDataFolder(dataFolder, [&scene](SerializedFileWriter& writer) { return AddParticleGoldenScene(writer, scene); });
    DestroyParticleGoldenScene(scene);
    return ok;
}
