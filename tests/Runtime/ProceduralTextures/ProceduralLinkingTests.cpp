// Linking data records through the kit: one block for every record, renumbered identifiers for a
// prototype linked twice, failures kept to their record, fixed inputs and clones sharing their link.
#include <gtest/gtest.h>

#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"
#include "tests/Runtime/ProceduralTextures/ProceduralTestScene.h"
#include "tests/Support/LogCapture.h"

using namespace ProceduralKitTestData;

namespace
{
    // Record() builds records that share the archive's package data, and Link() hands them to the
    // kit in one call. The tests then compare the holder, the identifiers and the flags that
    // linking wrote back into each record.
    class ProceduralLinking : public ProceduralSceneTest
    {
    protected:
        ProceduralMaterialData Record(int32_t owner)
        {
            // The two numbers built from the owner keep the records apart: owner 1 gets 11 and 12,
            // owner 2 gets 21 and 22.
            ProceduralMaterialData record = MakeIceRecord(3, owner * 10 + 1, owner * 10 + 2);
            record.owner = owner;
            record.SetPackageData(Archive()->GetPackageData());
            return record;
        }

        void Link(std::vector<ProceduralMaterialData>& records)
        {
            // Linking writes through these pointers into the caller's records, so the vector must
            // not grow or move before the call returns.
            std::vector<ProceduralMaterialData*> pointers;
            for (ProceduralMaterialData& record : records)
                pointers.push_back(&record);
            LinkProceduralMaterials(*GetProceduralSystem(), pointers);
        }
    };

    uint32_t HandleIndexOf(ProceduralKit::Handle* handle, uint32_t identifier)
    {
        ProceduralKit::InputDesc desc;
        // The kit gives no count here: the walk ends at the first index it does not answer with
        // kOK.
        for (uint32_t i = 0; ProceduralKit::GetInputDesc(handle, i, &desc) == ProceduralKit::kOK; ++i)
            if (desc.identifier == identifier)
                return i;
        // No slot has this index, so callers can test for an input that is not in the handle.
        return ~0u;
    }
}

TEST_F(ProceduralLinking, OnePrototypeLinkedTwiceIsPushedTwiceAndRenumbered)
{
    std::vector<ProceduralMaterialData> records = { Record(1), Record(2) };
    Link(records);
    ASSERT_FALSE(records[0].IsInvalid());
    ASSERT_FALSE(records[1].IsInvalid());
    ASSERT_NE(nullptr, records[0].GetHolder());
    EXPECT_EQ(records[0].GetHolder(), records[1].GetHolder()) << "one block of linked data";
    // One use for each of the two records that share the block.
    EXPECT_EQ(2, records[0].GetHolder()->inUse.load());
    EXPECT_NE(0u, records[0].m_Flags & kProceduralHoldsInUse);
    // The second push collided with the first: its inputs moved to new identifiers, and each
    // record's inputs name their own slots of the one handle.
    ProceduralKit::Handle* handle = records[0].GetHolder()->handle;
    for (size_t i = 0; i < records[0].m_Inputs.size(); ++i)
    {
        EXPECT_EQ(records[0].m_Inputs[i].internalIdentifier, records[0].m_Inputs[i].linkedIdentifier);
        EXPECT_NE(records[1].m_Inputs[i].internalIdentifier, records[1].m_Inputs[i].linkedIdentifier);
        // The slot has to be looked up by the linked identifier. The internal one is still that of
        // the prototype and would find the first record's input.
        EXPECT_EQ(HandleIndexOf(handle, records[1].m_Inputs[i].linkedIdentifier), records[1].m_Inputs[i].internalIndex);
        EXPECT_NE(records[0].m_Inputs[i].internalIndex, records[1].m_Inputs[i].internalIndex);
    }
    for (const ProceduralMaterialData& record : records)
        for (const ProceduralOutputDesc& output : record.outputs)
            EXPECT_NE(output.StoredID(), output.CurrentID()) << "shuffled into outputs of their own";
    // A state left set here would carry over into the next link of the same package data.
    EXPECT_FALSE(Archive()->GetPackageData()->pushed) << "the pushed state lives for one link";
}

TEST_F(ProceduralLinking, AFailedPushOrShuffleMarksOnlyItsRecord)
{
    // Made once for both cases and released after the loop, when the records that pointed to it
    // are gone.
    ProceduralPackageData* junk = new ProceduralPackageData;
    junk->SetPackedDescription({ 'O', 'P', 'K', 'G', 1, 0, 0, 0 });
    struct Case
    {
        const char* name;
        const char* message;
        void (*spoil)(ProceduralMaterialData&, ProceduralPackageData*);
    };
    // The shuffle case puts 999 in the upper half of an output's 64-bit identifier. The cast comes
    // before the shift because a 32-bit value cannot be shifted by 32.
    const Case cases[] = {
        { "push", "PushAssemblyMemory", [](ProceduralMaterialData& r, ProceduralPackageData* j) { r.SetPackageData(j); } },
        { "shuffle", "ShuffleOutputs", [](ProceduralMaterialData& r, ProceduralPackageData*) { r.outputs[1].textureUID = uint64_t(999) << 32; } },
    };
    for (const Case& c : cases)
    {
        std::vector<ProceduralMaterialData> records = { Record(1), Record(2), Record(3) };
        // The middle record is spoiled, so the checks cover one record linked before the failure
        // and one after it.
        c.spoil(records[1], junk);
        LogCapture log;
        Link(records);
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_FALSE(records[0].IsInvalid()) << c.name;
        EXPECT_TRUE(records[1].IsInvalid()) << c.name;
        EXPECT_EQ(nullptr, records[1].GetHolder()) << c.name;
        EXPECT_FALSE(records[2].IsInvalid()) << c.name;
        // The two good records still share a single block, although the one between them dropped
        // out.
        EXPECT_EQ(records[0].GetHolder(), records[2].GetHolder()) << c.name;
    }
    junk->Release();
}

TEST_F(ProceduralLinking, FixedSizeAndSeedBecomeConstantsOfTheLink)
{
    std::vector<ProceduralMaterialData> records = { Record(1) };
    // The flag has to be set before linking, since that is when the two inputs are turned into
    // constants.
    records[0].m_Flags |= kProceduralFixedSizeAndSeed;
    Link(records);
    ASSERT_FALSE(records[0].IsInvalid());
    ProceduralKit::Handle* handle = records[0].GetHolder()->handle;
    EXPECT_EQ(~0u, HandleIndexOf(handle, kIceSize));
    EXPECT_EQ(~0u, HandleIndexOf(handle, kIceSeed));
    // The scale input is the control: it shows that the lookup works and that only size and seed
    // have left the handle.
    EXPECT_NE(~0u, HandleIndexOf(handle, kIceScale));
}

TEST_F(ProceduralLinking, ASingleCloneSharesTheLinkSavedInThePackage)
{
    ProceduralPackageData* package = Archive()->GetPackageData();
    std::vector<ProceduralMaterialData> first = { Record(1) };
    // Linked as the only record of its call, the clone leaves its linked data in the package under
    // the prototype name "ice".
    first[0].m_Flags |= kProceduralClone;
    Link(first);
    ASSERT_FALSE(first[0].IsInvalid());
    ASSERT_TRUE(package->HasLinkedData("ice"));
    // The mark tells the holder that the block is the package's, not its own.
    EXPECT_TRUE(first[0].GetHolder()->linkedDataBelongsToPackage);
    std::vector<ProceduralMaterialData> second = { Record(2) };
    second[0].m_Flags |= kProceduralClone;
    Link(second);
    ASSERT_FALSE(second[0].IsInvalid());
    // The same address, not just equal bytes: the second clone uses the saved block itself.
    EXPECT_EQ(package->GetLinkedData("ice", nullptr), second[0].GetHolder()->linkedData);
    LogCapture log;
    // Both holders still point at the saved block, so a second save under the same name is refused
    // and logged instead of replacing it.
    EXPECT_FALSE(package->SaveLinkedData("ice", "x", 1));
    EXPECT_TRUE(log.Contains("already has it"));
}
