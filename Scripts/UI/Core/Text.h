// The UI text: a graphic that lays its string out with the text generator and draws the glyph quads
// in its rect, answering the layout system with the generator's preferred sizes. Its font choices
// live in a plain saved record; a class-wide tracker tells the texts of a dynamic font when that
// font's texture was re-packed, since every glyph's texture coordinates then move.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace OrvixEngine::UI
{
    // What a text draws with: plain fields, no checks and no notices; the text marks itself when it
    // changes one.
    struct TextFontSettings : TarmicObject
    {
        static constexpr int32_t kLargestSize = 300;

        TARMIC_CLASS(TextFontSettings, TarmicObject, "OrvixEngine.UI", "TextFontSettings", Tarmic::kTypeSerializable)
        TARMIC_IMPLEMENTS(ISerializationCallbackReceiver)
        TARMIC_FIELD(Font*, m_Font, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &TextFontSettings::FormerFont)
        TARMIC_FIELD(int32_t, m_FontSize, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &TextFontSettings::FormerFontSize)
        TARMIC_FIELD(FontStyle, m_FontStyle, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &TextFontSettings::FormerFontStyle)
        TARMIC_FIELD(bool, m_BestFit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_MinSize, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_MaxSize, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TextAnchor, m_Alignment, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &TextFontSettings::FormerAlignment)
        TARMIC_FIELD(bool, m_RichText, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &TextFontSettings::FormerRichText)
        TARMIC_FIELD(HorizontalWrapMode, m_HorizontalOverflow, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(VerticalWrapMode, m_VerticalOverflow, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_LineSpacing, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_METHOD(get_Default)
        TARMIC_METHOD(get_font)
        TARMIC_METHOD(set_font)
        TARMIC_METHOD(get_fontSize)
        TARMIC_METHOD(set_fontSize)
        TARMIC_METHOD(get_fontStyle)
        TARMIC_METHOD(set_fontStyle)
        TARMIC_METHOD(get_bestFit)
        TARMIC_METHOD(set_bestFit)
        TARMIC_METHOD(get_minSize)
        TARMIC_METHOD(set_minSize)
        TARMIC_METHOD(get_maxSize)
        TARMIC_METHOD(set_maxSize)
        TARMIC_METHOD(get_alignment)
        TARMIC_METHOD(set_alignment)
        TARMIC_METHOD(get_richText)
        TARMIC_METHOD(set_richText)
        TARMIC_METHOD(get_horizontalOverflow)
        TARMIC_METHOD(set_horizontalOverflow)
        TARMIC_METHOD(get_verticalOverflow)
        TARMIC_METHOD(set_verticalOverflow)
        TARMIC_METHOD(get_lineSpacing)
        TARMIC_METHOD(set_lineSpacing)
        TARMIC_METHOD(OnBeforeSerialize, Tarmic::kVirtual)
        TARMIC_METHOD(OnAfterDeserialize, Tarmic::kVirtual)

        // Every field zero or none.
        static TextFontSettings* New();
        // A new record a fresh text starts from: size 14 (best fit 10 to 40), upper left, rich text,
        // wrapping and truncating, line spacing 1.
        static TextFontSettings* get_Default();

        Font* get_font() { return m_Font; }
        void set_font(Font* value) { m_Font = value; }
        int32_t get_fontSize() { return m_FontSize; }
        void set_fontSize(int32_t value) { m_FontSize = value; }
        FontStyle get_fontStyle() { return m_FontStyle; }
        void set_fontStyle(FontStyle value) { m_FontStyle = value; }
        bool get_bestFit() { return m_BestFit; }
        void set_bestFit(bool value) { m_BestFit = value; }
        int32_t get_minSize() { return m_MinSize; }
        void set_minSize(int32_t value) { m_MinSize = value; }
        int32_t get_maxSize() { return m_MaxSize; }
        void set_maxSize(int32_t value) { m_MaxSize = value; }
        TextAnchor get_alignment() { return m_Alignment; }
        void set_alignment(TextAnchor value) { m_Alignment = value; }
        bool get_richText() { return m_RichText; }
        void set_richText(bool value) { m_RichText = value; }
        HorizontalWrapMode get_horizontalOverflow() { return m_HorizontalOverflow; }
        void set_horizontalOverflow(HorizontalWrapMode value) { m_HorizontalOverflow = value; }
        VerticalWrapMode get_verticalOverflow() { return m_VerticalOverflow; }
        void set_verticalOverflow(VerticalWrapMode value) { m_VerticalOverflow = value; }
        float get_lineSpacing() { return m_LineSpacing; }
        void set_lineSpacing(float value) { m_LineSpacing = value; }
        void OnBeforeSerialize() {}
        // Stored sizes are kept within 0..300.
        void OnAfterDeserialize();

        static void FormerFont(TarmicObject* attribute);
        static void FormerFontSize(TarmicObject* attribute);
        static void FormerFontStyle(TarmicObject* attribute);
        static void FormerAlignment(TarmicObject* attribute);
        static void FormerRichText(TarmicObject* attribute);
    };

    struct Text : ClippableGraphic
    {
        TARMIC_CLASS(Text, ClippableGraphic, "OrvixEngine.UI", "Text")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Text::ComponentMenu)
        TARMIC_IMPLEMENTS(LayoutSizeProvider)
        TARMIC_FIELD(TextFontSettings*, m_FontSettings, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TarmicString*, m_Text, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TextGenerator*, m_RenderGenerator, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TextGenerator*, m_LayoutGenerator, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_SuppressFontRebuildCallback, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<UIVertex>*, m_TempQuad, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_cachedRenderGenerator)
        TARMIC_METHOD(get_cachedLayoutGenerator)
        TARMIC_METHOD(get_mainTexture, Tarmic::kOverride)
        TARMIC_METHOD(FontTextureChanged)
        TARMIC_METHOD(get_font)
        TARMIC_METHOD(set_font)
        TARMIC_METHOD(get_text, Tarmic::kVirtual)
        TARMIC_METHOD(set_text, Tarmic::kVirtual)
        TARMIC_METHOD(get_richText)
        TARMIC_METHOD(set_richText)
        TARMIC_METHOD(get_bestFit)
        TARMIC_METHOD(set_bestFit)
        TARMIC_METHOD(get_minSize)
        TARMIC_METHOD(set_minSize)
        TARMIC_METHOD(get_maxSize)
        TARMIC_METHOD(set_maxSize)
        TARMIC_METHOD(get_alignment)
        TARMIC_METHOD(set_alignment)
        TARMIC_METHOD(get_fontSize)
        TARMIC_METHOD(set_fontSize)
        TARMIC_METHOD(get_horizontalOverflow)
        TARMIC_METHOD(set_horizontalOverflow)
        TARMIC_METHOD(get_verticalOverflow)
        TARMIC_METHOD(set_verticalOverflow)
        TARMIC_METHOD(get_lineSpacing)
        TARMIC_METHOD(set_lineSpacing)
        TARMIC_METHOD(get_fontStyle)
        TARMIC_METHOD(set_fontStyle)
        TARMIC_METHOD(get_pixelsPerUnit)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnDestroy, Tarmic::kOverride)
        TARMIC_METHOD(ApplyGeometry, Tarmic::kOverride)
        TARMIC_METHOD(GetGenerationSettings)
        TARMIC_METHOD(GetTextAnchorPivot)
        TARMIC_METHOD_OVERLOAD(OnPopulateMesh, Tarmic::kOverride, void (Text::*)(VertexHelper*))
        UI_LAYOUT_SIZE_PROVIDER_METHODS

        void Construct();

        // Made on first use: the drawing one sized for the current string.
        TextGenerator* get_cachedRenderGenerator();
        TextGenerator* get_cachedLayoutGenerator();
        // The font material's texture, else the own material's, else the graphic's white one.
        Texture* get_mainTexture();
        // The font's texture was re-packed: the glyph coordinates are stale.
        void FontTextureChanged();

        Font* get_font() { return m_FontSettings->get_font(); }
        // Moves the text's registration with the texture tracker to the new font.
        void set_font(Font* value);
        TarmicString* get_text() { return m_Text; }
        // Null and empty store the empty string and touch only the vertices.
        void set_text(TarmicString* value);
        bool get_richText() { return m_FontSettings->get_richText(); }
        void set_richText(bool value);
        bool get_bestFit() { return m_FontSettings->get_bestFit(); }
        void set_bestFit(bool value);
        int32_t get_minSize() { return m_FontSettings->get_minSize(); }
        void set_minSize(int32_t value);
        int32_t get_maxSize() { return m_FontSettings->get_maxSize(); }
        void set_maxSize(int32_t value);
        TextAnchor get_alignment() { return m_FontSettings->get_alignment(); }
        void set_alignment(TextAnchor value);
        int32_t get_fontSize() { return m_FontSettings->get_fontSize(); }
        void set_fontSize(int32_t value);
        HorizontalWrapMode get_horizontalOverflow() { return m_FontSettings->get_horizontalOverflow(); }
        void set_horizontalOverflow(HorizontalWrapMode value);
        VerticalWrapMode get_verticalOverflow() { return m_FontSettings->get_verticalOverflow(); }
        void set_verticalOverflow(VerticalWrapMode value);
        float get_lineSpacing() { return m_FontSettings->get_lineSpacing(); }
        void set_lineSpacing(float value);
        FontStyle get_fontStyle() { return m_FontSettings->get_fontStyle(); }
        void set_fontStyle(FontStyle value);
        // Layout pixels per rect unit: the canvas's scale for dynamic fonts, the font's own size over
        // the asked one for bitmap fonts.
        float get_pixelsPerUnit();

        void OnEnable();
        void OnDisable();
        // The generators' engine side goes with the text, not with a later collection.
        void OnDestroy();
        // Only with a font: without one there is nothing to lay out.
        void ApplyGeometry();
        TextLayoutSettings GetGenerationSettings(Vector2 extents);
        static Vector2 GetTextAnchorPivot(TextAnchor anchor);
        void OnPopulateMesh(VertexHelper* builder);

        void CalculateInputHorizontal() {}
        void CalculateInputVertical() {}
        float get_minWidth() { return 0.0f; }
        float get_preferredWidth();
        float get_flexibleWidth() { return -1.0f; }
        float get_minHeight() { return 0.0f; }
        float get_preferredHeight();
        float get_flexibleHeight() { return -1.0f; }
        int32_t get_layoutPriority() { return 0; }

        // The string through the overridable getter.
        static TarmicString* CallText(Text* text);

        static void ComponentMenu(TarmicObject* attribute);

    private:
        // A changed font setting relays the string and its layout.
        template<class T>
        void StoreSetting(T (TextFontSettings::*get)(), void (TextFontSettings::*set)(T), T value);
    };

    // The texts of every font, so a font's texture rebuild reaches the texts that draw with it. It
    // listens to the font class's rebuild event exactly while some font has a text listed.
    struct FontTextureTracker : TarmicObject
    {
        using TextList = System::Collections::Generic::List<Text*>;
        using TextMap = System::Collections::Generic::Dictionary<Font*, TextList*>;

        TARMIC_CLASS(FontTextureTracker, TarmicObject, "OrvixEngine.UI", "FontTextureTracker", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(TextMap*, s_Tracked, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(FontTextureRebuiltEvent*, s_Handler, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(bool, s_Subscribed, Tarmic::kFieldPrivate)
        TARMIC_METHOD(TrackText)
        TARMIC_METHOD(UntrackText)
        TARMIC_METHOD(RebuildForFont)

        // Under the text's current font; a text without a live font is not listed.
        static void TrackText(Text* text);
        // From under its current font; when that font is gone, from wherever it is listed.
        static void UntrackText(Text* text);
        // Every text listed under the font, in the order they were listed.
        static void RebuildForFont(Font* font);

        static int32_t TrackedFontCount();
        static int32_t TrackedTextCount(Font* font);
        static bool IsSubscribed() { return s_Subscribed; }

    private:
        static TextMap* Tracked();
        static void Subscribe(bool on);
        // Removes the text from the list under the key, dropping the key when its list empties.
        static void RemoveFrom(Font* key, Text* text);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::TextFontSettings)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Text)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::FontTextureTracker)
