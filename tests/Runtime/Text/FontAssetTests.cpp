// The font asset's stored form: the round trip in each transfer kind, the older versions' line
// spacing and character grid, the refused grids, and the after-load fix-up of grid fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestObjectClass.h"

using namespace TextRenderingPrivate;

namespace
{
// A texture of a fixed width, for the grid fix-up's scale.
class FixedWidthTexture : public Texture
{
public:
    ORVIX_TEST_OBJECT_CLASS(FixedWidthTexture, Texture, 301, "FixedWidthTexture")
    int32_t GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(Bitmap&, int32_t) const override { return false; }
    int32_t GetDataWidth() const override { return 256; }
    int32_t GetDataHeight() const override { return 256; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
};

struct StoredCharacterInfo
{
    // The type tree describes a default element, so the stored version is one for all elements.
    static inline int16_t version = 2;
    uint32_t index = 0;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    bool flipped = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        if (version >= 2)
            transfer.Transfer(width, "width");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
    static const char* GetTypeString() { return "CharacterInfo"; }
};

// A font as an older (or damaged) file stores it, written apart from the class's own walk.
struct StoredFont
{
    int16_t version = 4;
    std::string m_Name = "Stored";
    int32_t m_AsciiStartOffset = 0;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 10.0f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_ConvertCase = 0;
    PPtr<FontMaterialTag> m_DefaultMaterial;
    std::vector<StoredCharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    std::vector<std::pair<KerningPair, float>> m_KerningValues;
    float m_PixelScale = 0.1f;
    bool m_GridFont = false;
    int32_t m_FontCountX = 0;
    int32_t m_FontCountY = 0;
    std::vector<std::pair<int32_t, float>> m_PerCharacterKerning;
    std::vector<uint8_t> m_FontData = {1, 2, 3, 4, 5};
    float m_FontSize = 13.7f;
    float m_Ascent = 9.5f;
    uint32_t m_DefaultStyle = 2;
    std::vector<std::string> m_FontNames = {"First", "Second"};
    std::vector<PPtr<Font>> m_FallbackFonts;
    int32_t m_FontRenderingMode = 1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_Kerning, "m_Kerning");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_KerningValues, "m_KerningValues");
        transfer.Transfer(m_PixelScale, "m_PixelScale");
        transfer.Align();
        if (version <= 3)
        {
            transfer.Transfer(m_GridFont, "m_GridFont");
            if (m_GridFont)
            {
                transfer.Transfer(m_FontCountX, "m_FontCountX");
                transfer.Transfer(m_FontCountY, "m_FontCountY");
                transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
            }
        }
        transfer.Transfer(m_FontData, "m_FontData");
        transfer.Align();
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_Ascent, "m_Ascent");
        transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
        transfer.Transfer(m_FontNames, "m_FontNames");
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    }
    static const char* GetTypeString() { return "Font"; }
};

// Reads the stored form as the loader does with an older file: the converting read over its tree.
void Convert(StoredFont& stored, Font& font)
{
    const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
    TypeTree tree;
    DescribeObject(stored, tree);
    const ReadOutcome outcome = ConvertObjectBytes(font, tree, bytes);
    EXPECT_FALSE(outcome.outOfBounds);
    EXPECT_EQ(outcome.endPosition, bytes.size());
}

// The fields every older form must still deliver after the conversions.
void ExpectTrailingFields(const Font& font)
{
    EXPECT_EQ(font.m_FontData, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(font.m_FontSize, 13);
    EXPECT_FLOAT_EQ(font.m_Ascent, 9.5f);
    EXPECT_EQ(font.m_DefaultStyle, 2u);
    EXPECT_EQ(font.m_FontNames, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(font.m_FontRenderingMode, 1);
}

class FontAsset : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureEngineClassesRegistered();
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            ClassRegistry& registry = ClassRegistry::Get();
            if (Object::GetClassInfo(Texture::kClassID) == nullptr)
                RegisterTextureClass(registry);
            RegisterFontClass(registry);
            registry.RegisterClassCallback(FixedWidthTexture::kClassID, &RegisterObjectClass<FixedWidthTexture>, nullptr, nullptr, nullptr);
            registry.BuildClassTables();
        }
    }
};

TEST_F(FontAsset, StoredFormRoundTripsInEveryReadKind)
{
    struct Case
    {
        const char* kind;
        bool dynamic;
    };
    const Case cases[] = {{"native", false}, {"swapped", false}, {"converting", false}, {"native", true}, {"converting", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.dynamic ? " dynamic" : " bitmap"));
        Font written(kMemFont);
        written.Reset();
        written.SetName("Written");
        written.m_ConvertCase = c.dynamic ? kDynamicFont : kUpperCase;
        written.m_AsciiStartOffset = 32;
        written.m_LineSpacing = 17.5f;
        written.m_Kerning = 0.75f;
        written.m_CharacterSpacing = 3;
        written.m_CharacterPadding = 2;
        written.m_PixelScale = 0.25f;
        written.m_FontSize = 21;
        written.m_Ascent = 15.25f;
        written.m_DefaultStyle = kStyleBold;
        written.m_FontRenderingMode = 2;
        written.m_FontNames = {"DejaVu Sans", "WenQuanYi Micro Hei"};
        written.m_KerningValues = {{{'A', 'V'}, -1.5f}, {{'T', 'o'}, -0.5f}};
        written.SetFontData(std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3});
        CharacterInfo info;
        info.index = 33;
        info.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
        info.vert = Rectf(1.0f, -2.0f, 8.0f, -12.0f);
        info.width = 9.0f;
        info.flipped = true;
        info.size = 99; // not stored
        written.m_CharacterRects = {info, info};
        written.m_CharacterRects[1].index = 34;

        const std::string kind = c.kind;
        const bool swapped = kind == "swapped";
        TypeTree writtenTree;
        DescribeObject(written, writtenTree);
        const std::vector<uint8_t> native = WriteObjectBytes(written);
        const std::vector<uint8_t> bytes = swapped ? SwapStreamByTypeTree(writtenTree, native) : native;
        Font read(kMemFont);
        read.m_CharacterRects.resize(5);
        ReadOutcome outcome;
        if (kind == "native")
            outcome = ReadObjectBytes<BinaryReadTransfer>(read, bytes, 16);
        else if (kind == "swapped")
            outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(read, bytes, 16);
        else
            outcome = ConvertObjectBytes(read, writtenTree, bytes, 0, 16);
        EXPECT_FALSE(outcome.outOfBounds);
        EXPECT_EQ(outcome.endPosition, bytes.size());
        EXPECT_STREQ(read.GetName(), "Written");
        EXPECT_EQ(read.m_ConvertCase, written.m_ConvertCase);
        EXPECT_EQ(read.m_AsciiStartOffset, 32);
        EXPECT_FLOAT_EQ(read.m_LineSpacing, 17.5f);
        EXPECT_FLOAT_EQ(read.m_Kerning, 0.75f);
        EXPECT_EQ(read.m_CharacterSpacing, 3);
        EXPECT_EQ(read.m_CharacterPadding, 2);
        EXPECT_FLOAT_EQ(read.m_PixelScale, 0.25f);
        EXPECT_EQ(read.m_FontSize, 21);
        EXPECT_FLOAT_EQ(read.m_Ascent, 15.25f);
        EXPECT_EQ(read.m_DefaultStyle, static_cast<uint32_t>(kStyleBold));
        EXPECT_EQ(read.m_FontRenderingMode, 2);
        EXPECT_EQ(read.m_FontNames, written.m_FontNames);
        EXPECT_EQ(read.m_KerningValues, written.m_KerningValues);
        EXPECT_EQ(read.m_FontData, written.m_FontData);
        if (c.dynamic)
        {
            // A dynamic font's table is its glyph cache: stored empty, and a read leaves the
            // cache in memory alone.
            EXPECT_EQ(read.m_CharacterRects.size(), 5u);
            Font empty(kMemFont);
            empty.SetName("Written");
            empty.m_KerningValues = written.m_KerningValues;
            empty.m_ConvertCase = kDynamicFont;
            empty.m_FontNames = written.m_FontNames;
            empty.SetFontData(written.m_FontData);
            EXPECT_EQ(WriteObjectBytes(empty).size(), bytes.size());
        }
        else
        {
            ASSERT_EQ(read.m_CharacterRects.size(), 2u);
            const CharacterInfo& back = read.m_CharacterRects[1];
            EXPECT_EQ(back.index, 34u);
            EXPECT_FLOAT_EQ(back.uv.y, 0.5f);
            EXPECT_FLOAT_EQ(back.vert.height, -12.0f);
            EXPECT_FLOAT_EQ(back.width, 9.0f);
            EXPECT_TRUE(back.flipped);
            EXPECT_EQ(back.size, 0);
            // Each stored character takes 44 bytes.
            Font fewer(kMemFont);
            fewer.m_ConvertCase = kUpperCase;
            fewer.SetName("Written");
            fewer.m_FontNames = written.m_FontNames;
            fewer.m_KerningValues = written.m_KerningValues;
            fewer.SetFontData(written.m_FontData);
            fewer.m_CharacterRects = {info};
            EXPECT_EQ(bytes.size() - WriteObjectBytes(fewer).size(), 44u);
        }
    }
}

TEST_F(FontAsset, OlderFormsConvertLineSpacingAndCharacterWidths)
{
    struct Case
    {
        int16_t version;
        int16_t characterVersion;
        float lineSpacing;
        float width;
    };
    const Case cases[] = {
        {1, 2, 11.0f, 4.0f},
        {2, 2, 10.0f, 4.0f},
        {3, 1, 10.0f, 7.0f},
        {4, 1, 10.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version * 10 + c.characterVersion);
        StoredFont stored;
        stored.version = c.version;
        StoredCharacterInfo::version = c.characterVersion;
        StoredCharacterInfo info;
        info.index = 1;
        info.vert = Rectf(0.0f, 0.0f, 7.0f, -9.0f);
        info.width = 4.0f;
        stored.m_CharacterRects = {info};
        Font font(kMemFont);
        Convert(stored, font);
        EXPECT_FLOAT_EQ(font.m_LineSpacing, c.lineSpacing);
        ASSERT_EQ(font.m_CharacterRects.size(), 1u);
        EXPECT_FLOAT_EQ(font.m_CharacterRects[0].width, c.width);
        EXPECT_FLOAT_EQ(font.m_CharacterRects[0].vert.height, -9.0f);
        ExpectTrailingFields(font);
    }
    StoredCharacterInfo::version = 2;
}

TEST_F(FontAsset, GridFontsBecomeCharacterTablesInPixelUnits)
{
    Object* texture = Object::Produce(FixedWidthTexture::kClassID, 0, kMemBaseObject, kCreateNormal);
    ASSERT_NE(texture, nullptr);
    struct Case
    {
        bool withTexture;
        float scale;
    };
    const Case cases[] = {{true, 1.0f / 16.0f}, {false, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.withTexture);
        StoredFont stored;
        stored.version = 3;
        stored.m_AsciiStartOffset = 32;
        stored.m_GridFont = true;
        stored.m_FontCountX = 16;
        stored.m_FontCountY = 16;
        // Character 'A' (index 33) advances half a cell; a later pair for it wins.
        stored.m_PerCharacterKerning = {{'A', 0.25f}, {'A', 0.5f}, {'!', 0.75f}};
        if (c.withTexture)
            stored.m_Texture.SetInstanceID(texture->GetInstanceID());
        Font font(kMemFont);
        Convert(stored, font);
        ExpectTrailingFields(font);
        ASSERT_EQ(font.m_CharacterRects.size(), 256u);
        EXPECT_FLOAT_EQ(font.m_PixelScale, -16.0f);
        // Row 1, column 2: the cell's square in texture coordinates, counted from the top.
        const CharacterInfo& cell = font.m_CharacterRects[18];
        EXPECT_EQ(cell.index, 18u);
        EXPECT_FLOAT_EQ(cell.uv.x, 2.0f / 16.0f);
        EXPECT_FLOAT_EQ(cell.uv.y, 1.0f - 2.0f / 16.0f);
        EXPECT_FLOAT_EQ(cell.uv.width, 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(cell.uv.height, 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(font.m_CharacterRects[255].uv.y, 0.0f);

        font.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FLOAT_EQ(font.m_PixelScale, c.scale);
        EXPECT_FLOAT_EQ(font.m_LineSpacing, 10.0f / c.scale);
        for (uint32_t index : {0u, 33u, 1u, 255u})
        {
            SCOPED_TRACE(index);
            const CharacterInfo& info = font.m_CharacterRects[index];
            EXPECT_FLOAT_EQ(info.vert.x, 0.0f);
            EXPECT_FLOAT_EQ(info.vert.width, 1.0f / c.scale);
            EXPECT_FLOAT_EQ(info.vert.height, -1.0f / c.scale);
            const float stride = index == 33u ? 0.5f : index == 1u ? 0.75f : 1.0f;
            EXPECT_FLOAT_EQ(info.width, stride / c.scale);
        }
    }
    DestroySingleObject(texture);
}

TEST_F(FontAsset, ImplausibleGridsAreRefusedAndTheRestStillLoads)
{
    struct Case
    {
        int32_t x;
        int32_t y;
        bool refused;
    };
    const Case cases[] = {
        {0, 16, true},
        {16, -1, true},
        {257, 256, true},
        {65536, 65536, true},
        {INT32_MAX, 2, true},
        {256, 256, false},
        {1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        StoredFont stored;
        stored.version = 2;
        stored.m_GridFont = true;
        stored.m_FontCountX = c.x;
        stored.m_FontCountY = c.y;
        Font font(kMemFont);
        LogCapture log;
        Convert(stored, font);
        ExpectTrailingFields(font);
        EXPECT_EQ(log.Contains("which no font has; it loads without grid characters."), c.refused);
        if (c.refused)
        {
            EXPECT_TRUE(font.m_CharacterRects.empty());
            EXPECT_FLOAT_EQ(font.m_PixelScale, 0.1f);
        }
        else
            EXPECT_EQ(font.m_CharacterRects.size(), static_cast<size_t>(c.x) * static_cast<size_t>(c.y));
    }
}

TEST_F(FontAsset, DynamicFontsWakeWithNamesAndTheirOwnFaces)
{
    InitializeFontEngine();
    struct Case
    {
        std::vector<std::string> names;
        std::vector<std::string> expected;
        bool complains;
    };
    const Case cases[] = {
        {{}, {"DejaVu Sans", "Arial"}, true},
        {{"Sans Alias"}, {"DejaVu Sans", "Sans Alias"}, false},
        {{"DejaVu Sans"}, {"DejaVu Sans"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected.back());
        Font written(kMemFont);
        written.Reset();
        written.m_ConvertCase = kDynamicFont;
        written.m_FontSize = 16;
        written.m_FontNames = c.names;
        written.SetFontData(ReadWholeFile(kDejaVuSansPath));
        ASSERT_FALSE(written.m_FontData.empty()) << "the text tests need fonts-dejavu-core";
        const std::vector<uint8_t> bytes = WriteObjectBytes(written);
        Font font(kMemFont);
        ReadObjectBytes<BinaryReadTransfer>(font, bytes);
        LogCapture log;
        font.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(log.Contains("Font does not contain font names!"), c.complains);
        EXPECT_EQ(font.m_FontNames, c.expected);
        EXPECT_NE(font.GetFaceTable().Get(FontKey("DejaVu Sans", kStyleNormal)), nullptr);
        EXPECT_GT(font.m_Ascent, 0.0f);

        // A second read into the woken font closes the faces that point into the old bytes.
        ReadObjectBytes<BinaryReadTransfer>(font, bytes);
        EXPECT_TRUE(font.GetFaceTable().Empty());
    }
    CleanupFontEngine();
}

TEST_F(FontAsset, NamesCanOnlyBeSetOnDynamicFonts)
{
    Font font(kMemFont);
    font.m_ConvertCase = kLowerCase;
    LogCapture log;
    font.SetFontNames({"DejaVu Sans"});
    EXPECT_TRUE(log.Contains("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(font.m_FontNames.empty());
    font.m_ConvertCase = kDynamicFont;
    font.SetFontNames({"DejaVu Sans"});
    EXPECT_EQ(font.m_FontNames, std::vector<std::string>{"DejaVu Sans"});
}
} // namespace
