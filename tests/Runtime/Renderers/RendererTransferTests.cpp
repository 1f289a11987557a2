// Tests of the renderers' stored forms: the renderer fields in order with their types, the light
// probe usage stored as a bool, every read giving back what was written (the swapped read of data
// from the other byte order included), and the mesh filter's older field name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // The fields directly below the root: "name type".
    std::vector<std::string> TopFields(Object& object)
    {
        // The tree is a flat list of nodes with their depth. The object itself is the root at
        // depth 0, so keeping depth 1 leaves out the inner nodes of a vector, a PPtr or a
        // Vector4f.
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        std::vector<std::string> fields;
        for (const TypeTreeNode& node : tree.Nodes())
            if (node.m_Depth == 1)
                fields.push_back(std::string(tree.GetString(node.m_NameStrOffset)) + " " + tree.GetString(node.m_TypeStrOffset));
        return fields;
    }

    // The filter as older data stored it: its mesh under "m_LodMesh".
    class OlderMeshFilter : public Component
    {
    public:
        // Super lets Transfer below run the base class's fields by one fixed name.
        typedef Component Super;
        // The real filter's class ID and name are reused, so the tree made from this class
        // describes a MeshFilter and differs from the current one in its mesh field.
        static constexpr int32_t kClassID = MeshFilter::kClassID;
        static constexpr const char* kClassName = "MeshFilter";
        explicit OlderMeshFilter(MemLabelId label) : Component(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        ORVIX_DECLARE_OBJECT_TRANSFERS()
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The base fields go first, as in the current filter, whose list begins with
            // m_GameObject.
            Super::Transfer(transfer);
            transfer.Transfer(m_LodMesh, "m_LodMesh", 0x800);
        }
        PPtr<Mesh> m_LodMesh;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(OlderMeshFilter)
}

TEST(RendererTransferTest, TheRendererFieldsComeInOrderThenTheAdditionalStreams)
{
    EnsureRendererTestEnvironment();
    MeshRenderer renderer(kMemBaseObject);
    // The vectors are compared whole, so a field that is added, dropped, moved or given another
    // type fails the test.
    const std::vector<std::string> expected = {"m_GameObject PPtr<GameObject>", "m_Enabled bool", "m_CastShadows UInt8",
        "m_ReceiveShadows bool", "m_LightmapIndex UInt16", "m_LightmapIndexDynamic UInt16", "m_LightmapTilingOffset Vector4f",
        "m_LightmapTilingOffsetDynamic Vector4f", "m_Materials vector", "m_SubsetIndices vector", "m_StaticBatchRoot PPtr<Transform>",
        "m_UseLightProbes bool", "m_ReflectionProbeUsage int", "m_ProbeAnchor PPtr<Transform>", "m_SortingLayerID int",
        "m_SortingOrder SInt16", "m_AdditionalVertexStreams PPtr<Mesh>"};
    EXPECT_EQ(TopFields(renderer), expected);
    MeshFilter filter(kMemBaseObject);
    EXPECT_EQ(TopFields(filter), (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Mesh PPtr<Mesh>"}));
}

TEST(RendererTransferTest, EveryReadGivesBackWhatWasWrittenAndProbeModesOtherThanOneSaveAsOff)
{
    EnsureRendererTestEnvironment();
    MeshRenderer written(kMemBaseObject);
    written.SetEnabled(false);
    written.SetMaterialCount(2);
    // The count is set first so that slot 1 exists. The value comes before the slot here, while
    // SetSubsetIndex takes the index first: material 1234 and subset 5 both belong to slot 1.
    written.SetMaterialSlot(1234, 1);
    written.SetSubsetIndex(1, 5);
    // The four bytes differ, so a missed swap would show: 0x01020304 would come back as
    // 0x04030201. The lightmap index 0x0102 does the same for two-byte fields.
    written.SetSortingLayerID(0x01020304);
    written.SetSortingOrder(-5);
    written.m_LightmapIndex = 0x0102;
    // These fractions are exact in binary, so the values read back can be compared with plain
    // equality.
    written.m_LightmapTilingOffset = Vector4f(0.5f, 0.25f, 0.125f, 2.0f);
    // Mode 1 is the one that survives the stored bool as itself: it is written as true and read as
    // 1.
    written.SetLightProbeUsage(1);

    struct Case
    {
        StreamKind kind;
        bool bigEndian;
    };
    // Big-endian bytes go to the swapped read alone. The native and converting reads get the same
    // bytes as each other and must agree on the result.
    for (const Case c : {Case{kStreamNative, false}, Case{kStreamSwapped, true}, Case{kStreamConverting, false}})
    {
        const std::vector<uint8_t> bytes = WriteObjectStream(written, c.bigEndian);
        // A fresh renderer per case keeps values loaded by an earlier read from satisfying the
        // checks.
        MeshRenderer read(kMemBaseObject);
        ReadObjectStream(read, bytes, c.kind);
        EXPECT_FALSE(read.GetEnabled()) << c.kind;
        // This stops the test before slot 1 is asked for if the material list came back short.
        ASSERT_EQ(read.GetMaterialCount(), 2) << c.kind;
        EXPECT_EQ(read.GetMaterial(1), 1234) << c.kind;
        EXPECT_EQ(read.GetSubsetIndex(1), 5) << c.kind;
        EXPECT_EQ(read.GetSortingLayerID(), 0x01020304) << c.kind;
        EXPECT_EQ(read.GetSortingOrder(), -5) << c.kind;
        EXPECT_EQ(read.m_LightmapIndex, 0x0102) << c.kind;
        EXPECT_EQ(read.m_LightmapTilingOffset, Vector4f(0.5f, 0.25f, 0.125f, 2.0f)) << c.kind;
        EXPECT_EQ(read.GetLightProbeUsage(), 1) << c.kind;
    }

    // Probe mode 2 has no stored form: it saves as false and loads as off.
    written.SetLightProbeUsage(2);
    // The expected 0 shows that mode 2 was lost in the file and not replaced by mode 1.
    MeshRenderer read(kMemBaseObject);
    ReadObjectStream(read, WriteObjectStream(written, false), kStreamNative);
    EXPECT_EQ(read.GetLightProbeUsage(), 0);
}

TEST(RendererTransferTest, OlderDataThatNamesTheMeshLodMeshFillsTheFiltersMesh)
{
    EnsureRendererTestEnvironment();
    OlderMeshFilter older(kMemBaseObject);
    // No mesh with this ID is created; the test follows the stored ID alone.
    older.m_LodMesh = PPtr<Mesh>(4242);
    TypeTree olderTree;
    // The tree comes from the older class, so it describes the bytes as they were really written,
    // with the mesh named m_LodMesh.
    GenerateTypeTree(older, olderTree, 0);
    const std::vector<uint8_t> bytes = WriteObjectStream(older, false);

    MeshFilter filter(kMemBaseObject);
    // The converting read gets the older tree beside the bytes, since the bytes alone don't carry
    // the field names by which m_LodMesh can be matched to the filter's mesh.
    ReadObjectStream(filter, bytes, kStreamConverting, &olderTree);
    EXPECT_EQ(filter.GetSharedMeshID(), 4242);
}
