// The font, character-info and legacy text components' script members: glyph metrics derived from
// the record's rectangles, wrappers of the text internal calls and the texture-rebuilt notification.
#include "Scripts/Engine/Font.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Converts glyph rectangles to and from whole-pixel edges and texture corners, and passes font
    // and text requests to the engine through CallInternal. The glyph accessors touch only their
    // own record, so an edit reaches the engine only when records are handed over in an array.
    // Each edge is derived from a minimum and a size, which is why many setters rewrite both to
    // hold the opposite edge still. Fonts are allocated first and then bound by a creation call.
    // Rebuild notices go through two delegate lists, one shared by all fonts and one held per
    // font.
    int32_t CharacterInfo::get_advance() const { return static_cast<int32_t>(width); }
    // The advance lives in width, apart from vert, so changing it leaves the glyph's drawn box
    // alone. Reading drops fractions: 7.9 reads as 7, and writing that back stores 7.0.
    void CharacterInfo::set_advance(int32_t value) { width = static_cast<float>(value); }
    int32_t CharacterInfo::get_glyphWidth() const { return static_cast<int32_t>(vert.m_Width); }
    void CharacterInfo::set_glyphWidth(int32_t value) { vert.m_Width = static_cast<float>(value); }
    int32_t CharacterInfo::get_glyphHeight() const { return static_cast<int32_t>(-vert.m_Height); }

    // Stores the height negated and shifts vert.m_YMin so that m_YMin + m_Height, the edge
    // get_minY reads, stays put. With m_YMin -2 and height -10, a value of 14 gives height -14 and
    // m_YMin 2; the sum is still -12.
    void CharacterInfo::set_glyphHeight(int32_t value)
    {
        const float old = vert.m_Height;
        vert.m_Height = static_cast<float>(-value);
        vert.m_YMin += old - vert.m_Height;
    }

    int32_t CharacterInfo::get_bearing() const { return static_cast<int32_t>(vert.m_XMin); }
    // Moves the left edge without touching the width, so the right edge moves too; set_minX writes
    // the same field but holds the right edge.
    void CharacterInfo::set_bearing(int32_t value) { vert.m_XMin = static_cast<float>(value); }
    // The sum is truncated before ascent is added: ascent 12 and a sum of -2.5 give 10, not 9.
    int32_t CharacterInfo::get_minY() const { return ascent + static_cast<int32_t>(vert.m_YMin + vert.m_Height); }
    // Only the height changes, so get_maxY keeps its value. With ascent 12 and m_YMin -2, a value
    // of -1 gives height -11.
    void CharacterInfo::set_minY(int32_t value) { vert.m_Height = static_cast<float>(value - ascent) - vert.m_YMin; }
    int32_t CharacterInfo::get_maxY() const { return ascent + static_cast<int32_t>(vert.m_YMin); }

    void CharacterInfo::set_maxY(int32_t value)
    {
        const float old = vert.m_YMin;
        // ascent is taken off because vert is stored relative to it, and get_maxY adds it back.
        vert.m_YMin = static_cast<float>(value - ascent);
        vert.m_Height += old - vert.m_YMin;
    }

    int32_t CharacterInfo::get_minX() const { return static_cast<int32_t>(vert.m_XMin); }

    // Holds the right edge: with m_XMin 1 and width 8, a value of 3 leaves width 6, and the edge
    // stays at 9.
    void CharacterInfo::set_minX(int32_t value)
    {
        const float old = vert.m_XMin;
        vert.m_XMin = static_cast<float>(value);
        vert.m_Width += old - vert.m_XMin;
    }

    int32_t CharacterInfo::get_maxX() const { return static_cast<int32_t>(vert.m_XMin + vert.m_Width); }
    void CharacterInfo::set_maxX(int32_t value) { vert.m_Width = static_cast<float>(value) - vert.m_XMin; }

    Vector2 CharacterInfo::GetUVBottomLeftUnflipped() const { return Vector2::Make(uv.m_XMin, uv.m_YMin); }

    void CharacterInfo::SetUVBottomLeftUnflipped(Vector2 v)
    {
        // Must be read before uv changes, since this corner is computed from the minimum and size
        // overwritten below. It then stays fixed while the sizes are rebuilt around it.
        const Vector2 topRight = GetUVTopRightUnflipped();
        uv.m_XMin = v.x;
        uv.m_YMin = v.y;
        uv.m_Width = topRight.x - uv.m_XMin;
        uv.m_Height = topRight.y - uv.m_YMin;
    }

    Vector2 CharacterInfo::GetUVBottomRightUnflipped() const { return Vector2::Make(uv.m_XMin + uv.m_Width, uv.m_YMin); }

    // Moves the right and bottom edges; the left and top edges stay. The top is saved first
    // because lowering or raising m_YMin alone would drag it along.
    void CharacterInfo::SetUVBottomRightUnflipped(Vector2 v)
    {
        const Vector2 topRight = GetUVTopRightUnflipped();
        uv.m_Width = v.x - uv.m_XMin;
        uv.m_YMin = v.y;
        uv.m_Height = topRight.y - uv.m_YMin;
    }

    Vector2 CharacterInfo::GetUVTopRightUnflipped() const { return Vector2::Make(uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height); }

    // The minimum corner is the anchor here, so only the sizes change and nothing has to be saved.
    void CharacterInfo::SetUVTopRightUnflipped(Vector2 v)
    {
        uv.m_Width = v.x - uv.m_XMin;
        uv.m_Height = v.y - uv.m_YMin;
    }

    Vector2 CharacterInfo::GetUVTopLeftUnflipped() const { return Vector2::Make(uv.m_XMin, uv.m_YMin + uv.m_Height); }

    // Moves the left and top edges; the right edge is restored from the saved corner and the
    // bottom is untouched.
    void CharacterInfo::SetUVTopLeftUnflipped(Vector2 v)
    {
        const Vector2 topRight = GetUVTopRightUnflipped();
        uv.m_XMin = v.x;
        uv.m_Height = v.y - uv.m_YMin;
        uv.m_Width = topRight.x - uv.m_XMin;
    }

    Font* Font::New(TarmicString* name)
    {
        Font* font = static_cast<Font*>(Tarmic::ObjectNew(Class()));
        font->Construct(name);
        return font;
    }

    void Font::Construct(TarmicString* name) { CallInternal<InternalCalls::Font_Internal_CreateFont>(this, name); }

    Font* Font::CreateDynamicFontFromOSFont(Tarmic::Array<TarmicString*>* fontNames, int32_t size)
    {
        // Construct is not run here: the dynamic creation call takes its place, so the object goes
        // through one creation call only.
        Font* font = static_cast<Font*>(Tarmic::ObjectNew(Class()));
        CallInternal<InternalCalls::Font_Internal_CreateDynamicFont>(font, fontNames, size);
        return font;
    }

    Font* Font::CreateDynamicFontFromOSFont(TarmicString* fontName, int32_t size)
    {
        Tarmic::Array<TarmicString*>* names = Tarmic::Array<TarmicString*>::New(1);
        Tarmic::ArraySetReference(names, 0, fontName);
        return CreateDynamicFontFromOSFont(names, size);
    }

    Tarmic::Array<TarmicString*>* Font::GetOSInstalledFontNames() { return CallInternal<InternalCalls::Font_GetOSInstalledFontNames>(); }

    int32_t Font::GetMaxVertsForString(TarmicString* text)
    {
        // A null string counts as empty and still yields 4; three characters yield 16.
        const int32_t length = text != nullptr ? static_cast<int32_t>(text->m_Length) : 0;
        return length * 4 + 4;
    }

    void Font::InvokeTextureRebuilt_Internal(Font* font)
    {
        // The shared event runs before the null test, so its subscribers are called even with a
        // null font, and the exception follows.
        if (textureRebuilt != nullptr)
            textureRebuilt->Invoke(font);
        if (font == nullptr)
            Tarmic::RaiseNullReference();
        // Read only after the shared event has run, so a callback that a subscriber adds to this
        // font is invoked in the same pass.
        if (font->m_FontTextureRebuiltCallback != nullptr)
            font->m_FontTextureRebuiltCallback->Invoke();
    }

    void Font::add_textureRebuilt(FontTextureRebuiltEvent* handler)
    {
        // Combine returns the joined list instead of changing the old one, so the result must be
        // stored back.
        textureRebuilt = CastTo<FontTextureRebuiltEvent>(System::Delegate::Combine(textureRebuilt, handler));
    }

    void Font::remove_textureRebuilt(FontTextureRebuiltEvent* handler)
    {
        // Removing the last handler leaves null, which is why the notification tests the field
        // before invoking it.
        textureRebuilt = CastTo<FontTextureRebuiltEvent>(System::Delegate::Remove(textureRebuilt, handler));
    }

    // Adds to this font's list and keeps the handlers already there, whereas
    // set_textureRebuildCallback replaces the whole list.
    void Font::add_textureRebuildCallback(FontTextureRebuiltHandler* handler)
    {
        m_FontTextureRebuiltCallback = CastTo<FontTextureRebuiltHandler>(System::Delegate::Combine(m_FontTextureRebuiltCallback, handler));
    }

    void Font::remove_textureRebuildCallback(FontTextureRebuiltHandler* handler)
    {
        m_FontTextureRebuiltCallback = CastTo<FontTextureRebuiltHandler>(System::Delegate::Remove(m_FontTextureRebuiltCallback, handler));
    }

    Material* Font::get_material() { return CallInternal<InternalCalls::Font_get_material>(this); }
    void Font::set_material(Material* value) { CallInternal<InternalCalls::Font_set_material>(this, value); }
    bool Font::HasCharacter(char16_t c) { return CallInternal<InternalCalls::Font_HasCharacter>(this, c); }
    Tarmic::Array<TarmicString*>* Font::get_fontNames() { return CallInternal<InternalCalls::Font_get_fontNames>(this); }
    void Font::set_fontNames(Tarmic::Array<TarmicString*>* value) { CallInternal<InternalCalls::Font_set_fontNames>(this, value); }
    Tarmic::Array<CharacterInfo>* Font::get_characterInfo() { return CallInternal<InternalCalls::Font_get_characterInfo>(this); }
    void Font::set_characterInfo(Tarmic::Array<CharacterInfo>* value) { CallInternal<InternalCalls::Font_set_characterInfo>(this, value); }

    void Font::RequestCharactersInTexture(TarmicString* characters, int32_t size, FontStyle style)
    {
        CallInternal<InternalCalls::Font_RequestCharactersInTexture>(this, characters, size, style);
    }

    // info is passed by reference straight to the engine call, so results land in the caller's
    // record; check the returned flag before relying on them.
    bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style)
    {
        return CallInternal<InternalCalls::Font_GetCharacterInfo>(this, c, info, size, style);
    }

    bool Font::get_dynamic() { return CallInternal<InternalCalls::Font_get_dynamic>(this); }
    int32_t Font::get_ascent() { return CallInternal<InternalCalls::Font_get_ascent>(this); }
    int32_t Font::get_lineHeight() { return CallInternal<InternalCalls::Font_get_lineHeight>(this); }
    int32_t Font::get_fontSize() { return CallInternal<InternalCalls::Font_get_fontSize>(this); }

    void GUIText::set_text(TarmicString* value) { CallInternal<InternalCalls::GUIText_set_text>(this, value); }
    Material* GUIText::get_material() { return CallInternal<InternalCalls::GUIText_get_material>(this); }

    void GUIText::set_color(Color value)
    {
        // The call takes the colour by reference: it gets a copy, never the caller's.
        Color copy = value;
        CallInternal<InternalCalls::GUIText_INTERNAL_set_color>(this, copy);
    }

    void TextMesh::set_text(TarmicString* value) { CallInternal<InternalCalls::TextMesh_set_text>(this, value); }
}

// Each type here pairs with a TARMIC_EXTERN_TABLE line in the header, so a type added to one list
// belongs in the other.
TARMIC_DEFINE_TABLE(OrvixEngine::CharacterInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::FontTextureRebuiltHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::Font)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIElement)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIText)
TARMIC_DEFINE_TABLE(OrvixEngine::TextMesh)
