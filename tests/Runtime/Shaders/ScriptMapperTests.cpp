// Tests of the shader-name map: loading it from a written "mainData", exact and legacy lookups,
// the hidden-shader rule, and the option that skips the stored shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/GlobalManagerLoading.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

namespace
{
    // Destroys what its tests make: mappers through m_Mappers or the manager context, shaders
    // through DestroyLoadedShaders. Both go before the base class tears down the persistent
    // manager.
    class ScriptMapperTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            PersistentManagerTest::SetUp();
            EnsureShaderClassRegistered();
        }
        void TearDown() override
        {
            for (Object* mapper : m_Mappers)
                DestroySingleObject(mapper);
            // The mapper loaded from a file is not in m_Mappers, so it is reached through the
            // manager context. The slot is cleared afterwards, as it would otherwise still name a
            // destroyed object in the next test.
            if (ScriptMapper* loaded = GetScriptMapperPtr())
                DestroySingleObject(loaded);
            SetManagerInContext(kScriptMapperSlot, nullptr);
            DestroyLoadedShaders();
            PersistentManagerTest::TearDown();
        }

        // The object lives until TearDown, so the reference holds for the whole test. The vector
        // stores pointers, and making further mappers does not move earlier ones.
        ScriptMapper& MakeMapper()
        {
            ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Mappers.push_back(mapper);
            return *mapper;
        }

        std::vector<Object*> m_Mappers;
    };
}

TEST_F(ScriptMapperTest, LoadedFromMainDataFindsShadersByNameAndThroughTheLegacyTable)
{
    ScriptMapper& source = MakeSource<ScriptMapper>();
    Shader& standard = MakeSource<Shader>();
    Shader& diffuse = MakeSource<Shader>();
    standard.SetName("Standard");
    diffuse.SetName("Legacy Shaders/Diffuse");
    source.AddShader(PPtr<Shader>(&standard), "Standard");
    source.AddShader(PPtr<Shader>(&diffuse), "Legacy Shaders/Diffuse");
    source.SetPreloadShaders(true);
    // The number beside each object is its identifier in the file. Standard gets 2, which is used
    // below to work out the instance ID it must have after loading.
    const std::string path = WriteFile("mainData", { { &source, 1 }, { &standard, 2 }, { &diffuse, 3 } });
    // The originals have to be gone before the load, so that whatever the lookups find was read
    // from the file.
    DestroySources();

    std::string errorText;
    // The mask has the script mapper's bit alone, which limits the load to this one manager.
    PlayerLoadGlobalManagers(errorText, path, 1 << kScriptMapperSlot);
    EXPECT_EQ(errorText, "");
    ScriptMapper* mapper = GetScriptMapperPtr();
    ASSERT_NE(mapper, nullptr);
    EXPECT_TRUE(mapper->GetPreloadShaders());
    EXPECT_EQ(mapper->GetShaders().m_NameToObject.size(), 2u);

    Shader* found = mapper->FindShader("Standard");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetName(), "Standard");
    EXPECT_EQ(found->GetInstanceID(), Manager().SerializedObjectIdentifierToInstanceID(path, 2));
    // Both the plain old name and the one with a leading space lead to the current shader.
    for (const char* oldName : { "Diffuse", " Diffuse" })
    {
        Shader* legacy = mapper->FindShader(oldName);
        ASSERT_NE(legacy, nullptr) << oldName;
        EXPECT_STREQ(legacy->GetName(), "Legacy Shaders/Diffuse") << oldName;
        // The exact lookup knows neither old name, so it is the legacy step in FindShader that
        // found the shader above.
        EXPECT_EQ(mapper->FindShaderByExactName(oldName), nullptr) << oldName;
    }
    EXPECT_EQ(mapper->FindShader("Bumped Diffuse"), nullptr);
    EXPECT_EQ(mapper->FindShader("No Such Shader"), nullptr);
}

TEST_F(ScriptMapperTest, TheLastShaderOfANameWinsUnlessItIsHidden)
{
    // The map's order is the instance IDs' order.
    std::vector<Shader*> water = { MakeNamedShader("Custom/Water"), MakeNamedShader("Custom/Water"), MakeNamedShader("Custom/Water") };
    // Creation order need not be the order of instance IDs, so the vector is sorted to make its
    // last element the last one in the map.
    std::sort(water.begin(), water.end(), [](const Shader* a, const Shader* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    // water[2] would win as the last of its name, but it is hidden. The search then has to settle
    // on water[1], the last visible one, and not on water[0].
    water[2]->SetHideFlags(61);
    ScriptMapper& mapper = MakeMapper();
    for (Shader* shader : water)
        mapper.AddShader(PPtr<Shader>(shader), "Custom/Water");
    EXPECT_EQ(mapper.FindShader("Custom/Water"), water[1]);

    std::vector<Shader*> sky = { MakeNamedShader("Custom/Sky"), MakeNamedShader("Custom/Sky") };
    std::sort(sky.begin(), sky.end(), [](const Shader* a, const Shader* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    Shader* internal = sky[0];
    Shader* ordinary = sky[1];
    internal->SetHideFlags(61);
    ScriptMapper& hiddenFirst = MakeMapper();
    hiddenFirst.AddShader(PPtr<Shader>(internal), "Custom/Sky");
    // A hidden shader is passed over only in favour of a visible one: while it is the sole holder
    // of the name, it is still found.
    EXPECT_EQ(hiddenFirst.FindShader("Custom/Sky"), internal);
    hiddenFirst.AddShader(PPtr<Shader>(ordinary), "Custom/Sky");
    EXPECT_EQ(hiddenFirst.FindShader("Custom/Sky"), ordinary);

    // A destroyed shader is skipped; a name registered directly needs no table.
    DestroySingleObject(ordinary);
    // The shader was destroyed without telling the mapper, so the lookup has to notice the dead
    // entry itself and fall back to the hidden shader.
    EXPECT_EQ(hiddenFirst.FindShader("Custom/Sky"), internal);
    Shader* skybox = MakeNamedShader("Skybox/6 Sided");
    // The name given here differs from the shader's own. The lookup goes by the registered name,
    // and "Skybox/6 Sided" itself was never added to this mapper.
    hiddenFirst.AddShader(PPtr<Shader>(skybox), "RenderFX/Skybox");
    EXPECT_EQ(hiddenFirst.FindShader("RenderFX/Skybox"), skybox);
    EXPECT_STREQ(FindLegacyShaderName("RenderFX/Skybox"), "Skybox/6 Sided");
    EXPECT_STREQ(FindLegacyShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"), "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    // The table is matched with regard to case: "Diffuse" leads to a shader in the first test,
    // "diffuse" to nothing.
    EXPECT_EQ(FindLegacyShaderName("diffuse"), nullptr);
    // Pins the size of the table, so adding or removing an entry means changing this number too.
    EXPECT_EQ(GetLegacyShaderNameCount(), 78u);
}

TEST_F(ScriptMapperTest, TheSkipOptionLeavesTheMapsAloneUnlessShadersArePreloaded)
{
    Shader* shader = MakeNamedShader("Custom/Glass");
    ScriptMapper& source = MakeMapper();
    source.AddShader(PPtr<Shader>(shader), "Custom/Glass");
    const uint32_t skip = ScriptMapper::kSkipShadersUnlessPreloadingOption;

    // Not preloading: only the flag is stored and read.
    const std::vector<uint8_t> flagOnly = WriteObjectBytes(source, skip);
    // Four bytes are all that is written: no count and no entries of the map follow the flag.
    EXPECT_EQ(flagOnly.size(), 4u);
    ScriptMapper& target = MakeMapper();
    Shader* kept = MakeNamedShader("Custom/Kept");
    target.AddShader(PPtr<Shader>(kept), "Custom/Kept");
    // The option must be given for reading as it was for writing, because the data holds no map to
    // read. The target already has an entry, which shows that a skipped map is kept and not
    // emptied.
    ReadObjectBytes<BinaryReadTransfer>(target, flagOnly, 64, skip);
    EXPECT_EQ(target.FindShader("Custom/Kept"), kept);
    EXPECT_EQ(target.FindShader("Custom/Glass"), nullptr);

    // Without the option the whole map is stored; reading it rebuilds the name lookup.
    const std::vector<uint8_t> full = WriteObjectBytes(source);
    EXPECT_GT(full.size(), 4u);
    // Reading a stored map replaces the old one and does not merge with it: Glass can now be found
    // and Kept is gone.
    ReadObjectBytes<BinaryReadTransfer>(target, full);
    EXPECT_EQ(target.FindShader("Custom/Glass"), shader);
    EXPECT_EQ(target.FindShader("Custom/Kept"), nullptr);

    // A mapper that preloads reads its map even with the option.
    source.SetPreloadShaders(true);
    const std::vector<uint8_t> preloaded = WriteObjectBytes(source, skip);
    ScriptMapper& preloading = MakeMapper();
    // The flag is on at both ends: in the source, so that the map is written in spite of the
    // option, and in this mapper before it reads.
    preloading.SetPreloadShaders(true);
    ReadObjectBytes<BinaryReadTransfer>(preloading, preloaded, 64, skip);
    EXPECT_EQ(preloading.FindShader("Custom/Glass"), shader);
    EXPECT_TRUE(preloading.GetPreloadShaders());
}
