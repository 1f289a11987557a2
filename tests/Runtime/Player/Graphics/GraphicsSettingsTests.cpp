// Tests of the graphics settings: defaults, the stored form, reference remapping, the deferred pass
// check, the warm-up of preloaded collections and the render managers made by its class hooks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Rendering/HaloRendering.h"
#include "tests/Runtime/Player/Graphics/TypeTreeRows.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Shaders by instance ID with their pass counts, and the materials made for them.
    class FakeShaderAccess : public GraphicsShaderAccess
    {
    public:
        // An unknown shader answers -1, which differs from a known shader with 0 passes:
        // EnsureShaderPasses() ignores the first quietly and logs an error for the second.
        int32_t GetActivePassCount(int32_t shaderInstanceID) override
        {
            std::map<int32_t, int32_t>::const_iterator found = passCounts.find(shaderInstanceID);
            return found != passCounts.end() ? found->second : -1;
        }
        // IDs count up from 1000, so a material cannot be confused with the shader IDs used here,
        // which are all below 100. The first shader is recorded without raising `shaderChanges`.
        int32_t CreateMaterial(int32_t shaderInstanceID, uint32_t hideFlags) override
        {
            const int32_t material = nextMaterial++;
            materialShaders[material] = shaderInstanceID;
            createdHideFlags.push_back(hideFlags);
            return material;
        }
        // The lookup by operator[] answers 0 for a material that was not made here, and adds an
        // entry for it.
        int32_t GetMaterialShader(int32_t materialInstanceID) override { return materialShaders[materialInstanceID]; }
        void SetMaterialShader(int32_t materialInstanceID, int32_t shaderInstanceID) override
        {
            materialShaders[materialInstanceID] = shaderInstanceID;
            ++shaderChanges;
        }
        // Only the presence of the ID in `loadableCollections` counts; the stored bool is not
        // read. A refused collection is not recorded.
        bool WarmUpCollection(int32_t collectionInstanceID) override
        {
            if (loadableCollections.count(collectionInstanceID) == 0)
                return false;
            warmedUp.push_back(collectionInstanceID);
            return true;
        }

        std::map<int32_t, int32_t> passCounts;
        std::map<int32_t, int32_t> materialShaders;
        std::vector<uint32_t> createdHideFlags;
        std::map<int32_t, bool> loadableCollections;
        std::vector<int32_t> warmedUp;
        int32_t nextMaterial = 1000;
        int shaderChanges = 0;
    };

    class GraphicsSettingsTest : public testing::Test
    {
    protected:
        // Installs a plain pointer to a fixture member, so TearDown has to clear it before the
        // member is destroyed.
        void SetUp() override { SetGraphicsShaderAccess(&m_Access); }
        void TearDown() override { SetGraphicsShaderAccess(nullptr); }

        FakeShaderAccess m_Access;
    };

    // Gives every reference its own ID and every record its own mode, none equal to the default of
    // 1, so a field that is skipped or swapped with another shows up in a comparison.
    void FillDistinct(GraphicsSettings& settings)
    {
        settings.m_Deferred.m_Shader.SetInstanceID(12);
        settings.m_Deferred.m_Mode = 2;
        settings.m_DeferredReflections.m_Shader.SetInstanceID(14);
        settings.m_DeferredReflections.m_Mode = 0;
        settings.m_LegacyDeferred.m_Shader.SetInstanceID(16);
        settings.m_LegacyDeferred.m_Mode = 7;
        settings.m_AlwaysIncludedShaders.push_back(PPtr<ShaderReferenceType>(20));
        settings.m_AlwaysIncludedShaders.push_back(PPtr<ShaderReferenceType>(22));
        settings.m_PreloadedShaders.push_back(PPtr<ShaderVariantCollectionReferenceType>(30));
    }

    // References compare by instance ID: these ones have no class to resolve to in this build.
    template<class Array>
    std::vector<int32_t> IDs(const Array& references)
    {
        // Keeps the order of the array, so comparing two results also checks the order of the
        // references.
        std::vector<int32_t> ids;
        for (const auto& reference : references)
            ids.push_back(reference.GetInstanceID());
        return ids;
    }

    void ExpectSameSettings(const GraphicsSettings& expected, const GraphicsSettings& actual)
    {
        EXPECT_EQ(actual.m_Deferred.m_Shader.GetInstanceID(), expected.m_Deferred.m_Shader.GetInstanceID());
        EXPECT_EQ(actual.m_Deferred.m_Mode, expected.m_Deferred.m_Mode);
        EXPECT_EQ(actual.m_DeferredReflections.m_Shader.GetInstanceID(), expected.m_DeferredReflections.m_Shader.GetInstanceID());
        EXPECT_EQ(actual.m_DeferredReflections.m_Mode, expected.m_DeferredReflections.m_Mode);
        EXPECT_EQ(actual.m_LegacyDeferred.m_Shader.GetInstanceID(), expected.m_LegacyDeferred.m_Shader.GetInstanceID());
        EXPECT_EQ(actual.m_LegacyDeferred.m_Mode, expected.m_LegacyDeferred.m_Mode);
        EXPECT_EQ(IDs(actual.m_AlwaysIncludedShaders), IDs(expected.m_AlwaysIncludedShaders));
        EXPECT_EQ(IDs(actual.m_PreloadedShaders), IDs(expected.m_PreloadedShaders));
    }
}

// Checks a new object first, then fills it and resets it. The modes 2, 0 and 7 all return to 1,
// while the shader references and the list of included shaders keep their contents.
TEST_F(GraphicsSettingsTest, ANewManagerHasNoShadersAndModeOne)
{
    GraphicsSettings settings(kMemBaseObject);
    for (const BuiltinShaderSettings* record : { &settings.m_Deferred, &settings.m_DeferredReflections, &settings.m_LegacyDeferred })
    {
        EXPECT_TRUE(record->m_Shader.IsNull());
        EXPECT_EQ(record->m_Mode, 1);
    }
    EXPECT_TRUE(settings.m_AlwaysIncludedShaders.empty());
    EXPECT_TRUE(settings.m_PreloadedShaders.empty());

    // The operation after Reset puts the modes back and leaves the shaders alone.
    FillDistinct(settings);
    settings.ResetToDefaults();
    EXPECT_EQ(settings.m_Deferred.m_Mode, 1);
    EXPECT_EQ(settings.m_DeferredReflections.m_Mode, 1);
    EXPECT_EQ(settings.m_LegacyDeferred.m_Mode, 1);
    EXPECT_EQ(settings.m_Deferred.m_Shader.GetInstanceID(), 12);
    EXPECT_EQ(settings.m_AlwaysIncludedShaders.size(), 2u);
}

// Builds the expected rows by hand and compares them as one list, so order counts as much as
// content. A row gives depth, name, type, version, byte size and flags; the size is -1 for arrays
// and whatever contains them.
TEST_F(GraphicsSettingsTest, TypeTreeStoresTheModeBeforeTheShader)
{
    GraphicsSettings settings(kMemBaseObject);
    TypeTree tree;
    DescribeObject(settings, tree);
    std::vector<std::string> expected = { "0 Base GraphicsSettings v4 -1 0x0" };
    for (const char* record : { "m_Deferred", "m_DeferredReflections", "m_LegacyDeferred" })
    {
        // The 16 bytes are the 4 of the mode plus the 12 of the reference, which is itself a
        // 4-byte file ID and an 8-byte path ID.
        expected.push_back(std::string("1 ") + record + " BuiltinShaderSettings v1 16 0x0");
        expected.push_back("2 m_Mode int v1 4 0x0");
        expected.push_back("2 m_Shader PPtr<Shader> v1 12 0x0");
        expected.push_back("3 m_FileID int v1 4 0x1");
        expected.push_back("3 m_PathID SInt64 v1 8 0x1");
    }
    const char* const arrays[2][2] = { { "m_AlwaysIncludedShaders", "PPtr<Shader>" }, { "m_PreloadedShaders", "PPtr<ShaderVariantCollection>" } };
    for (const auto& array : arrays)
    {
        expected.push_back(std::string("1 ") + array[0] + " vector v1 -1 0x0");
        expected.push_back("2 Array Array v1 -1 0x0");
        expected.push_back("3 size int v1 4 0x0");
        // One `data` row describes the element type for the whole array, so the rows do not depend
        // on how many references the lists hold.
        expected.push_back(std::string("3 data ") + array[1] + " v1 12 0x0");
        expected.push_back("4 m_FileID int v1 4 0x1");
        expected.push_back("4 m_PathID SInt64 v1 8 0x1");
    }
    EXPECT_EQ(TypeTreeRows(tree), expected);
}

// Writes one object and reads it back in three ways: in the same byte order, with the bytes
// swapped, and converted through a type tree. Each way starts from a new object, whose defaults
// differ from the source, so a field that was not read cannot pass.
TEST_F(GraphicsSettingsTest, EveryReadKindGivesBackWhatWasWritten)
{
    GraphicsSettings source(kMemBaseObject);
    FillDistinct(source);
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);
    // Mode first, then the reference as (instance ID, eight zero bytes) outside a file.
    ASSERT_GE(bytes.size(), 16u);
    // Bytes 0 to 3 hold the mode and bytes 4 to 7 the instance ID, low byte first, so the small
    // values 2 and 12 can be read from a single byte each.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 12);

    {
        GraphicsSettings copy(kMemBaseObject);
        EXPECT_FALSE(ReadObjectBytes<BinaryReadTransfer>(copy, bytes, 16).outOfBounds);
        ExpectSameSettings(source, copy);
        EXPECT_EQ(WriteObjectBytes(copy), bytes) << "stored-only modes and included shaders survive";
    }
    {
        GraphicsSettings copy(kMemBaseObject);
        // The swap needs the type tree, because the bytes alone do not tell how wide each field
        // is.
        EXPECT_FALSE(ReadObjectBytes<SwappedBinaryReadTransfer>(copy, SwapStreamByTypeTree(tree, bytes), 16).outOfBounds);
        ExpectSameSettings(source, copy);
    }
    {
        GraphicsSettings copy(kMemBaseObject);
        // The tree describes the same layout as the reading class, so this covers the conversion
        // path with nothing to convert.
        EXPECT_FALSE(ConvertObjectBytes(copy, tree, bytes).outOfBounds);
        ExpectSameSettings(source, copy);
    }
}

// The functor notes each ID and answers it plus one. That shows both the order of the visits and
// that the answers are written back: 12 becomes 13 and 30 becomes 31.
TEST_F(GraphicsSettingsTest, RemappingVisitsTheThreeShadersThenBothLists)
{
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, uint32_t) override
        {
            seen.push_back(id);
            return id + 1;
        }
    } recorder;
    GraphicsSettings settings(kMemBaseObject);
    FillDistinct(settings);
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    settings.VirtualRedirectTransfer(transfer);
    EXPECT_EQ(recorder.seen, (std::vector<int32_t>{ 12, 14, 16, 20, 22, 30 }));
    EXPECT_EQ(settings.m_Deferred.m_Shader.GetInstanceID(), 13);
    EXPECT_EQ(settings.m_PreloadedShaders[0].GetInstanceID(), 31);
}

// Takes one record and one slot through their states in order: no shader, a shader of unknown pass
// count, a usable shader, and a different usable shader. Each step relies on the slot left by the
// one before.
TEST_F(GraphicsSettingsTest, EnsureShaderPassesKeepsTheSlotOnTheRecordsShader)
{
    BuiltinShaderSettings record;
    int32_t slot = 0;
    LogCapture log;

    // No shader: nothing changes, nothing is logged.
    EnsureShaderPasses(record, slot, 2);
    record.m_Shader.SetInstanceID(40);
    // Shader 40 has no pass count yet, so the lookup answers -1 and the call behaves as it does
    // with no shader.
    EnsureShaderPasses(record, slot, 2);
    EXPECT_EQ(slot, 0);
    EXPECT_TRUE(log.Messages().empty());

    // Enough passes: one material, made once, with hide flags 61.
    m_Access.passCounts[40] = 2;
    EnsureShaderPasses(record, slot, 2);
    // The second call finds the slot's material already on shader 40, so it neither makes another
    // one nor sets the shader again.
    EnsureShaderPasses(record, slot, 2);
    EXPECT_EQ(slot, 1000);
    EXPECT_EQ(m_Access.createdHideFlags, (std::vector<uint32_t>{ 61 }));
    EXPECT_EQ(m_Access.shaderChanges, 0);

    // A changed shader replaces only the material's shader.
    m_Access.passCounts[41] = 3;
    // Shader 41 has 3 passes where 2 are required; the requirement is a minimum, not an exact
    // count.
    record.m_Shader.SetInstanceID(41);
    EnsureShaderPasses(record, slot, 2);
    EXPECT_EQ(slot, 1000);
    EXPECT_EQ(m_Access.materialShaders[1000], 41);
    EXPECT_EQ(m_Access.shaderChanges, 1);
    EXPECT_TRUE(log.Messages().empty());
}

// Each row makes two calls, one with an empty slot and one with a slot that already holds 777.
// Both must log the same error and leave their slot as it was, so a material already held is not
// lost to an unusable shader.
TEST_F(GraphicsSettingsTest, AShaderWithTooFewPassesIsReportedEachTimeAndTheSlotKept)
{
    struct Case
    {
        const char* what;
        int32_t passes;
        int32_t required;
        const char* message;
    };
    const Case cases[] = {
        { "one pass for the shading path", 1, 2, "This custom render path shader needs to have at least 2 passes." },
        { "no sub-shader for reflections", 0, 1, "This custom render path shader needs to have at least 1 passes." },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Access.passCounts[50] = c.passes;
        BuiltinShaderSettings record;
        record.m_Shader.SetInstanceID(50);
        int32_t emptySlot = 0;
        int32_t heldSlot = 777;
        // A new capture for each row, so the two messages counted below belong to this row alone.
        LogCapture log;
        EnsureShaderPasses(record, emptySlot, c.required);
        EnsureShaderPasses(record, heldSlot, c.required);
        EXPECT_EQ(emptySlot, 0);
        EXPECT_EQ(heldSlot, 777);
        ASSERT_EQ(log.Messages().size(), 2u);
        EXPECT_EQ(log.Messages()[0], c.message);
        EXPECT_EQ(log.Types()[0], kLogTypeError);
    }
}

// Covers an empty list, a mixed list and a run with no shader access installed.
TEST_F(GraphicsSettingsTest, WarmUpSkipsCollectionsThatCannotBeLoaded)
{
    GraphicsSettings settings(kMemBaseObject);
    settings.WarmUpPreloadedShaders();
    EXPECT_TRUE(m_Access.warmedUp.empty());

    m_Access.loadableCollections[61] = true;
    m_Access.loadableCollections[63] = true;
    // 62 is not loadable and 0 is a null reference. Both are passed over and the loop still
    // reaches 63.
    for (int32_t id : { 61, 62, 0, 63 })
        settings.m_PreloadedShaders.push_back(PPtr<ShaderVariantCollectionReferenceType>(id));
    settings.WarmUpPreloadedShaders();
    EXPECT_EQ(m_Access.warmedUp, (std::vector<int32_t>{ 61, 63 }));

    // Without the shader code installed nothing is warmed up.
    SetGraphicsShaderAccess(nullptr);
    // The count stays at the 2 from the run before, so this call added nothing. TearDown clears
    // the access again, which does no harm.
    settings.WarmUpPreloadedShaders();
    EXPECT_EQ(m_Access.warmedUp.size(), 2u);
}

// Starts by asserting that neither manager exists, since the hooks work on process-wide pointers
// and leftovers would make the later checks meaningless.
TEST_F(GraphicsSettingsTest, TheClassHooksMakeAndFreeTheRenderAndHaloManagers)
{
    ASSERT_EQ(GetRenderManagerPtr(), nullptr);
    ASSERT_EQ(GetHaloManager(), nullptr);
    GraphicsSettings::CreateRenderManagers();
    ASSERT_NE(GetRenderManagerPtr(), nullptr);
    HaloManager* halos = GetHaloManager();
    ASSERT_NE(halos, nullptr);
    // Refers into the render manager, so it must not be used after DestroyRenderManagers() below.
    const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
    ASSERT_EQ(renderables.size(), 1u);
    EXPECT_EQ(renderables.begin()->first, 3000);
    // The halos' draw is registered, drawing the list the lights write.
    const HaloRenderer* haloDraw = dynamic_cast<const HaloRenderer*>(renderables.begin()->second);
    // Stops the test if the registered object is of another type, because the next line
    // dereferences the cast pointer.
    ASSERT_NE(haloDraw, nullptr);
    // Compares addresses, not contents: the renderer has to draw from the very manager that
    // GetHaloManager() returns.
    EXPECT_EQ(&haloDraw->GetHalos(), halos);

    GraphicsSettings::DestroyRenderManagers();
    EXPECT_EQ(GetHaloManager(), nullptr);
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
}
