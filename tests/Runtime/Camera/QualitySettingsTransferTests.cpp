// Tests of the quality settings' stored form: the type tree, round trips in every read kind, and the
// converting reads of the older forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/QualitySettings.h"
#include "tests/Runtime/Player/Graphics/TypeTreeRows.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Compares field by field with EXPECT, so one run reports all the fields that differ. A field
    // added to the record needs a line here too, or a reader that loses it goes unnoticed by this
    // helper.
    void ExpectSameLevel(const QualitySetting& expected, const QualitySetting& actual)
    {
        EXPECT_EQ(actual.name, expected.name);
        EXPECT_EQ(actual.pixelLightCount, expected.pixelLightCount);
        EXPECT_EQ(actual.shadows, expected.shadows);
        EXPECT_EQ(actual.shadowResolution, expected.shadowResolution);
        EXPECT_EQ(actual.shadowProjection, expected.shadowProjection);
        EXPECT_EQ(actual.shadowCascades, expected.shadowCascades);
        EXPECT_EQ(actual.shadowDistance, expected.shadowDistance);
        EXPECT_EQ(actual.shadowNearPlaneOffset, expected.shadowNearPlaneOffset);
        EXPECT_EQ(actual.shadowCascade2Split, expected.shadowCascade2Split);
        EXPECT_EQ(actual.shadowCascade4Split.x, expected.shadowCascade4Split.x);
        EXPECT_EQ(actual.shadowCascade4Split.y, expected.shadowCascade4Split.y);
        EXPECT_EQ(actual.shadowCascade4Split.z, expected.shadowCascade4Split.z);
        EXPECT_EQ(actual.blendWeights, expected.blendWeights);
        EXPECT_EQ(actual.textureQuality, expected.textureQuality);
        EXPECT_EQ(actual.anisotropicTextures, expected.anisotropicTextures);
        EXPECT_EQ(actual.antiAliasing, expected.antiAliasing);
        EXPECT_EQ(actual.vSyncCount, expected.vSyncCount);
        EXPECT_EQ(actual.softParticles, expected.softParticles);
        EXPECT_EQ(actual.softVegetation, expected.softVegetation);
        EXPECT_EQ(actual.realtimeReflectionProbes, expected.realtimeReflectionProbes);
        EXPECT_EQ(actual.billboardsFaceCameraPosition, expected.billboardsFaceCameraPosition);
        EXPECT_EQ(actual.lodBias, expected.lodBias);
        EXPECT_EQ(actual.maximumLODLevel, expected.maximumLODLevel);
        EXPECT_EQ(actual.particleRaycastBudget, expected.particleRaycastBudget);
    }

    void ExpectSameSettings(const QualitySettings& expected, const QualitySettings& actual)
    {
        EXPECT_EQ(actual.m_CurrentQuality, expected.m_CurrentQuality);
        EXPECT_EQ(actual.m_StrippedMaximumLODLevel, expected.m_StrippedMaximumLODLevel);
        // ASSERT leaves only this helper, not the calling test. It keeps the loop below from
        // indexing past a shorter list, and the caller goes on to its next check.
        ASSERT_EQ(actual.m_QualitySettings.size(), expected.m_QualitySettings.size());
        for (size_t i = 0; i < expected.m_QualitySettings.size(); ++i)
        {
            SCOPED_TRACE(expected.m_QualitySettings[i].name);
            ExpectSameLevel(expected.m_QualitySettings[i], actual.m_QualitySettings[i]);
        }
    }

    // Defaults with every field moved off its default, in values that compare exactly.
    void FillDistinct(QualitySettings& settings)
    {
        settings.Reset();
        QualitySetting odd;
        odd.name = "Odd one";
        odd.pixelLightCount = 7;
        odd.shadows = 1;
        odd.shadowResolution = 3;
        odd.shadowProjection = 0;
        odd.shadowCascades = 2;
        odd.shadowDistance = 33.5f;
        odd.shadowNearPlaneOffset = 1.25f;
        odd.shadowCascade2Split = 0.5f;
        odd.shadowCascade4Split = Vector3f(0.125f, 0.25f, 0.75f);
        odd.blendWeights = 4;
        odd.textureQuality = 3;
        odd.anisotropicTextures = 2;
        odd.antiAliasing = 8;
        odd.vSyncCount = 2;
        // In stored order the four flags alternate true, false, true, false, so a reader that is
        // one byte off or swaps two neighbours gives a visible difference.
        odd.softParticles = true;
        odd.softVegetation = false;
        odd.realtimeReflectionProbes = true;
        odd.billboardsFaceCameraPosition = false;
        odd.lodBias = 1.75f;
        odd.maximumLODLevel = 6;
        odd.particleRaycastBudget = 99;
        settings.m_QualitySettings.push_back(odd);
        // Counting from zero, 6 is the index of the record just appended when six standard levels
        // stand before it. Appending and selecting therefore belong together.
        settings.m_CurrentQuality = 6;
        settings.m_StrippedMaximumLODLevel = 2;
    }

    // Older stored forms, each with the type names the data used.
    struct StoredLevelVersion1
    {
        std::string name = "Old";
        int32_t pixelLightCount = 3;
        bool syncToVBL = true;
        float lodBias = 0.5f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The current level record has version 2, as the type tree test shows, so declaring 1
            // here is what marks the data as an older form.
            transfer.SetVersion(1);
            transfer.Transfer(name, "name");
            transfer.Transfer(pixelLightCount, "pixelLightCount");
            transfer.Transfer(syncToVBL, "syncToVBL");
            // The flag takes one byte, so the stream is padded before the float. For the name
            // "Old" the record has 4 + 3 bytes padded to 8, the light count up to 12, the flag at
            // 12 and lodBias at 16. Without this step lodBias would start at 13.
            transfer.Align();
            transfer.Transfer(lodBias, "lodBias");
        }
        static const char* GetTypeString() { return "QualitySetting"; }
    };

    struct StoredLevelVersion1WithoutSync
    {
        // The only stored field. Everything else a level has is absent from both tree and bytes,
        // so after the read those fields show what a newly made record holds.
        std::string name = "Older";
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(name, "name");
        }
        static const char* GetTypeString() { return "QualitySetting"; }
    };

    // The level type is a parameter so that the same outer form can carry current records or
    // version 1 records. The list's version and the level's version can then be varied
    // independently.
    template<class Level>
    struct StoredListForm
    {
        int16_t version = 4;
        bool withMobileQuality = true;
        int32_t currentQuality = 1;
        std::vector<Level> levels;
        // Differs from currentQuality, which is 1, so the level that ends up selected tells which
        // of the two stored fields the conversion used.
        int32_t defaultMobileQuality = 4;
        int32_t defaultStandaloneQuality = 1;
        int32_t stripped = 3;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(currentQuality, "m_CurrentQuality");
            transfer.Transfer(levels, "m_QualitySettings");
            transfer.Transfer(defaultStandaloneQuality, "m_DefaultStandaloneQuality");
            // Describing and writing both run this method, so leaving the field out here removes
            // it from the tree and from the bytes alike. The flag must not change between those
            // two calls, or the tree would no longer fit the data.
            if (withMobileQuality)
                transfer.Transfer(defaultMobileQuality, "m_DefaultMobileQuality");
            transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
        }
        static const char* GetTypeString() { return "QualitySettings"; }
    };

    // Before the list: one field per level, named after it; "Good" is missing here.
    struct StoredNamedForm
    {
        int16_t version = 3;
        QualitySetting fastest, fast, simple, beautiful, fantastic;
        int32_t defaultMobileQuality = 1;

        StoredNamedForm()
        {
            // The counts run from 11 to 16 by level position, and 14 is left out for the missing
            // "Good". A level that lands in the wrong slot is then recognised by its number.
            fastest.pixelLightCount = 11;
            fast.pixelLightCount = 12;
            simple.pixelLightCount = 13;
            beautiful.pixelLightCount = 15;
            fantastic.pixelLightCount = 16;
            fastest.name = "Fastest";
            fast.name = "Fast";
            simple.name = "Simple";
            beautiful.name = "Beautiful";
            fantastic.name = "Fantastic";
        }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(defaultMobileQuality, "m_DefaultMobileQuality");
            transfer.Transfer(fastest, "Fastest");
            transfer.Transfer(fast, "Fast");
            transfer.Transfer(simple, "Simple");
            transfer.Transfer(beautiful, "Beautiful");
            transfer.Transfer(fantastic, "Fantastic");
        }
        static const char* GetTypeString() { return "QualitySettings"; }
    };

    // Builds the tree and the bytes from the same stored object, then lets the converting read
    // match them to the current layout. The settings are taken as the caller prepared them, so a
    // test can put something in beforehand and see whether it survives.
    template<class Stored>
    void ConvertInto(QualitySettings& settings, Stored& stored)
    {
        TypeTree tree;
        DescribeObject(stored, tree);
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        const ReadOutcome outcome = ConvertObjectBytes(settings, tree, bytes);
        EXPECT_FALSE(outcome.outOfBounds);
    }
}

TEST(QualitySettingsTransferTests, TypeTreeFollowsTheStoredLayout)
{
    QualitySettings settings(kMemBaseObject);
    settings.Reset();
    TypeTree tree;
    // The tree describes types, not values: the list gets one "data" row with its children,
    // however many levels the settings hold.
    DescribeObject(settings, tree);
    // A node's meta flags include its parent's, so everything below a field carries 2048 too.
    const std::vector<std::string> expected = {
        "0 Base QualitySettings v5 -1 0x0 childAligns",
        "1 m_CurrentQuality int v1 4 0x800",
        "1 m_QualitySettings vector v1 -1 0x800 childAligns",
        "2 Array Array v1 -1 0x800 childAligns",
        "3 size int v1 4 0x800",
        "3 data QualitySetting v2 -1 0x800 childAligns",
        "4 name string v1 -1 0x800 childAligns",
        "5 Array Array v1 -1 0x801 align",
        "6 size int v1 4 0x801",
        "6 data char v1 1 0x801",
        "4 pixelLightCount int v1 4 0x800",
        "4 shadows int v1 4 0x800",
        "4 shadowResolution int v1 4 0x800",
        "4 shadowProjection int v1 4 0x800",
        "4 shadowCascades int v1 4 0x800",
        "4 shadowDistance float v1 4 0x800",
        "4 shadowNearPlaneOffset float v1 4 0x800",
        "4 shadowCascade2Split float v1 4 0x800",
        "4 shadowCascade4Split Vector3f v1 12 0x200800",
        "5 x float v1 4 0x200800",
        "5 y float v1 4 0x200800",
        "5 z float v1 4 0x200800",
        "4 blendWeights int v1 4 0x800",
        "4 textureQuality int v1 4 0x800",
        "4 anisotropicTextures int v1 4 0x800",
        "4 antiAliasing int v1 4 0x800",
        "4 softParticles bool v1 1 0x800",
        "4 softVegetation bool v1 1 0x801",
        "4 realtimeReflectionProbes bool v1 1 0x800",
        "4 billboardsFaceCameraPosition bool v1 1 0x800 align",
        "4 vSyncCount int v1 4 0x800",
        "4 lodBias float v1 4 0x800",
        "4 maximumLODLevel int v1 4 0x800",
        "4 particleRaycastBudget int v1 4 0x800 align",
        "1 m_StrippedMaximumLODLevel int v1 4 0x800",
    };
    EXPECT_EQ(TypeTreeRows(tree), expected);
}

TEST(QualitySettingsTransferTests, EveryReadKindGivesBackWhatWasWritten)
{
    QualitySettings source(kMemBaseObject);
    FillDistinct(source);
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    LogCapture log;
    {
        QualitySettings copy(kMemBaseObject);
        const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(copy, bytes, 16);
        EXPECT_FALSE(outcome.outOfBounds);
        // Ending exactly at the last byte shows that the reader consumed as much as the writer
        // produced, which equal field values alone would not prove.
        EXPECT_EQ(outcome.endPosition, bytes.size());
        ExpectSameSettings(source, copy);
        // Writing the copy again also covers stored data that the field comparison does not list.
        EXPECT_EQ(WriteObjectBytes(copy), bytes);
    }
    {
        QualitySettings copy(kMemBaseObject);
        // Swapping needs the tree because the byte order is reversed per value: a four-byte int is
        // turned round, while the one-byte chars of a name stay as they are.
        const ReadOutcome outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(copy, SwapStreamByTypeTree(tree, bytes), 16);
        EXPECT_FALSE(outcome.outOfBounds);
        ExpectSameSettings(source, copy);
    }
    for (bool bigEndian : { false, true })
    {
        SCOPED_TRACE(bigEndian ? "converting, big-endian" : "converting");
        QualitySettings copy(kMemBaseObject);
        // The swapped bytes and the swap flag must go together. The tree is the same in both
        // passes, since it describes the layout and not the byte order.
        const ReadOutcome outcome = ConvertObjectBytes(copy, tree, bigEndian ? SwapStreamByTypeTree(tree, bytes) : bytes, bigEndian ? kSwapEndianess : 0u, 16);
        EXPECT_FALSE(outcome.outOfBounds);
        ExpectSameSettings(source, copy);
    }
    // The capture spans all the reads above, so a single message from any of them fails here.
    EXPECT_TRUE(log.Messages().empty());
}

TEST(QualitySettingsTransferTests, ATruncatedStreamReadsSafely)
{
    QualitySettings source(kMemBaseObject);
    FillDistinct(source);
    std::vector<uint8_t> bytes = WriteObjectBytes(source);
    // The list's element count sits right behind the four bytes of m_CurrentQuality and survives
    // the cut, but the records it announces no longer fit. The reader therefore meets the end of
    // the data inside the list.
    bytes.resize(bytes.size() / 3);
    QualitySettings copy(kMemBaseObject);
    LogCapture log;
    const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(copy, bytes);
    EXPECT_TRUE(outcome.outOfBounds);
    EXPECT_FALSE(log.Messages().empty());
}

TEST(QualitySettingsTransferTests, RemappingVisitsNoReferences)
{
    struct Recorder : GenerateIDFunctor
    {
        int visits = 0;
        // Returns the id unchanged, so the visit is counted without altering what is visited.
        int32_t GenerateInstanceID(int32_t id, uint32_t) override
        {
            ++visits;
            return id;
        }
    } recorder;
    QualitySettings settings(kMemBaseObject);
    settings.Reset();
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    // The stored layout holds numbers, flags, strings and a vector but no object reference, so the
    // functor should not be called at all. Adding a reference field to the settings would change
    // the expected count.
    settings.VirtualRedirectTransfer(transfer);
    EXPECT_EQ(recorder.visits, 0);
}

TEST(QualitySettingsTransferTests, VersionFourTakesTheMobileLevelAndTheStandardNames)
{
    struct Case
    {
        const char* what;
        bool withMobileQuality;
        size_t levelCount;
        int32_t expectedCurrent;
        bool renamed;
    };
    // The stored mobile level is 4 and becomes the current one. Without that field the result is
    // 2, which is neither the stored current level nor the standalone one, both 1, so it comes
    // from the conversion itself. Renaming depends on there being exactly the six levels that the
    // standard names cover.
    const Case cases[] = {
        { "six levels with a mobile choice", true, 6, 4, true },
        { "six levels without a mobile choice", false, 6, 2, true },
        { "five levels keep their names", true, 5, 4, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredListForm<QualitySetting> stored;
        stored.withMobileQuality = c.withMobileQuality;
        for (size_t i = 0; i < c.levelCount; ++i)
        {
            QualitySetting level;
            level.name = ("Level " + std::to_string(i)).c_str();
            // Counts from 20 upwards identify each record independently of its name, so the test
            // can tell a renamed level from one that was replaced or moved.
            level.pixelLightCount = static_cast<int32_t>(i) + 20;
            stored.levels.push_back(level);
        }
        QualitySettings settings(kMemBaseObject);
        ConvertInto(settings, stored);
        EXPECT_EQ(settings.m_CurrentQuality, c.expectedCurrent);
        EXPECT_EQ(settings.m_StrippedMaximumLODLevel, 3);
        ASSERT_EQ(settings.m_QualitySettings.size(), c.levelCount);
        const char* const standard[6] = { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" };
        for (size_t i = 0; i < c.levelCount; ++i)
        {
            // With six levels, index 3 goes in as "Level 3" and comes out as "Good" with its light
            // count of 23. With five, the same record keeps "Level 3".
            EXPECT_EQ(settings.m_QualitySettings[i].name, c.renamed ? QualityLevelName(standard[i]) : stored.levels[i].name);
            EXPECT_EQ(settings.m_QualitySettings[i].pixelLightCount, static_cast<int32_t>(i) + 20);
        }
    }
}

TEST(QualitySettingsTransferTests, TheCurrentFormKeepsItsStoredCurrentLevel)
{
    StoredListForm<QualitySetting> stored;
    // Version 5 is the current form. The stored data still contains a mobile level of 4, so a
    // current level of 1 afterwards shows that the field was passed over.
    stored.version = 5;
    stored.levels.resize(6);
    stored.currentQuality = 1;
    QualitySettings settings(kMemBaseObject);
    ConvertInto(settings, stored);
    EXPECT_EQ(settings.m_CurrentQuality, 1) << "m_DefaultMobileQuality is only read from version 4 and older";
    EXPECT_EQ(settings.m_QualitySettings[0].name, "Fastest");
}

TEST(QualitySettingsTransferTests, VersionThreeReadsTheLevelsFromFieldsNamedAfterThem)
{
    // Both versions keep their levels in named fields. They differ in shadowProjection, which ends
    // as 0 on all six levels for version 2 and as 1 for version 3.
    for (int16_t version : { int16_t(3), int16_t(2) })
    {
        SCOPED_TRACE(version);
        StoredNamedForm stored;
        stored.version = version;
        QualitySettings settings(kMemBaseObject);
        // Starts from a list of the wrong length, so the six levels expected below cannot simply
        // be what the object already held.
        settings.m_QualitySettings.resize(2);
        ConvertInto(settings, stored);
        ASSERT_EQ(settings.m_QualitySettings.size(), 6u);
        // The fourth value, 2, is the default light count of "Good", which the data lacks. The
        // others are the stored 11, 12, 13, 15 and 16.
        const int32_t expectedLights[6] = { 11, 12, 13, 2, 15, 16 };
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(settings.m_QualitySettings[i].pixelLightCount, expectedLights[i]) << i;
            EXPECT_EQ(settings.m_QualitySettings[i].shadowProjection, version <= 2 ? 0 : 1) << i;
        }
        EXPECT_EQ(settings.m_QualitySettings[3].name, "Good") << "the absent level keeps its default";
        EXPECT_EQ(settings.m_QualitySettings[3].shadowDistance, 40.0f);
        // This is the stored m_DefaultMobileQuality, which the named form sets to 1; it has no
        // m_CurrentQuality field.
        EXPECT_EQ(settings.m_CurrentQuality, 1);
    }
}

TEST(QualitySettingsTransferTests, AFirstFormLevelTakesVerticalSyncFromItsFlag)
{
    StoredListForm<StoredLevelVersion1> stored;
    // The list itself is in the current form and only its levels are old, so the level's own
    // conversion is tested without the list's conversions for version 4 and below.
    stored.version = 5;
    stored.levels.resize(2);
    // One level keeps the flag set and the other clears it, so vSyncCount has to follow each
    // record's own flag: true gives 1 and false gives 0.
    stored.levels[1].syncToVBL = false;
    QualitySettings settings(kMemBaseObject);
    ConvertInto(settings, stored);
    ASSERT_EQ(settings.m_QualitySettings.size(), 2u);
    EXPECT_EQ(settings.m_QualitySettings[0].vSyncCount, 1);
    EXPECT_EQ(settings.m_QualitySettings[1].vSyncCount, 0);
    EXPECT_EQ(settings.m_QualitySettings[0].pixelLightCount, 3);
    EXPECT_EQ(settings.m_QualitySettings[0].lodBias, 0.5f);
    EXPECT_EQ(settings.m_QualitySettings[0].shadowDistance, 15.0f) << "absent fields keep the Fastest values";

    // Without the flag the value a new record holds stays.
    StoredListForm<StoredLevelVersion1WithoutSync> older;
    older.version = 5;
    older.levels.resize(1);
    QualitySettings other(kMemBaseObject);
    ConvertInto(other, older);
    ASSERT_EQ(other.m_QualitySettings.size(), 1u);
    EXPECT_EQ(other.m_QualitySettings[0].vSyncCount, 0);
    EXPECT_EQ(other.m_QualitySettings[0].name, "Older");
}
