// Tests of saved material properties: names stored alphabetically as text, every file layout and
// read kind, the first of a repeated name kept, defaults for what an older layout lacks, and the
// exchange with runtime property sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/OrvixPropertySheet.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // A material stand-in: the saved properties are all it stores.
    class SavedPropertiesHolder : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(SavedPropertiesHolder, Object, 315, "SavedPropertiesHolder")
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        }
        OrvixPropertySheet m_SavedProperties;
    };

    // Answers 1, the value for linear space, so that applying saved values converts the gamma
    // properties.
    int32_t LinearColorSpace() { return 1; }

    // Little-endian stream pieces, as the streamed write lays them out.
    void PutInt(std::vector<uint8_t>& bytes, int32_t value)
    {
        uint8_t raw[4];
        // The bytes are copied as the host holds them, so the little-endian layout rests on a
        // little-endian host.
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    void PutFloat(std::vector<uint8_t>& bytes, float value)
    {
        int32_t raw;
        // Copies the bit pattern without converting the number: 1.0f goes out as 0x3F800000, not
        // as the integer 1.
        std::memcpy(&raw, &value, 4);
        PutInt(bytes, raw);
    }
    void PutName(std::vector<uint8_t>& bytes, const char* name)
    {
        const size_t length = std::strlen(name);
        PutInt(bytes, static_cast<int32_t>(length));
        bytes.insert(bytes.end(), name, name + length);
        // Padding follows the length of the whole stream, which is right because every earlier
        // piece ends on a multiple of four. "_Zeta" takes 4 bytes of length and 5 of text, then 3
        // zeros, 12 in all. An empty name is just its zero length.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    // Every map filled; identifiers interned against the alphabet.
    OrvixPropertySheet MakeSample()
    {
        OrvixPropertySheet sheet;
        // _Zeta is requested before _Alpha, so newly given identifiers run against the alphabet. A
        // write in identifier order would put _Zeta first and fail the byte comparison.
        sheet.m_Floats[MakePropertyName("_Zeta")] = 1.0f;
        sheet.m_Floats[MakePropertyName("_Alpha")] = 2.0f;
        sheet.m_Floats[MakePropertyName("_Cutoff")] = 0.5f;
        sheet.m_Colors[MakePropertyName("_Color")] = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        OrvixTexEnv env;
        env.m_Scale = Vector2f(2.0f, 3.0f);
        env.m_Offset = Vector2f(0.5f, 0.25f);
        sheet.m_TexEnvs[MakePropertyName("_MainTex")] = env;
        // One environment keeps its defaults while _MainTex has a scale and offset of its own, so
        // both kinds go through every round trip.
        sheet.m_TexEnvs[MakePropertyName("_BumpMap")] = OrvixTexEnv();
        return sheet;
    }

    void ExpectSameSheet(const OrvixPropertySheet& expected, const OrvixPropertySheet& actual, const char* label)
    {
        // Whole maps are compared, so an extra entry fails just as a missing or changed one does.
        EXPECT_TRUE(actual.m_TexEnvs == expected.m_TexEnvs) << label;
        EXPECT_TRUE(actual.m_Floats == expected.m_Floats) << label;
        EXPECT_TRUE(actual.m_Colors == expected.m_Colors) << label;
    }

    // An older layout: texture environments without a scale, no colours.
    struct OldName
    {
        std::string name;
        // std::map needs an ordering for its keys, and ordering by text writes the entries
        // alphabetically.
        bool operator<(const OldName& other) const { return name < other.name; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(name, "name"); }
        static const char* GetTypeString() { return "FastPropertyName"; }
    };
    struct OldTexEnv
    {
        PPtr<Texture> m_Texture;
        Vector2f m_Offset;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // m_Scale is left out between these two fields. The converting read must supply it,
            // because the stored bytes hold nothing for it.
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_Offset, "m_Offset");
        }
        static const char* GetTypeString() { return "OrvixTexEnv"; }
    };
    struct OldSheet
    {
        std::map<OldName, OldTexEnv> m_TexEnvs;
        std::map<OldName, float> m_Floats;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Only these two maps are described, so the stored tree has no m_Colors at all, which
            // is different from having an empty one.
            transfer.Transfer(m_TexEnvs, "m_TexEnvs");
            transfer.Transfer(m_Floats, "m_Floats");
        }
        static const char* GetTypeString() { return "OrvixPropertySheet"; }
    };

    class SavedPropertiesTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            PersistentManagerTest::SetUp();
            EnsureTestClassRegistered<SavedPropertiesHolder>();
            InitializePropertyNames();
        }
        void TearDown() override
        {
            // The fill and merge test installs a query that answers linear. Left in place, it
            // would change colour handling in later tests.
            SetActiveColorSpaceQuery(nullptr);
            std::vector<Object*> loaded;
            // Holders loaded from files are not among the sources the tests destroy, so they are
            // looked up by class and removed before the base fixture shuts down.
            Object::FindObjectsOfType(SavedPropertiesHolder::kClassID, loaded, false);
            for (Object* object : loaded)
                DestroySingleObject(object);
            PersistentManagerTest::TearDown();
        }
    };
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(SavedPropertiesHolder)

TEST_F(SavedPropertiesTest, NamesAreWrittenAlphabeticallyAsText)
{
    OrvixPropertySheet sheet = MakeSample();
    // Without texture entries the expected stream stays short enough to spell out by hand: that
    // map shrinks to a zero count.
    sheet.m_TexEnvs.clear();
    std::vector<uint8_t> expected;
    // The three maps follow one another as textures, floats and colours, each led by its entry
    // count. No field names or versions stand between them.
    PutInt(expected, 0);
    PutInt(expected, 3);
    PutName(expected, "_Alpha");
    PutFloat(expected, 2.0f);
    PutName(expected, "_Cutoff");
    PutFloat(expected, 0.5f);
    PutName(expected, "_Zeta");
    PutFloat(expected, 1.0f);
    PutInt(expected, 1);
    PutName(expected, "_Color");
    for (float component : { 1.0f, 0.5f, 0.25f, 1.0f })
        PutFloat(expected, component);
    EXPECT_EQ(WriteObjectBytes(sheet), expected);

    TypeTree tree;
    DescribeObject(sheet, tree);
    ASSERT_FALSE(tree.Nodes().empty());
    EXPECT_EQ(tree.Nodes()[0].m_Version, 2);
    int vectorFields = 0;
    std::vector<std::string> names;
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
    {
        const TypeTreeNode& node = tree.Nodes()[i];
        const std::string type = tree.GetString(node.m_TypeStrOffset);
        // Name and type are joined into one string, so that the search further down can match both
        // with a single comparison.
        names.push_back(std::string(tree.GetString(node.m_NameStrOffset)) + ":" + type);
        if (type == "Vector2f")
        {
            // Both vectors of a texture environment, scale and offset, must carry this flag bit in
            // the tree.
            EXPECT_EQ(node.m_MetaFlag & 0x200000u, 0x200000u) << tree.GetString(node.m_NameStrOffset);
            ++vectorFields;
        }
    }
    // The texture map is empty here, yet its two vector fields are found: the tree describes the
    // type and not the entries present.
    EXPECT_EQ(vectorFields, 2);
    const char* const expectedNodes[] = { "m_TexEnvs:map", "first:FastPropertyName", "name:string", "second:OrvixTexEnv",
        "m_Texture:PPtr<Texture>", "m_Scale:Vector2f", "m_Offset:Vector2f", "m_Floats:map", "second:float", "m_Colors:map", "second:ColorRGBA" };
    size_t position = 0;
    for (const char* node : expectedNodes)
    {
        // The position only moves forward, so the expected nodes must appear in this order, though
        // others may lie between them. Once one is missing the position stays at the end, and
        // every later node is reported too.
        while (position < names.size() && names[position] != node)
            ++position;
        EXPECT_LT(position, names.size()) << "missing or out of order: " << node;
    }
}

TEST_F(SavedPropertiesTest, StoredFormSurvivesEveryFileLayout)
{
    const struct
    {
        const char* label;
        bool bigEndian;
        bool typeTrees;
    } layouts[] = { { "current", false, true }, { "big-endian", true, true }, { "no type trees", false, false } };
    // Built once outside the loop, so each layout is compared with the same values and not with
    // its own source, which is gone by then.
    const OrvixPropertySheet sample = MakeSample();
    for (const auto& layout : layouts)
    {
        SavedPropertiesHolder& source = MakeSource<SavedPropertiesHolder>();
        source.m_SavedProperties = sample;
        SerializedFileWriteSettings settings;
        settings.bigEndian = layout.bigEndian;
        settings.typeTrees = layout.typeTrees;
        const std::string path = WriteFile(std::string("saved-") + layout.label + ".assets", { { &source, 1 } }, settings);
        // Removing the source before the dereference makes sure the compared object was read from
        // the file.
        DestroySources();

        Object* loaded = PPtr<Object>(Manager().SerializedObjectIdentifierToInstanceID(path, 1)).Dereference();
        ASSERT_NE(loaded, nullptr) << layout.label;
        // The class is checked with an assertion because the cast below does no check of its own.
        ASSERT_EQ(loaded->GetClassIDVirtual(), SavedPropertiesHolder::kClassID) << layout.label;
        ExpectSameSheet(sample, static_cast<SavedPropertiesHolder*>(loaded)->m_SavedProperties, layout.label);
    }
}

TEST_F(SavedPropertiesTest, EveryReadKeepsTheFirstOfARepeatedName)
{
    // Serves only to describe the current layout. The byte swap and the converting read both need
    // that tree, while the value 0 is never compared.
    OrvixPropertySheet layout;
    layout.m_Floats[MakePropertyName("_Cutoff")] = 0.0f;
    TypeTree tree;
    DescribeObject(layout, tree);
    std::vector<uint8_t> bytes;
    PutInt(bytes, 0);
    // Two entries under one name are something a map could never write itself, so the stream is
    // put together by hand: no textures, two floats, no colours.
    PutInt(bytes, 2);
    PutName(bytes, "_Cutoff");
    PutFloat(bytes, 0.25f);
    PutName(bytes, "_Cutoff");
    PutFloat(bytes, 0.75f);
    PutInt(bytes, 0);

    // All three targets start out filled. The empty maps checked at the end therefore show that a
    // read replaces old content and does not add to it.
    OrvixPropertySheet streamed = MakeSample();
    ReadObjectBytes<BinaryReadTransfer>(streamed, bytes);
    OrvixPropertySheet swapped = MakeSample();
    // The tree tells the swap how wide each value is: numbers have their bytes reversed, while the
    // characters of a name must keep their order.
    ReadObjectBytes<SwappedBinaryReadTransfer>(swapped, SwapStreamByTypeTree(tree, bytes));
    OrvixPropertySheet converted = MakeSample();
    ConvertObjectBytes(converted, tree, bytes);
    const OrvixPropertySheet* reads[] = { &streamed, &swapped, &converted };
    for (const OrvixPropertySheet* read : reads)
    {
        ASSERT_EQ(read->m_Floats.size(), 1u);
        // 0.25 came first in the stream, so the later 0.75 must not overwrite it in any of the
        // three reads.
        EXPECT_EQ(read->m_Floats.begin()->second, 0.25f);
        EXPECT_STREQ(read->m_Floats.begin()->first.GetName(), "_Cutoff");
        EXPECT_TRUE(read->m_TexEnvs.empty());
        EXPECT_TRUE(read->m_Colors.empty());
    }
}

TEST_F(SavedPropertiesTest, ConvertingReadGivesEveryEntryTheDefaultOfAFieldTheStoredTreeLacks)
{
    OldSheet old;
    OldTexEnv first;
    first.m_Offset = Vector2f(0.5f, 0.5f);
    OldTexEnv second;
    // The offsets differ between the entries, so a mix-up between the two would show.
    second.m_Offset = Vector2f(0.25f, 0.75f);
    old.m_TexEnvs[OldName{ "_BumpMap" }] = first;
    old.m_TexEnvs[OldName{ "_MainTex" }] = second;
    old.m_Floats[OldName{ "_Cutoff" }] = 0.5f;
    TypeTree tree;
    // The tree comes from the old structs, and the target below is the current type. The
    // difference between them is what the converting read has to bridge.
    DescribeObject(old, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(old);

    // The entries in memory before the read carry other scales; none of them may leak into it.
    OrvixPropertySheet sheet = MakeSample();
    sheet.m_TexEnvs[MakePropertyName("_BumpMap")].m_Scale = Vector2f(5.0f, 5.0f);
    // Copied before the read, because the comparison at the end needs the colours as they were.
    const OrvixPropertySheet::ColorMap colorsBefore = sheet.m_Colors;
    const ReadOutcome outcome = ConvertObjectBytes(sheet, tree, bytes);
    EXPECT_FALSE(outcome.outOfBounds);
    ASSERT_EQ(sheet.m_TexEnvs.size(), 2u);
    const OrvixTexEnv& bump = sheet.m_TexEnvs[MakePropertyName("_BumpMap")];
    const OrvixTexEnv& main = sheet.m_TexEnvs[MakePropertyName("_MainTex")];
    // (1, 1) is the default of a new environment. Seeing (5, 5) here, or (2, 3) on _MainTex below,
    // would mean that an entry from before the read had been reused.
    EXPECT_EQ(bump.m_Scale, Vector2f(1.0f, 1.0f));
    EXPECT_EQ(main.m_Scale, Vector2f(1.0f, 1.0f));
    EXPECT_EQ(bump.m_Offset, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(main.m_Offset, Vector2f(0.25f, 0.75f));
    // The stored tree does have floats, so this map is replaced: the sample's three entries give
    // way to the single stored one.
    ASSERT_EQ(sheet.m_Floats.size(), 1u);
    EXPECT_EQ(sheet.m_Floats[MakePropertyName("_Cutoff")], 0.5f);
    // A map the stored data does not have is not lost.
    EXPECT_TRUE(sheet.m_Colors == colorsBefore);
}

TEST_F(SavedPropertiesTest, FillApplyAndMergeMeetTheRuntimeSheet)
{
    using namespace PassForge;
    const FastPropertyName cutoff = MakePropertyName("_Cutoff");
    const FastPropertyName color = MakePropertyName("_Color");
    const FastPropertyName mainTex = MakePropertyName("_MainTex");
    PropertySheet defaults;
    defaults.SetFloat(cutoff, 0.5f);
    defaults.SetVector(color, Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    // Only marked properties are converted when saved values are applied, so without this the
    // colour would stay at 0.5 in linear space.
    defaults.MarkGamma(defaults.FindPropertyIndex(color));
    defaults.SetTexture(mainTex, nullptr);
    // Besides the texture itself the sheet now holds the derived vector _MainTex_ST, which the
    // fill must not mistake for a colour.
    defaults.SetTextureScale(mainTex, 2.0f, 2.0f);

    OrvixPropertySheet saved;
    saved.m_Floats[cutoff] = 0.9f;
    saved.m_Floats[MakePropertyName("_Undeclared")] = 3.0f;
    // The result tells whether something was added. The first call adds the colour and the
    // texture, the second finds nothing missing, and _Cutoff keeps its saved 0.9 against the
    // default 0.5.
    EXPECT_TRUE(saved.FillFromDefaults(defaults));
    EXPECT_FALSE(saved.FillFromDefaults(defaults));
    EXPECT_EQ(saved.m_Floats[cutoff], 0.9f);
    // The derived texture vectors are the sheet's business, not the material's.
    ASSERT_EQ(saved.m_Colors.size(), 1u);
    EXPECT_EQ(saved.m_Colors.begin()->first, color);
    ASSERT_EQ(saved.m_TexEnvs.count(mainTex), 1u);
    EXPECT_EQ(saved.m_TexEnvs[mainTex].m_Scale, Vector2f(2.0f, 2.0f));
    EXPECT_TRUE(saved.m_TexEnvs[mainTex].m_Texture.IsNull());

    saved.m_TexEnvs[mainTex].m_Offset = Vector2f(0.25f, 0.5f);
    // Installed only after the fill, so the colour was saved as 0.5 and is converted on its way
    // into the runtime sheet.
    SetActiveColorSpaceQuery(LinearColorSpace);
    PropertySheet runtime(defaults);
    saved.ApplyToSheet(runtime);
    EXPECT_EQ(runtime.GetFloatAt(runtime.FindPropertyOffset(cutoff, kPropertyFloat)), 0.9f);
    // Applying sets only what the sheet declares. The undeclared float is skipped there but stays
    // in the saved values, so it is not lost to the material.
    EXPECT_EQ(runtime.FindPropertyIndex(MakePropertyName("_Undeclared")), -1);
    EXPECT_EQ(saved.m_Floats.count(MakePropertyName("_Undeclared")), 1u);
    const Vector4f linear = runtime.GetVectorAt(runtime.FindPropertyOffset(color, kPropertyVector));
    // 0.5 becomes about 0.2140 on the sRGB curve, while alpha is passed on unchanged.
    EXPECT_NEAR(linear.x, 0.2140f, 1e-4f);
    EXPECT_EQ(linear.w, 0.5f);
    // Scale lies in x and y, offset in z and w. The scale of 2 came from the defaults, and the
    // offset (0.25, 0.5) from the saved environment.
    const Vector4f st = runtime.GetVectorAt(runtime.FindPropertyOffset(MakePropertyName("_MainTex_ST"), kPropertyVector));
    EXPECT_EQ(st.x, 2.0f);
    EXPECT_EQ(st.z, 0.25f);
    EXPECT_EQ(st.w, 0.5f);
    EXPECT_EQ(runtime.GetTextureAt(runtime.FindPropertyOffset(mainTex, kPropertyTexture)).texEnv->textureID, 0);

    OrvixPropertySheet other;
    other.m_Floats[cutoff] = 0.1f;
    other.m_Floats[MakePropertyName("_Extra")] = 4.0f;
    other.m_Colors[MakePropertyName("_SpecColor")] = ColorRGBAf(1, 1, 1, 1);
    // Merging adds only absent names: _Extra and _SpecColor arrive, while the other sheet's
    // _Cutoff of 0.1 loses to the existing 0.9. The two colours are then _Color and _SpecColor.
    saved.MergeMissing(other);
    EXPECT_EQ(saved.m_Floats[cutoff], 0.9f);
    EXPECT_EQ(saved.m_Floats[MakePropertyName("_Extra")], 4.0f);
    EXPECT_EQ(saved.m_Colors.size(), 2u);
}

TEST_F(SavedPropertiesTest, DamagedNamesAreDroppedWithoutGrowingTheNameRegistry)
{
    OrvixPropertySheet layout;
    layout.m_Floats[MakePropertyName("_Cutoff")] = 0.0f;
    // The pair marks the limit from both sides: 257 characters are refused, 256 are still
    // accepted.
    const std::string tooLong(257, 'a');
    const std::string longest(256, 'b');
    // Five of the eight must go: the empty name, the one starting with a digit, the one with a
    // space, the one with a control byte and the one that is too long. The good names stand first,
    // last and between them, so a dropped entry must not throw off the reading of the next.
    const char* const names[] = { "_Glossiness", "", "9lives", "_Main Tex", "_Bad\x01Byte", tooLong.c_str(), longest.c_str(), "_Shininess2" };
    std::vector<uint8_t> bytes;
    PutInt(bytes, 0);
    PutInt(bytes, static_cast<int32_t>(std::size(names)));
    for (const char* name : names)
    {
        PutName(bytes, name);
        PutFloat(bytes, 1.0f);
    }
    PutInt(bytes, 0);

    // The kept names are interned here first, so any growth of the registry comes from the bad ones.
    MakePropertyName("_Glossiness");
    MakePropertyName("_Shininess2");
    MakePropertyName(longest.c_str());
    // Interned names take up room in the registry, so a damaged file must not add to it. An
    // unchanged next index shows that bad names were turned away before being interned.
    const int32_t namesBefore = GetShaderPropertyNameRegistry().nextFreeIndex;
    LogCapture log;
    OrvixPropertySheet read;
    ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    EXPECT_EQ(GetShaderPropertyNameRegistry().nextFreeIndex, namesBefore);
    ASSERT_EQ(read.m_Floats.size(), 3u);
    EXPECT_EQ(read.m_Floats.count(MakePropertyName("_Glossiness")), 1u);
    EXPECT_EQ(read.m_Floats.count(MakePropertyName("_Shininess2")), 1u);
    EXPECT_EQ(read.m_Floats.count(MakePropertyName(longest.c_str())), 1u);
    // One message covers the whole map with its total, so a badly damaged file does not flood the
    // log.
    EXPECT_EQ(log.Count("5 saved material properties in m_Floats were dropped"), 1);

    // A map of more entries than any material holds keeps the first 4096 in text order.
    std::vector<uint8_t> many;
    PutInt(many, 0);
    PutInt(many, 5000);
    for (int i = 0; i < 5000; ++i)
    {
        char name[16];
        // The zero padding makes text order agree with number order. The first 4096 names
        // therefore run from _P00000 to _P04095; without padding, _P10 would sort before _P2.
        std::snprintf(name, sizeof(name), "_P%05d", i);
        PutName(many, name);
        PutFloat(many, float(i));
    }
    PutInt(many, 0);
    // Drops the message of the first read, so the count below concerns the crowded map alone.
    log.Clear();
    OrvixPropertySheet crowded;
    ReadObjectBytes<BinaryReadTransfer>(crowded, many);
    ASSERT_EQ(crowded.m_Floats.size(), 4096u);
    EXPECT_EQ(crowded.m_Floats.count(MakePropertyName("_P04095")), 1u);
    // 5000 entries less the 4096 kept leaves 904, again reported in a single message.
    EXPECT_EQ(log.Count("904 saved material properties in m_Floats were dropped"), 1);
}
