// OrvixEngine.Font, CharacterInfo, FontStyle, GUIElement, GUIText and TextMesh: glyph queries,
// fonts made at run time, the texture-rebuilt notification and the legacy text components' setters.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    enum class FontStyle : int32_t
    {
        Normal = 0,
        Bold = 1,
        Italic = 2,
        BoldAndItalic = 3,
    };
    TARMIC_ENUM(FontStyle, "OrvixEngine", "FontStyle", { "Normal", 0 }, { "Bold", 1 }, { "Italic", 2 }, { "BoldAndItalic", 3 })

    // One glyph as scripts see it. The engine copies arrays of it field by field, so the order and
    // widths are binding: 56 bytes, flipped one byte at 48, ascent at 52.
    struct CharacterInfo
    {
        TARMIC_STRUCT(CharacterInfo, "OrvixEngine", "CharacterInfo")
        TARMIC_FIELD(int32_t, index, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, uv, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, vert, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, width, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, size, Tarmic::kFieldPublic)
        TARMIC_FIELD(FontStyle, style, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, flipped, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, ascent, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_advance)
        TARMIC_METHOD(set_advance)
        TARMIC_METHOD(get_glyphWidth)
        TARMIC_METHOD(set_glyphWidth)
        TARMIC_METHOD(get_glyphHeight)
        TARMIC_METHOD(set_glyphHeight)
        TARMIC_METHOD(get_bearing)
        TARMIC_METHOD(set_bearing)
        TARMIC_METHOD(get_minY)
        TARMIC_METHOD(set_minY)
        TARMIC_METHOD(get_maxY)
        TARMIC_METHOD(set_maxY)
        TARMIC_METHOD(get_minX)
        TARMIC_METHOD(set_minX)
        TARMIC_METHOD(get_maxX)
        TARMIC_METHOD(set_maxX)
        TARMIC_METHOD(get_uvBottomLeft)
        TARMIC_METHOD(set_uvBottomLeft)
        TARMIC_METHOD(get_uvBottomRight)
        TARMIC_METHOD(set_uvBottomRight)
        TARMIC_METHOD(get_uvTopRight)
        TARMIC_METHOD(set_uvTopRight)
        TARMIC_METHOD(get_uvTopLeft)
        TARMIC_METHOD(set_uvTopLeft)

        // Metrics in whole pixels, truncated toward zero; vert's height is negative for upright glyphs.
        int32_t get_advance() const;
        void set_advance(int32_t value);
        int32_t get_glyphWidth() const;
        void set_glyphWidth(int32_t value);
        int32_t get_glyphHeight() const;
        // Keeps the glyph's top edge: vert.y moves by what the height changed.
        void set_glyphHeight(int32_t value);
        int32_t get_bearing() const;
        void set_bearing(int32_t value);
        int32_t get_minY() const;
        void set_minY(int32_t value);
        int32_t get_maxY() const;
        // Keeps the bottom edge (vert.y + vert.height) where it was.
        void set_maxY(int32_t value);
        int32_t get_minX() const;
        void set_minX(int32_t value);
        int32_t get_maxX() const;
        void set_maxX(int32_t value);

        // The texture corners as the glyph lies in the texture.
        Vector2 GetUVBottomLeftUnflipped() const;
        void SetUVBottomLeftUnflipped(Vector2 v);
        Vector2 GetUVBottomRightUnflipped() const;
        void SetUVBottomRightUnflipped(Vector2 v);
        Vector2 GetUVTopRightUnflipped() const;
        void SetUVTopRightUnflipped(Vector2 v);
        Vector2 GetUVTopLeftUnflipped() const;
        void SetUVTopLeftUnflipped(Vector2 v);

        // The corners as the glyph is drawn: a flipped glyph lies rotated, so its bottom-right and
        // top-left swap.
        Vector2 get_uvBottomLeft() const { return GetUVBottomLeftUnflipped(); }
        void set_uvBottomLeft(Vector2 v) { SetUVBottomLeftUnflipped(v); }
        Vector2 get_uvBottomRight() const { return flipped ? GetUVTopLeftUnflipped() : GetUVBottomRightUnflipped(); }
        void set_uvBottomRight(Vector2 v) { flipped ? SetUVTopLeftUnflipped(v) : SetUVBottomRightUnflipped(v); }
        Vector2 get_uvTopRight() const { return GetUVTopRightUnflipped(); }
        void set_uvTopRight(Vector2 v) { SetUVTopRightUnflipped(v); }
        Vector2 get_uvTopLeft() const { return flipped ? GetUVBottomRightUnflipped() : GetUVTopLeftUnflipped(); }
        void set_uvTopLeft(Vector2 v) { flipped ? SetUVBottomRightUnflipped(v) : SetUVTopLeftUnflipped(v); }
    };

    struct Font;

    // The per-font texture-rebuilt callback.
    struct FontTextureRebuiltHandler : Tarmic::TypedDelegate<FontTextureRebuiltHandler, void>
    {
        TARMIC_CLASS(FontTextureRebuiltHandler, System::MulticastDelegate, "OrvixEngine", "FontTextureRebuiltHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    typedef System::Action1<Font*> FontTextureRebuiltEvent;

    struct Font : Object
    {
        TARMIC_CLASS(Font, Object, "OrvixEngine", "Font", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(FontTextureRebuiltEvent*, textureRebuilt, Tarmic::kFieldPrivate)
        TARMIC_FIELD(FontTextureRebuiltHandler*, m_FontTextureRebuiltCallback, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_OVERLOAD(CreateDynamicFontFromOSFont, Tarmic::kMethodPublic, Font* (*)(Tarmic::Array<TarmicString*>*, int32_t))
        TARMIC_METHOD_OVERLOAD(CreateDynamicFontFromOSFont, Tarmic::kMethodPublic, Font* (*)(TarmicString*, int32_t))
        TARMIC_METHOD(GetOSInstalledFontNames)
        TARMIC_METHOD(GetMaxVertsForString)
        TARMIC_METHOD(InvokeTextureRebuilt_Internal)
        TARMIC_METHOD(add_textureRebuilt)
        TARMIC_METHOD(remove_textureRebuilt)
        TARMIC_METHOD(add_textureRebuildCallback)
        TARMIC_METHOD(remove_textureRebuildCallback)
        TARMIC_METHOD(get_textureRebuildCallback)
        TARMIC_METHOD(set_textureRebuildCallback)
        TARMIC_METHOD(get_material)
        TARMIC_METHOD(set_material)
        TARMIC_METHOD(HasCharacter)
        TARMIC_METHOD(get_fontNames)
        TARMIC_METHOD(set_fontNames)
        TARMIC_METHOD(get_characterInfo)
        TARMIC_METHOD(set_characterInfo)
        TARMIC_METHOD(RequestCharactersInTexture)
        TARMIC_METHOD(GetCharacterInfo)
        TARMIC_METHOD(get_dynamic)
        TARMIC_METHOD(get_ascent)
        TARMIC_METHOD(get_lineHeight)
        TARMIC_METHOD(get_fontSize)

        // new Font() and new Font(name): a new engine font bound to this object.
        static Font* New(TarmicString* name = nullptr);
        void Construct(TarmicString* name);
        // A dynamic font over the installed fonts of the names (one name becomes a one-element array).
        static Font* CreateDynamicFontFromOSFont(Tarmic::Array<TarmicString*>* fontNames, int32_t size);
        static Font* CreateDynamicFontFromOSFont(TarmicString* fontName, int32_t size);
        static Tarmic::Array<TarmicString*>* GetOSInstalledFontNames();
        static int32_t GetMaxVertsForString(TarmicString* text);

        // Called by the engine after it rebuilt a font's texture: the static event first, then the
        // font's own callback. A subscriber's exception leaves at once, so the callback is skipped.
        static void InvokeTextureRebuilt_Internal(Font* font);
        static void add_textureRebuilt(FontTextureRebuiltEvent* handler);
        static void remove_textureRebuilt(FontTextureRebuiltEvent* handler);
        void add_textureRebuildCallback(FontTextureRebuiltHandler* handler);
        void remove_textureRebuildCallback(FontTextureRebuiltHandler* handler);
        FontTextureRebuiltHandler* get_textureRebuildCallback() { return m_FontTextureRebuiltCallback; }
        void set_textureRebuildCallback(FontTextureRebuiltHandler* value) { m_FontTextureRebuiltCallback = value; }

        Material* get_material();
        void set_material(Material* value);
        bool HasCharacter(char16_t c);
        Tarmic::Array<TarmicString*>* get_fontNames();
        void set_fontNames(Tarmic::Array<TarmicString*>* value);
        Tarmic::Array<CharacterInfo>* get_characterInfo();
        void set_characterInfo(Tarmic::Array<CharacterInfo>* value);
        void RequestCharactersInTexture(TarmicString* characters, int32_t size = 0, FontStyle style = FontStyle::Normal);
        bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size = 0, FontStyle style = FontStyle::Normal);
        bool get_dynamic();
        int32_t get_ascent();
        int32_t get_lineHeight();
        int32_t get_fontSize();
    };

    struct GUIElement : Behaviour
    {
        TARMIC_CLASS(GUIElement, Behaviour, "OrvixEngine", "GUIElement")
        TARMIC_METHOD(GetScreenRect)

        // In the camera's pixel rect, or the whole screen's for a null camera.
        Rect GetScreenRect(Camera* camera);
    };

    struct GUIText : GUIElement
    {
        TARMIC_CLASS(GUIText, GUIElement, "OrvixEngine", "GUIText", Tarmic::kTypeSealed)
        TARMIC_METHOD(set_text)
        TARMIC_METHOD(get_material)
        TARMIC_METHOD(set_color)

        void set_text(TarmicString* value);
        // The element's own material, made from the default font's when it has none.
        Material* get_material();
        void set_color(Color value);
    };

    struct TextMesh : Component
    {
        TARMIC_CLASS(TextMesh, Component, "OrvixEngine", "TextMesh", Tarmic::kTypeSealed)
        TARMIC_METHOD(set_text)

        void set_text(TarmicString* value);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::CharacterInfo)
TARMIC_EXTERN_TABLE(OrvixEngine::FontTextureRebuiltHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::Font)
TARMIC_EXTERN_TABLE(OrvixEngine::GUIElement)
TARMIC_EXTERN_TABLE(OrvixEngine::GUIText)
TARMIC_EXTERN_TABLE(OrvixEngine::TextMesh)
