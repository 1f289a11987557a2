/*
 * Loads, stores and sets up fonts, both those with a stored character table and dynamic ones whose
 * glyphs are cached in a texture. Transfer moves the fields and upgrades older layouts while
 * reading; AwakeFromLoad then does what needs the texture, rebuilds the character caches and
 * prepares dynamic fonts. TransferLegacyGrid hands its column count to AwakeFromLoad as a negative
 * pixel scale. CreateDynamicFont is the other way in and builds font, texture and material in
 * code. Open faces read from the font's own bytes, so they are closed before those bytes change.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextRenderingPrivate
{
namespace
{
// A stored grid larger than this is corrupt: no font has more cells.
constexpr int64_t kMaxGridCells = 65536;
} // namespace

template<class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Older records are read without a width: the flipped flag follows the rects directly. The
        // width of the vertex rect stands in for it, so a vert 7 wide gives a width of 7.
        if (!transfer.IsCurrentVersion())
        {
            transfer.Transfer(flipped, "flipped");
            transfer.Align();
            width = vert.width;
            return;
        }
    }
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

Font::Font(MemLabelId label) : Super(label), m_FaceTable(new FontFaceTable), m_AsciiCharacters(256)
{
    ResetPacker();
}

Font::~Font()
{
    // The faces read from m_FontData, so they close before the bytes go.
    m_FaceTable.reset();
    // Swapping with an empty temporary gives the storage back here, where clear() could keep the
    // capacity.
    FontFreePositions().swap(m_FreePositions);
    std::vector<FontPlacedRect>().swap(m_PlacedRects);
    std::vector<PPtr<Font>>().swap(m_FallbackFonts);
    std::vector<std::string>().swap(m_FontNames);
    std::vector<uint8_t>().swap(m_FontData);
    std::vector<CharacterInfo>().swap(m_AsciiCharacters);
    std::vector<CharacterInfo>().swap(m_DynamicCharacters);
    std::vector<CharacterInfo>().swap(m_CharacterRects);
    std::vector<std::pair<KerningPair, float>>().swap(m_KerningValues);
}

int32_t Font::GetClassIDVirtual() const
{
    return kClassID;
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The remap pass deals with object references alone, so it visits the members that hold
        // them and skips the names, numbers and bytes.
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
        return;
    }
    else
    {
        std::string name = GetName();
        transfer.Transfer(name, "m_Name");
        if constexpr (TransferFunction::IsReading())
            SetName(name.c_str());
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_Kerning, "m_Kerning");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        // kDynamicFont is a value of m_ConvertCase, so that field has to be transferred before the
        // font is asked whether it is dynamic.
        if (IsDynamic())
        {
            // A dynamic font's table is only its glyph cache: written empty, read and dropped.
            std::vector<CharacterInfo> unused;
            transfer.Transfer(unused, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_KerningValues, "m_KerningValues");
        // Version 1 stored the line spacing without the 1.0 that is added here: a stored 0.1
        // becomes 1.1.
        if constexpr (TransferFunction::IsConvertingRead())
            if (transfer.IsStoredVersion(1))
                m_LineSpacing += 1.0f;
        transfer.Transfer(m_PixelScale, "m_PixelScale");
        transfer.Align();
        // The grid step needs the fields above in place: it subtracts m_AsciiStartOffset, appends
        // to m_CharacterRects and overwrites m_PixelScale. Run earlier, its results would be
        // replaced by the stored values.
        if constexpr (TransferFunction::IsConvertingRead())
            if (transfer.IsStoredVersionAtMost(3))
                TransferLegacyGrid(transfer);
        if constexpr (TransferFunction::IsReading())
        {
            // Faces opened from the old bytes read from them: close them before the bytes change.
            m_FaceTable->Clear();
        }
        transfer.Transfer(m_FontData, "m_FontData");
        transfer.Align();
        float fontSize = static_cast<float>(m_FontSize);
        transfer.Transfer(fontSize, "m_FontSize");
        // The size is stored as a float but kept as an integer, and converting a NaN or an
        // out-of-range float is undefined in C++. NaN therefore becomes 0 and large values stop at
        // the integer limits; 2147483520 is the largest float below 2^31. Other values lose their
        // fraction, so 12.7 loads as 12.
        if constexpr (TransferFunction::IsReading())
            m_FontSize = fontSize != fontSize ? 0
                : fontSize >= 2147483520.0f ? INT32_MAX
                : fontSize <= -2147483648.0f ? INT32_MIN
                                             : static_cast<int32_t>(fontSize);
        transfer.Transfer(m_Ascent, "m_Ascent");
        transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
        transfer.Transfer(m_FontNames, "m_FontNames");
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    }
}

template<class TransferFunction>
void Font::TransferLegacyGrid(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int32_t countX = 0;
    int32_t countY = 0;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    std::vector<std::pair<int32_t, float>> perCharacterKerning;
    transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
    // The product is taken in 64 bits because 65536 x 65536 would not fit in 32 and could slip
    // under the limit. A rejected grid leaves the pixel scale and the character table as they were
    // read.
    if (countX < 1 || countY < 1 || int64_t(countX) * int64_t(countY) > kMaxGridCells)
    {
        ErrorString("Font " + std::string(GetName()) + " has a character grid of " + std::to_string(countX) + " x " +
            std::to_string(countY) + " cells, which no font has; it loads without grid characters.");
        return;
    }
    // The negative sign marks the scale as unfinished: the texture's width is needed to complete
    // it, and AwakeFromLoad looks that up.
    m_PixelScale = -static_cast<float>(countX);
    const float cellWidth = 1.0f / static_cast<float>(countX);
    const float cellHeight = 1.0f / static_cast<float>(countY);
    const int32_t count = countX * countY;
    for (int32_t i = 0; i < count; ++i)
    {
        const int16_t row = static_cast<int16_t>(i / countX);
        const int16_t column = static_cast<int16_t>(i % countX);
        CharacterInfo info;
        info.index = static_cast<uint32_t>(i);
        const float x0 = column * cellWidth;
        const float x1 = (column + 1) * cellWidth;
        // Row 0 is the top row, while v grows upwards. In a 16 x 16 grid, cell 17 is row 1, column
        // 1: x0 is 0.0625, y0 is 0.875 and y1 is 0.8125, so the rect starts at the cell's lower
        // edge and is 0.0625 high. y1 serves only to give that height.
        const float y0 = (1.0f - row * cellHeight) - cellHeight;
        const float y1 = (1.0f - (row + 1) * cellHeight) - cellHeight;
        info.uv = Rectf(x0, y0, x1 - x0, y0 - y1);
        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        info.width = 1.0f;
        // The pairs are keyed by character code, the cells by position: with a start offset of 32,
        // the pair for code 65 sets the width of cell 33. If a code occurs twice, the later pair
        // wins; a cell without a pair keeps width 1.
        for (const auto& pair : perCharacterKerning)
            if (int64_t(pair.first) - m_AsciiStartOffset == i)
                info.width = pair.second;
        m_CharacterRects.push_back(info);
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Font)

void Font::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // Finishes a legacy grid font. With 16 columns and a texture 256 wide, the scale is 16 / 256 =
    // 0.0625, and the unit-sized characters become 16 wide, the width of a cell in texels. Without
    // a usable texture the scale is 1 and sizes stay as they are. The stored scale is now
    // positive, so a second awake does not enlarge the characters again.
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = m_Texture.GetInstanceID() != 0 ? m_Texture.Dereference() : nullptr;
        const float scale = texture != nullptr && texture->GetDataWidth() > 0 ? -m_PixelScale / static_cast<float>(texture->GetDataWidth()) : 1.0f;
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    // Has to follow the rescaling, which still changes the character rects and widths.
    RebuildCharacterCaches();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        SetupDynamicFont(*this);
        ResetCachedTexture();
        // Mode 0 raises both notices for a dynamic font. With the lowest bit set only the texture
        // notice goes out, and other modes with that bit clear send only the font change below.
        if (awakeMode == 0 || (awakeMode & 1) != 0)
            InvokeTextureRebuilt();
    }
    if ((awakeMode & 1) == 0)
        NotifyFontsChanged();
}

PPtr<Texture> Font::GetTexture() const
{
    // An instance ID of 0 means no reference, so it is not resolved. A texture that is set but
    // cannot be resolved also falls through to the material's main texture.
    if (m_Texture.GetInstanceID() != 0 && m_Texture.Dereference() != nullptr)
        return m_Texture;
    if (m_DefaultMaterial.GetInstanceID() != 0)
    {
        const PPtr<Orvix::Material> material(m_DefaultMaterial.GetInstanceID());
        if (const Orvix::Material* resolved = material.Dereference())
            if (Texture* texture = resolved->GetTexture(MakePropertyName("_MainTex")))
                return PPtr<Texture>(texture);
    }
    return PPtr<Texture>();
}

namespace
{
template<class T>
T* CreateAwakeObject(MemLabelId label)
{
    // The cast is unchecked and relies on the class ID producing a T. Null comes back if nothing
    // was produced.
    T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, label, kCreateNormal));
    if (object != nullptr)
    {
        object->Reset();
        object->ResetToDefaults();
        object->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return object;
}
} // namespace

Font* Font::CreateDynamicFont(const std::vector<std::string>& names, int32_t size)
{
    Font* font = CreateAwakeObject<Font>(kMemBaseObject);
    Texture2D* texture = CreateAwakeObject<Texture2D>(kMemBaseObject);
    Orvix::Material* material = CreateAwakeObject<Orvix::Material>(kMemBaseObject);
    // All three objects are needed, so one failure gives up the others too and no half-built font
    // is returned.
    if (font == nullptr || texture == nullptr || material == nullptr)
    {
        ErrorString("A dynamic font could not be created: the font, texture or material class is not registered.");
        DestroySingleObject(font);
        DestroySingleObject(texture);
        DestroySingleObject(material);
        return nullptr;
    }
    if (!names.empty())
    {
        font->SetName(names.front().c_str());
        texture->SetName(names.front().c_str());
        material->SetName(names.front().c_str());
    }
    // Has to come before SetFontNames, which refuses fonts that are not dynamic. The awake in
    // CreateAwakeObject ran before this point, so the dynamic setup is done again by hand below.
    font->m_ConvertCase = kDynamicFont;
    font->SetFontNames(names);
    font->m_Texture = PPtr<Texture>(texture);
    // Caps the size at 500: 800 becomes 500, 12 stays 12.
    font->m_FontSize = std::min(size, 500);
    font->m_DefaultMaterial.SetInstanceID(material->GetInstanceID());
    SetupDynamicFont(*font);
    font->ResetCachedTexture();
    BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
    // Without a lookup, or if it yields no shader, the material keeps the shader it has.
    if (Shader* shader = lookup != nullptr ? dynamic_cast<Shader*>(lookup(Shader::kClassID, "Font.shader")) : nullptr)
        material->SetShader(shader);
    material->SetTexture(MakePropertyName("_MainTex"), texture);
    return font;
}

int32_t Font::MapCharacter(uint32_t character) const
{
    int32_t code = static_cast<int32_t>(character);
    if (m_ConvertCase == kUpperCase || m_ConvertCase == kLowerCase)
    {
        // The table is addressed by the low byte taken as signed, so codes 128..255 go negative.
        int32_t low = static_cast<int8_t>(character & 0xFFu);
        // One unsigned comparison tests both ends of the letter range, since anything below the
        // first letter wraps to a huge number. In lower-case mode 'B' (66) becomes 98, and with a
        // start offset of 32 the index is 66.
        if (m_ConvertCase == kLowerCase && static_cast<uint32_t>((low & 0xFF) - 'A') <= 25u)
            low += 32;
        else if (m_ConvertCase == kUpperCase && static_cast<uint32_t>((low & 0xFF) - 'a') <= 25u)
            low -= 32;
        code = static_cast<int8_t>(low & 0xFF);
    }
    // Stored offsets are arbitrary: the index wraps as the unsigned tables address it.
    return static_cast<int32_t>(static_cast<uint32_t>(code) - static_cast<uint32_t>(m_AsciiStartOffset));
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    // Setting the same names again keeps the cached glyphs; only a real change resets the texture.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

void Font::SetFontData(const std::vector<uint8_t>& data)
{
    // The assignment may move or free the old bytes, which open faces still read.
    m_FaceTable->Clear();
    m_FontData = data;
}

namespace
{
void InitializeFontClass()
{
    InitializeFontEngine();
}

void CleanupFontClass()
{
    CleanupFontEngine();
}
} // namespace

void RegisterFontClass(ClassRegistry& registry)
{
    // Registering only hands over the callbacks; the font engine starts and stops when the class's
    // initialize and cleanup callbacks run.
    registry.RegisterClassCallback(Font::kClassID, &RegisterObjectClass<Font>, &InitializeFontClass, nullptr, &CleanupFontClass);
}
} // namespace TextRenderingPrivate
