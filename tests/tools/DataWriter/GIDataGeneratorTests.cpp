// The offline GI precompute on a floor and a wall: deterministic bytes that the kit reads back, sky
// blocked by the wall and light bounced between the two systems, refused inputs, the scene mapping,
// and orvix-build-data --gi-sample writing the sample's GI folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitMemoryStream.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/GI/GIFiles.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/GIDataGenerator.h"

namespace
{
    // A quad from the corner along u and v, on the whole of its second UV set.
    LightmapBakeMesh GeneratorQuad(const Vector3f& corner, const Vector3f& u, const Vector3f& v)
    {
        LightmapBakeMesh mesh;
        // The order v, u decides which side faces out: for the floor, u = (2,0,0) and v = (0,0,2)
        // give +y, and for the wall v = (0,2,0) gives -z, towards the floor's centre.
        const Vector3f normal = Normalize(Cross(v, u));
        mesh.positions = { corner, corner + u, corner + u + v, corner + v };
        mesh.normals = { normal, normal, normal, normal };
        mesh.uv2 = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
        // Both triangles wind so that their edge cross product points along the normal above;
        // changing one without the other would make the winding and the normals disagree.
        mesh.indices = { 0, 3, 2, 0, 2, 1 };
        mesh.localToWorld.SetIdentity();
        return mesh;
    }

    // Builds the smallest scene with light exchange between systems: a floor from -1 to 1 in x and
    // z, and a wall standing on its edge at z = 1. The tests below rely on this order, system 0
    // being the floor and system 1 the wall.
    GIGeneratorInput FloorAndWall()
    {
        GIGeneratorInput input;
        input.sceneName = "test";
        input.atlasSize = 16;
        input.systems.resize(2);
        const LightmapBakeMesh meshes[2] = { GeneratorQuad(Vector3f(-1, 0, -1), Vector3f(2, 0, 0), Vector3f(0, 0, 2)),
            GeneratorQuad(Vector3f(-1, 0, 1), Vector3f(2, 0, 0), Vector3f(0, 2, 0)) };
        for (int s = 0; s < 2; ++s)
        {
            GIGeneratorSystem& system = input.systems[size_t(s)];
            system.name = s == 0 ? "floor" : "wall";
            system.width = system.height = 8;
            // The two 8 by 8 blocks sit side by side in the 16-wide atlas: columns 0 to 7 for the
            // floor and 8 to 15 for the wall.
            system.atlasOffsetX = s * 8;
            GIGeneratorRenderer renderer;
            renderer.mesh = meshes[s];
            // The floor's renderer gets 100 and the wall's 101; the scene mapping test looks the
            // wall up by that number.
            renderer.rendererInstanceID = 100 + s;
            // Hashing the name gives each renderer a different hash that is the same on each run,
            // which the determinism test needs.
            Hash128Append(system.name.data(), system.name.size(), renderer.instanceHash);
            system.renderers.push_back(renderer);
            // Unit scale and no offset: the renderer's UVs cover the whole of its system's block.
            system.rendererST.push_back(Vector4f(1, 1, 0, 0));
        }
        input.probePositions = { Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0) };
        return input;
    }

    // Finds a generated file by the name built from its hash and extension, then parses it with
    // the given reader. A missing file gives null, as distinct from a crash, and the stream lasts
    // only for the read call. The caller frees what it gets with the matching Enlighten function.
    template<class T, class Read>
    T* ReadGenerated(const GIGeneratorOutput& output, const Hash128& hash, const char* extension, Read read)
    {
        auto it = output.files.find(BuildGIFileName(hash, extension));
        if (it == output.files.end())
            return nullptr;
        Geo::MemoryStream stream(it->second);
        return read(stream);
    }
}

TEST(GIDataGenerator, FilesAreDeterministicAndHoldSkyAndBounce)
{
    const GIGeneratorInput input = FloorAndWall();
    GIGeneratorOutput first, second;
    ASSERT_TRUE(GenerateGIData(input, first));
    ASSERT_TRUE(GenerateGIData(input, second));
    // Compares names as well as contents, since the files are kept in a map keyed by file name.
    EXPECT_EQ(first.files, second.files);
    EXPECT_EQ(first.files.size(), 13u);
    ASSERT_EQ(first.radiositySystemHashes.size(), 2u);

    Enlighten::RadSystemCore* floor = ReadGenerated<Enlighten::RadSystemCore>(first, first.radiositySystemHashes[0], "rsc.neo",
        [](Geo::IGeoStream& s) { return Enlighten::ReadRadSystemCoreFromStream(s, 0); });
    Enlighten::VisibilityData* floorVisibility = ReadGenerated<Enlighten::VisibilityData>(first, first.radiositySystemHashes[0], "vis",
        [](Geo::IGeoStream& s) { return Enlighten::ReadVisibilityDataFromStream(s); });
    Enlighten::RadProbeSetCore* probes = ReadGenerated<Enlighten::RadProbeSetCore>(first, first.probeSetHash, "rpc.neo",
        [](Geo::IGeoStream& s) { return Enlighten::ReadRadProbeSetCoreFromStream(s, 255); });
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(floorVisibility, nullptr);
    ASSERT_NE(probes, nullptr);
    // One sample for each texel of the 8 by 8 block.
    EXPECT_EQ(floor->sampleCount, 64u);
    // The file is found by the radiosity system hash, but the GUID inside it comes from the input
    // system hash; the two are not interchangeable.
    EXPECT_EQ(floor->guid.A, first.inputSystemHashes[0].m_First);
    // The floor sees the wall: its second dependency is the wall system, and some form factors use it.
    ASSERT_EQ(floor->dependencyCount, 2u);
    EXPECT_EQ(floor->dependencies[1].A, first.inputSystemHashes[1].m_First);
    uint32_t fromWall = 0;
    for (uint32_t i = 0; i < floor->formFactorCount; ++i)
        fromWall += floor->formFactors[i].dependency == 1 ? 1 : 0;
    EXPECT_GT(fromWall, 0u);
    // Straight up is open sky; towards +z and a little up (the wall) a floor sample near the wall is
    // blocked; below the floor nothing counts.
    const size_t texels = 6 * 64;
    // Row 7, column 4 is sample 60, so its block starts at byte 23040. Its centre lies at z = 7.5
    // / 8 * 2 - 1 = 0.875, an eighth of a unit from the wall.
    const uint8_t* nearWall = floorVisibility->visibility + size_t(7 * 8 + 4) * texels;
    // The index is face * 64 + row * 8 + column. Row 3, column 3 is next to the middle of a face,
    // so face 2 here looks almost straight up, face 4 towards +z and face 3 down.
    EXPECT_EQ(nearWall[2 * 64 + 3 * 8 + 3], 255);
    EXPECT_EQ(nearWall[4 * 64 + 3 * 8 + 3], 0);
    EXPECT_EQ(nearWall[3 * 64 + 3 * 8 + 3], 0);
    EXPECT_EQ(probes->probeCount, 2u);
    EXPECT_GT(probes->formFactorCount, 0u);
    // The readers hand over ownership, so each object goes back through the function for its own
    // type.
    Enlighten::FreeRadSystemCore(floor);
    Enlighten::FreeVisibilityData(floorVisibility);
    Enlighten::FreeRadProbeSetCore(probes);
}

TEST(GIDataGenerator, UnsoundInputIsRefused)
{
    // Each entry damages one aspect of an otherwise accepted scene. Where the renderers are
    // cleared their scale-offset list is cleared too, so the lists still agree in length and the
    // emptiness itself is what gets refused. Offset 9 plus width 8 reaches column 17 of 16.
    const struct
    {
        const char* what;
        void (*damage)(GIGeneratorInput&);
    } cases[] = {
        { "no renderers", [](GIGeneratorInput& in) { in.systems[0].renderers.clear(); in.systems[0].rendererST.clear(); } },
        { "rectangle past the atlas", [](GIGeneratorInput& in) { in.systems[1].atlasOffsetX = 9; } },
        { "zero size", [](GIGeneratorInput& in) { in.systems[0].width = 0; } },
        { "index past the vertices", [](GIGeneratorInput& in) { in.systems[0].renderers[0].mesh.indices[1] = 9; } },
        { "missing UVs", [](GIGeneratorInput& in) { in.systems[1].renderers[0].mesh.uv2.pop_back(); } },
    };
    for (const auto& c : cases)
    {
        // A fresh scene for each case keeps one case's damage out of the next.
        GIGeneratorInput input = FloorAndWall();
        c.damage(input);
        LogCapture log;
        GIGeneratorOutput output;
        EXPECT_FALSE(GenerateGIData(input, output)) << c.what;
        EXPECT_FALSE(log.Messages().empty()) << c.what;
    }
}

TEST(GIDataGenerator, SceneMappingNamesSystemsRenderersAndOneAtlas)
{
    const GIGeneratorInput input = FloorAndWall();
    GIGeneratorOutput output;
    ASSERT_TRUE(GenerateGIData(input, output));
    EnlightenSceneMapping mapping;
    // The mapping takes its hashes from the output, so generation has to succeed first.
    FillGISceneMapping(input, output, mapping);
    ASSERT_EQ(mapping.GetSystems().size(), 2u);
    ASSERT_EQ(mapping.GetSystemAtlases().size(), 1u);
    EXPECT_EQ(mapping.GetSystemAtlases()[0].atlasSize, 16);
    EXPECT_EQ(mapping.GetSystems()[1].atlasOffsetX, 8);
    EXPECT_EQ(mapping.GetSystems()[1].radiositySystemHash, output.radiositySystemHashes[1]);
    // Atlases are looked up by the input system hash, not by the radiosity hash checked above. The
    // pointer comparison shows that the result is the mapping's own entry.
    EXPECT_EQ(mapping.FindSystemAtlas(output.inputSystemHashes[1]), &mapping.GetSystemAtlases()[0]);
    const EnlightenRendererInformation* wall = mapping.FindRendererInformation(101);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->systemId, 1);
    EXPECT_TRUE(mapping.ValidateOrClear());
}

TEST(GIDataGenerator, BuildDataWritesTheSampleWithItsGIFolder)
{
    TempFolder folder;
    const std::string data = folder.Child("Data");
    const std::string command = std::string(BuildPaths::kBuildDataPath) + " --gi-sample '" + data + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A failed launch or a death by signal leaves no normal exit, so WIFEXITED is tested before
    // the exit code is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(PathExists(data + "/mainData"));
    // Two systems of six files each and the probe set's core, below the folder level 0's load derives.
    size_t files = 0;
    // The iterator throws when the folder does not exist, which fails the test as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "/GI/mainData"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 13u);
}
