// Text internal calls over the font asset and its glyph cache, the native text generator, text
// meshes and GUI texts.
#include "Runtime/ScriptAPI/TextBindings.h"

#include <bit>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/ScriptAPI/ScriptListArguments.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEngine.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/UIVertex.h"

using TextRenderingPrivate::NativeTextGenerator;
namespace Script = OrvixEngine;

// The records the generator and font calls copy: the vertex, character and line records bit for
// bit, the glyph record field by field (its last eight bytes differ: the engine keeps a frame stamp
// where scripts keep the flipped flag, and scripts the ascent where the engine keeps the flag).
static_assert(sizeof(Script::UIVertex) == 60 && sizeof(::UIVertex) == 60);
// These records are copied as raw memory. The offsets are pinned because a reordered field would
// keep the size at 60 and still scramble the vertices.
static_assert(offsetof(Script::UIVertex, color) == offsetof(::UIVertex, color) && offsetof(Script::UIVertex, uv0) == offsetof(::UIVertex, uv0) &&
    offsetof(Script::UIVertex, tangent) == offsetof(::UIVertex, tangent));
static_assert(sizeof(Script::UICharInfo) == 12 && sizeof(TextRenderingPrivate::UICharInfo) == 12 &&
    offsetof(Script::UICharInfo, charWidth) == offsetof(TextRenderingPrivate::UICharInfo, charWidth));
static_assert(sizeof(Script::UILineInfo) == 8 && sizeof(TextRenderingPrivate::UILineInfo) == 8 &&
    offsetof(Script::UILineInfo, height) == offsetof(TextRenderingPrivate::UILineInfo, height));
static_assert(sizeof(Script::CharacterInfo) == 56 && sizeof(TextRenderingPrivate::CharacterInfo) == 56);
static_assert(offsetof(Script::CharacterInfo, uv) == offsetof(TextRenderingPrivate::CharacterInfo, uv) &&
    offsetof(Script::CharacterInfo, vert) == offsetof(TextRenderingPrivate::CharacterInfo, vert) &&
    offsetof(Script::CharacterInfo, width) == offsetof(TextRenderingPrivate::CharacterInfo, width) &&
    offsetof(Script::CharacterInfo, style) == offsetof(TextRenderingPrivate::CharacterInfo, style));
// The ascent starts four bytes after the flag. The field-by-field conversion does not rely on
// this, but script records may also come from raw bytes.
static_assert(offsetof(Script::CharacterInfo, flipped) == 48 && offsetof(Script::CharacterInfo, ascent) == 52);
// Rectangles cross by bit cast, which needs equal sizes.
static_assert(sizeof(Script::Rect) == sizeof(Rectf));

namespace
{
    // Not "List": the engine's intrusive list template takes that name in the global namespace.
    template<class T>
    using ScriptList = System::Collections::Generic::List<T>;

    // The overloads are picked by the script class, so each call below can write NativeText(self).
    // They return references: a null or destroyed object raises here, before the call has changed
    // anything.
    TextRenderingPrivate::Font& NativeText(Script::Font* self) { return *ScriptingObjectToNative<TextRenderingPrivate::Font>(self); }
    TextRenderingPrivate::GUIText& NativeText(Script::GUIText* self) { return *ScriptingObjectToNative<TextRenderingPrivate::GUIText>(self); }
    TextRenderingPrivate::TextMesh& NativeText(Script::TextMesh* self) { return *ScriptingObjectToNative<TextRenderingPrivate::TextMesh>(self); }

    // A generator is not an engine object, so its script object holds the native one as a plain
    // pointer. That pointer is null before GeneratorInit and after GeneratorDispose, and using the
    // generator then raises the null reference instead of following it.
    NativeTextGenerator& NativeText(Script::TextGenerator* self)
    {
        if (self == nullptr || self->m_Ptr == nullptr)
            RaiseNullReferenceException("GetRef");
        return *static_cast<NativeTextGenerator*>(self->m_Ptr);
    }

    Rectf ToEngine(const Script::Rect& rect) { return std::bit_cast<Rectf>(rect); }
    Script::Rect ToScript(const Rectf& rect) { return std::bit_cast<Script::Rect>(rect); }

    // Converts in order, one script string per entry; an empty vector gives an array of length 0,
    // not null.
    Tarmic::Array<TarmicString*>* StringArray(const std::vector<std::string>& strings)
    {
        Tarmic::Array<TarmicString*>* array = Tarmic::Array<TarmicString*>::New(static_cast<uint32_t>(strings.size()));
        for (size_t i = 0; i < strings.size(); ++i)
            Tarmic::ArraySetReference(array, static_cast<uint32_t>(i), ScriptStringResult(strings[i]));
        return array;
    }

    // Null elements are left out: a font name cannot be empty.
    std::vector<std::string> StringList(Tarmic::Array<TarmicString*>* array)
    {
        // Can come out shorter than the array: "A", null, "B" gives two names, so positions in the
        // result need not match the script's. A null array reads as no names.
        std::vector<std::string> strings;
        if (array == nullptr)
            return strings;
        strings.reserve(array->m_Length);
        for (uint32_t i = 0; i < array->m_Length; ++i)
            if (TarmicString* string = array->Data()[i])
                strings.push_back(Tarmic::StringToUTF8(string));
        return strings;
    }

    // The engine record has no ascent, so the caller passes in the font's. The frame stamp stays
    // behind, since scripts have no field for it.
    Script::CharacterInfo ToScript(const TextRenderingPrivate::CharacterInfo& info, int32_t ascent)
    {
        Script::CharacterInfo out{};
        out.index = static_cast<int32_t>(info.index);
        out.uv = ToScript(info.uv);
        out.vert = ToScript(info.vert);
        out.width = info.width;
        out.size = info.size;
        out.style = static_cast<Script::FontStyle>(info.style);
        out.flipped = info.flipped;
        out.ascent = ascent;
        return out;
    }

    // The way back drops the script's ascent, which belongs to the font and not to a glyph.
    // Converting to script and back therefore keeps the glyph data but not the engine's frame
    // stamp.
    TextRenderingPrivate::CharacterInfo ToEngine(const Script::CharacterInfo& info)
    {
        TextRenderingPrivate::CharacterInfo out;
        out.index = static_cast<uint32_t>(info.index);
        out.uv = ToEngine(info.uv);
        out.vert = ToEngine(info.vert);
        out.width = info.width;
        out.size = info.size;
        out.style = static_cast<int32_t>(info.style);
        // Script records may come from raw bytes (serialized data, copies), so the flag's byte is
        // read as a byte: any non-zero value is set.
        uint8_t flipped = 0;
        std::memcpy(&flipped, &info.flipped, 1);
        out.flipped = flipped != 0;
        return out;
    }

    // Replaces the contents of a script list with the records and returns the list's new version
    // number. The list must have exactly ScriptRecord as its element type; a null list or another
    // type raises before anything is written.
    template<class ScriptRecord, class EngineRecord>
    int32_t CopyIntoList(TarmicObject* object, const std::vector<EngineRecord>& records)
    {
        // The element size used for the copy is the script type's, so both must agree. Field
        // positions are covered by the checks at the top.
        static_assert(sizeof(ScriptRecord) == sizeof(EngineRecord));
        return WriteScriptList<ScriptRecord>(object, records.data(), static_cast<uint32_t>(records.size()), "results");
    }

    // A new array with the first count records. The count is cut to what exists and never read
    // past the end: with 8 records, 5 gives 5, 10 gives 8 and -1 gives an empty array.
    template<class ScriptRecord, class EngineRecord>
    Tarmic::Array<ScriptRecord>* CopyIntoArray(const std::vector<EngineRecord>& records, int32_t count)
    {
        const uint32_t length = count > 0 ? static_cast<uint32_t>(std::min(static_cast<size_t>(count), records.size())) : 0u;
        Tarmic::Array<ScriptRecord>* array = Tarmic::Array<ScriptRecord>::New(length);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (length != 0)
            std::memcpy(static_cast<void*>(array->Data()), records.data(), sizeof(EngineRecord) * length);
        return array;
    }
}

namespace TextBindings
{
    // Clamps each channel to 0 to 1 and scales it to a byte, dropping the fraction: 0.5 becomes
    // 127.5 and then 127. Values above 1 are cut to 255, so brighter colours lose their extra
    // range.
    ColorRGBA32 ColorToColorRGBA32(const Script::Color& color)
    {
        auto channel = [](float v) -> uint8_t {
            // Written as a negated test so that NaN lands here too and becomes 0. Converting NaN
            // to an integer below would be undefined.
            if (!(v > 0.0f))
                return 0;
            if (v > 1.0f)
                return 255;
            // Only values above 0 and up to 1 get here, so the product is at most 255 and fits the
            // byte.
            return static_cast<uint8_t>(v * 255.0f);
        };
        return ColorRGBA32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    }

    // A null string sets the empty text.
    void GUITextSetText(Script::GUIText* self, TarmicString* text) { NativeText(self).SetText(ScriptStringArgument(text)); }

    // Gives the script a material meant for this element, so reading the property can change the
    // element: it may swap its material for an instance. Null only comes back early when neither
    // the element nor the fallback has a material.
    Script::Material* GUITextGetMaterial(Script::GUIText* self)
    {
        TextRenderingPrivate::GUIText& guiText = NativeText(self);
        TextRenderingPrivate::Font* font = nullptr;
        Orvix::Material* material = nullptr;
        // Falls back to the default font's material when the element has none of its own.
        guiText.GetFontAndMaterial(font, material);
        if (material == nullptr)
            return nullptr;
        // The element's instance ID is passed as the owner, which lets the material code tell this
        // element's instance from a shared material.
        Orvix::Material* instance = Orvix::Material::GetInstantiated(material, guiText.GetInstanceID(), false);
        // A different material is put on the element, so that the element holds the same one the
        // script receives. Otherwise the script's changes would go to a material the element does
        // not use.
        if (instance != material)
            guiText.SetMaterial(instance);
        return NativeToScriptingObject<Script::Material>(instance);
    }

    // The colour is reduced to four bytes first, so the element keeps 8 bits per channel.
    void GUITextSetColor(Script::GUIText* self, Script::Color& color) { NativeText(self).SetColor(ColorToColorRGBA32(color)); }
    void TextMeshSetText(Script::TextMesh* self, TarmicString* text) { NativeText(self).SetText(ScriptStringArgument(text)); }

    Tarmic::Array<TarmicString*>* GetOSInstalledFontNames()
    {
        std::vector<std::string> names;
        TextRenderingPrivate::GetOSInstalledFontNames(names);
        return StringArray(names);
    }

    // Builds a native font for a script object that already exists. The steps run in order:
    // defaults, name, link to the script object, then the awake call, so the font is named and
    // linked by the time its awake code runs.
    void CreateFont(Script::Font* self, TarmicString* name)
    {
        auto* font = static_cast<TextRenderingPrivate::Font*>(
            ::Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemFont, kCreateNormal));
        // The script object then stays without a native font, and later calls on it raise the null
        // reference.
        if (font == nullptr)
            return;
        // Comes before the name is set, so that setting the defaults can't undo it.
        font->Reset();
        font->SetName(ScriptStringArgument(name).c_str());
        BindScriptingObject(ToScriptingObject(self), font);
        font->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    // Links the script object to a font made from a list of names, with null entries left out. If
    // no font is made, the script object stays without a native one.
    void CreateDynamicFont(Script::Font* self, Tarmic::Array<TarmicString*>* names, int32_t size)
    {
        TextRenderingPrivate::Font* font = TextRenderingPrivate::Font::CreateDynamicFont(StringList(names), size);
        if (font != nullptr)
            BindScriptingObject(ToScriptingObject(self), font);
    }

    // The font stores its material as an instance ID, so reading it may load the object. The
    // dynamic cast turns an ID that belongs to some other kind of object into null instead of a
    // wrongly typed material.
    Script::Material* FontGetMaterial(Script::Font* self)
    {
        const int32_t id = NativeText(self).m_DefaultMaterial.GetInstanceID();
        return NativeToScriptingObject<Script::Material>(dynamic_cast<Orvix::Material*>(::Object::IDToPointerOrLoad(id)));
    }

    // Stores only the ID. A null material, or one with no native object behind it, stores 0, which
    // clears the font's material and raises nothing.
    void FontSetMaterial(Script::Font* self, Script::Material* material)
    {
        TextRenderingPrivate::Font& font = NativeText(self);
        ::Object* native = material != nullptr ? static_cast<::Object*>(material->m_CachedPtr) : nullptr;
        font.m_DefaultMaterial.SetInstanceID(native != nullptr ? native->GetInstanceID() : 0);
    }

    bool FontHasCharacter(Script::Font* self, char16_t character) { return NativeText(self).HasCharacter(character, 0, 0); }
    Tarmic::Array<TarmicString*>* FontGetFontNames(Script::Font* self) { return StringArray(NativeText(self).m_FontNames); }
    // Null entries are dropped on the way in, so reading the names back may give fewer than were
    // set.
    void FontSetFontNames(Script::Font* self, Tarmic::Array<TarmicString*>* names) { NativeText(self).SetFontNames(StringList(names)); }

    // A snapshot with one record per glyph rectangle the font holds. The ascent is a value of the
    // font, so it is read once and repeated in every record; changing the array does not change
    // the font.
    Tarmic::Array<Script::CharacterInfo>* FontGetCharacterInfos(Script::Font* self)
    {
        TextRenderingPrivate::Font& font = NativeText(self);
        const int32_t ascent = static_cast<int32_t>(font.m_Ascent);
        const std::vector<TextRenderingPrivate::CharacterInfo>& rects = font.m_CharacterRects;
        Tarmic::Array<Script::CharacterInfo>* array = Tarmic::Array<Script::CharacterInfo>::New(static_cast<uint32_t>(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
            array->Data()[i] = ToScript(rects[i], ascent);
        return array;
    }

    // Replaces the font's whole glyph table. The font is resolved before the array is checked, so
    // when both are null the font's error is the one raised.
    void FontSetCharacterInfos(Script::Font* self, Tarmic::Array<Script::CharacterInfo>* infos)
    {
        TextRenderingPrivate::Font& font = NativeText(self);
        ScriptingCheckNotNull(infos);
        std::vector<TextRenderingPrivate::CharacterInfo> rects;
        rects.reserve(infos->m_Length);
        for (uint32_t i = 0; i < infos->m_Length; ++i)
            rects.push_back(ToEngine(infos->Data()[i]));
        // The new table is complete before it goes in, so the font never holds a half-converted
        // one. The old table leaves with the local vector.
        font.m_CharacterRects.swap(rects);
        // Must follow the swap, since the caches have to be built from the new records.
        font.RebuildCharacterCaches();
    }

    // Asks the font to cache the glyphs of a text at one size and style. A null text does nothing,
    // yet the font is resolved first, so a null font still raises.
    void FontRequestCharactersInTexture(Script::Font* self, TarmicString* characters, int32_t size, Script::FontStyle style)
    {
        TextRenderingPrivate::Font& font = NativeText(self);
        if (characters == nullptr)
            return;
        // Passes the string's own characters and length, without going through UTF-8. The empty
        // format list means that no part of the text has its own size or style.
        font.CacheFontForText(characters->Chars(), static_cast<int32_t>(characters->m_Length), size, static_cast<int32_t>(style),
            std::vector<FormatChange>());
    }

    // Only looks up what is already in the texture; it does not ask for the glyph. For a glyph
    // missing at this exact size and style it returns false and leaves the record as it was, so
    // scripts should request the characters first.
    bool FontGetCharacterInfo(Script::Font* self, char16_t character, Script::CharacterInfo& info, int32_t size, Script::FontStyle style)
    {
        TextRenderingPrivate::Font& font = NativeText(self);
        const int32_t nativeStyle = static_cast<int32_t>(style);
        if (!font.IsCharacterInTexture(character, size, nativeStyle))
            return false;
        Rectf uv;
        Rectf vert;
        bool flipped = false;
        // Fills the texture and quad rectangles and the flag together; the width is not among them
        // and is asked for separately below.
        font.GetCharacterRenderInfo(character, size, nativeStyle, uv, vert, flipped);
        // The index is the character code itself, and size and style repeat the request, so the
        // record can be matched to the glyph that was asked for.
        info.index = static_cast<int32_t>(character);
        info.size = size;
        info.style = style;
        info.uv = ToScript(uv);
        info.vert = ToScript(vert);
        info.flipped = flipped;
        info.width = font.GetCharacterWidth(character, size, nativeStyle);
        info.ascent = static_cast<int32_t>(font.m_Ascent);
        return true;
    }

    bool FontGetDynamic(Script::Font* self) { return NativeText(self).IsDynamic(); }
    // Scripts get the ascent as an integer, converted the same way as in the glyph records, so the
    // two agree.
    int32_t FontGetAscent(Script::Font* self) { return static_cast<int32_t>(NativeText(self).m_Ascent); }
    int32_t FontGetLineHeight(Script::Font* self) { return static_cast<int32_t>(NativeText(self).m_LineSpacing); }
    int32_t FontGetFontSize(Script::Font* self) { return NativeText(self).m_FontSize; }

    // The script object owns the native generator from here on. The pointer is overwritten without
    // a look at the old one, so a generator already in use must be disposed before it is
    // initialised again.
    void GeneratorInit(Script::TextGenerator* self) { ScriptingCheckNotNull(self)->m_Ptr = NativeTextGenerator::Create(); }

    // Can be called more than once: a null or already disposed generator is left alone and raises
    // nothing, unlike in the other generator calls.
    void GeneratorDispose(Script::TextGenerator* self)
    {
        if (self == nullptr || self->m_Ptr == nullptr)
            return;
        NativeTextGenerator* generator = static_cast<NativeTextGenerator*>(self->m_Ptr);
        // Cleared before the native generator is destroyed, so the script object never points at
        // freed memory and a second dispose finds nothing to do.
        self->m_Ptr = nullptr;
        NativeTextGenerator::Destroy(generator);
    }

    // Gathers the layout arguments into one settings record and lets the native generator lay out
    // the text. The counts and the vertex, character and line records below are read from that
    // same generator, so they describe its last layout. A null text is laid out as the empty
    // string.
    bool GeneratorPopulate(Script::TextGenerator* self, TarmicString* text, Script::Font* font, Script::Color& color, int32_t fontSize,
        float scaleFactor, float lineSpacing, Script::FontStyle style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
        int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, Script::TextAnchor anchor,
        float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
    {
        NativeTextGenerator& generator = NativeText(self);
        TextRenderingPrivate::TextLayoutSettings settings;
        // Unlike the generator, the font may be null or without a native object. Both give null
        // settings, and no exception is raised here.
        settings.font = font != nullptr ? static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr) : nullptr;
        // The layout gets the byte colour, so channels outside 0 to 1 are clamped before any
        // vertex is made.
        settings.color = ColorToColorRGBA32(color);
        settings.fontSize = fontSize;
        settings.lineSpacing = lineSpacing;
        settings.richText = richText;
        settings.scaleFactor = scaleFactor;
        settings.fontStyle = static_cast<int32_t>(style);
        settings.anchor = static_cast<int32_t>(anchor);
        settings.resizeTextForBestFit = resizeTextForBestFit;
        settings.resizeTextMinSize = resizeTextMinSize;
        settings.resizeTextMaxSize = resizeTextMaxSize;
        settings.updateBounds = updateBounds;
        settings.verticalOverflow = verticalOverflow;
        settings.horizontalOverflow = horizontalOverflow;
        settings.generationExtents = Vector2f(extentsX, extentsY);
        settings.pivot = Vector2f(pivotX, pivotY);
        settings.generateOutOfBounds = generateOutOfBounds;
        // The generator's own result goes back to the script unchanged.
        return generator.Populate(ScriptStringArgument(text), settings);
    }

    // Only width and height come from the generator. The corner is fixed at (0, 0), so the
    // rectangle says nothing about where the text sits or about its pivot.
    void GeneratorGetRectExtents(Script::TextGenerator* self, Script::Rect& rect)
    {
        const NativeTextGenerator& generator = NativeText(self);
        rect = Script::Rect::Make(0.0f, 0.0f, generator.GetExtentsWidth(), generator.GetExtentsHeight());
    }

    // The array calls below use this same count as their upper limit.
    int32_t GeneratorGetVertexCount(Script::TextGenerator* self) { return NativeText(self).GetVertexCount(); }
    int32_t GeneratorGetCharacterCount(Script::TextGenerator* self) { return NativeText(self).GetCharacterCount(); }
    int32_t GeneratorGetLineCount(Script::TextGenerator* self) { return NativeText(self).GetLineCount(); }
    int32_t GeneratorGetFontSizeUsedForBestFit(Script::TextGenerator* self) { return NativeText(self).GetFontSizeUsedForBestFit(); }

    // The generator is resolved before the list is checked, so a disposed generator raises the
    // null reference even when the list is wrong too. The returned number is the list's version,
    // not the vertex count.
    int32_t GeneratorGetVertices(Script::TextGenerator* self, TarmicObject* list)
    {
        return CopyIntoList<Script::UIVertex>(list, NativeText(self).GetVertices());
    }

    // The list must be a List of UICharInfo; one of another record type is refused, since its
    // elements have another size.
    int32_t GeneratorGetCharacters(Script::TextGenerator* self, TarmicObject* list)
    {
        return CopyIntoList<Script::UICharInfo>(list, NativeText(self).GetCharacters());
    }

    int32_t GeneratorGetLines(Script::TextGenerator* self, TarmicObject* list)
    {
        return CopyIntoList<Script::UILineInfo>(list, NativeText(self).GetLines());
    }

    // Makes a new array on each call, where the list form reuses the list's storage if it is long
    // enough. The length is the smaller of the reported count and the records held.
    Tarmic::Array<Script::UIVertex>* GeneratorGetVerticesArray(Script::TextGenerator* self)
    {
        const NativeTextGenerator& generator = NativeText(self);
        return CopyIntoArray<Script::UIVertex>(generator.GetVertices(), generator.GetVertexCount());
    }

    // Limited by the character count as well, so records the generator holds beyond that count are
    // not passed on.
    Tarmic::Array<Script::UICharInfo>* GeneratorGetCharactersArray(Script::TextGenerator* self)
    {
        const NativeTextGenerator& generator = NativeText(self);
        return CopyIntoArray<Script::UICharInfo>(generator.GetCharacters(), generator.GetCharacterCount());
    }

    // Lines follow the same rule; a generator with no lines gives an empty array, never null.
    Tarmic::Array<Script::UILineInfo>* GeneratorGetLinesArray(Script::TextGenerator* self)
    {
        const NativeTextGenerator& generator = NativeText(self);
        return CopyIntoArray<Script::UILineInfo>(generator.GetLines(), generator.GetLineCount());
    }
}
