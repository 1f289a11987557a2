// The UI text's settings, its layout sizes and its glyph quads. The generator keeps its last result,
// so a text re-lays its string only when its graphic is rebuilt or a layout query asks with changed
// settings.
#include "Scripts/UI/Core/Text.h"

#include <algorithm>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Fills in the name a field was once saved under, so data written with that name still
        // loads into the renamed field.
        void SetFormerName(TarmicObject* attribute, const char* name)
        {
            static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8(name);
        }

        // Null and zero length count as the same text, so switching between them is no change for
        // set_text.
        bool IsEmpty(TarmicString* text) { return text == nullptr || text->m_Length == 0; }

        // The smallest squared offset the snap counts as a move.
        constexpr float kSnapEpsilon = 9.9999994e-11f;
    }

    // ---- font settings ----------------------------------------------------------------------

    TextFontSettings* TextFontSettings::New() { return static_cast<TextFontSettings*>(Tarmic::ObjectNew(Class())); }

    // The font is left null, so a text starting from this record draws nothing until it is given
    // one.
    TextFontSettings* TextFontSettings::get_Default()
    {
        TextFontSettings* settings = New();
        settings->m_FontSize = 14;
        settings->m_LineSpacing = 1.0f;
        settings->m_FontStyle = FontStyle::Normal;
        settings->m_BestFit = false;
        settings->m_MinSize = 10;
        settings->m_MaxSize = 40;
        settings->m_Alignment = TextAnchor::UpperLeft;
        settings->m_HorizontalOverflow = HorizontalWrapMode::Wrap;
        settings->m_VerticalOverflow = VerticalWrapMode::Truncate;
        settings->m_RichText = true;
        return settings;
    }

    void TextFontSettings::OnAfterDeserialize()
    {
        // The plain setters do not clamp, so this range holds for loaded data: a saved 400 becomes
        // 300 and a saved -5 becomes 0.
        m_FontSize = std::clamp(m_FontSize, 0, kLargestSize);
        m_MinSize = std::clamp(m_MinSize, 0, kLargestSize);
        m_MaxSize = std::clamp(m_MaxSize, 0, kLargestSize);
    }

    void TextFontSettings::FormerFont(TarmicObject* attribute) { SetFormerName(attribute, "font"); }
    void TextFontSettings::FormerFontSize(TarmicObject* attribute) { SetFormerName(attribute, "fontSize"); }
    void TextFontSettings::FormerFontStyle(TarmicObject* attribute) { SetFormerName(attribute, "fontStyle"); }
    void TextFontSettings::FormerAlignment(TarmicObject* attribute) { SetFormerName(attribute, "alignment"); }
    void TextFontSettings::FormerRichText(TarmicObject* attribute) { SetFormerName(attribute, "richText"); }

    // ---- the text ---------------------------------------------------------------------------

    void Text::ComponentMenu(TarmicObject* attribute)
    {
        SetComponentMenuPath(attribute, "UI/Text");
        static_cast<AddComponentMenu*>(attribute)->m_Ordering = 10;
    }

    void Text::Construct()
    {
        // The record, string and quad buffer are in place before the base constructor runs, so
        // anything it calls on this text would find them. The getters and setters use the record
        // without a null check.
        m_FontSettings = TextFontSettings::get_Default();
        m_Text = Tarmic::StringEmpty();
        m_TempQuad = Tarmic::Array<UIVertex>::New(4);
        ClippableGraphic::Construct();
        set_useLegacyMeshBuild(false);
    }

    TextGenerator* Text::get_cachedRenderGenerator()
    {
        // The length is a starting capacity taken from the string at first use; a later, longer
        // string keeps the same generator.
        if (m_RenderGenerator == nullptr)
            m_RenderGenerator = IsEmpty(m_Text) ? TextGenerator::New() : TextGenerator::New(static_cast<int32_t>(m_Text->m_Length));
        return m_RenderGenerator;
    }

    // Kept apart from the drawing generator because layout queries use other extents; sharing one
    // would overwrite the cached glyphs with each query and force them to be laid out again.
    TextGenerator* Text::get_cachedLayoutGenerator()
    {
        if (m_LayoutGenerator == nullptr)
            m_LayoutGenerator = TextGenerator::New();
        return m_LayoutGenerator;
    }

    Texture* Text::get_mainTexture()
    {
        Font* font = get_font();
        if (Object::OpImplicit(font))
        {
            Material* material = font->get_material();
            if (Object::OpImplicit(material))
            {
                Texture* texture = material->get_mainTexture();
                if (Object::OpImplicit(texture))
                    return texture;
            }
        }
        // Reached when the font, its material or that material's texture is missing.
        if (Object::OpImplicit(m_Material))
            return m_Material->get_mainTexture();
        return Graphic::get_mainTexture();
    }

    void Text::FontTextureChanged()
    {
        // The tracker can still list a text whose engine object is gone; it takes itself off the
        // list here and touches nothing else.
        if (IsDestroyed())
        {
            FontTextureTracker::UntrackText(this);
            return;
        }
        // Set while OnPopulateMesh runs: laying out glyphs can itself make the font re-pack its
        // texture, and reacting would invalidate the generator in the middle of its use.
        if (m_SuppressFontRebuildCallback)
            return;
        // Done before the active check, so an inactive text also drops its stale glyph coordinates
        // and lays them out afresh when next drawn.
        get_cachedRenderGenerator()->Invalidate();
        if (!IsComponentActive(this))
            return;
        // Inside a running rebuild pass the geometry is redone at once; outside one, marking the
        // text dirty leaves the work to the next pass.
        if (CanvasRebuildRegistry::IsGraphicPassRunning() || CanvasRebuildRegistry::IsLayoutPassRunning())
            ApplyGeometry();
        else
            CallMarkAllDirty(this);
    }

    void Text::set_font(Font* value)
    {
        if (Object::CompareBaseObjects(get_font(), value))
            return;
        // The order matters: the tracker finds its list through the text's current font, so the
        // text must leave the old list before the font changes and join the new one after.
        FontTextureTracker::UntrackText(this);
        m_FontSettings->set_font(value);
        FontTextureTracker::TrackText(this);
        CallMarkAllDirty(this);
    }

    void Text::set_text(TarmicString* value)
    {
        if (IsEmpty(value))
        {
            // Going from empty to empty marks nothing.
            if (IsEmpty(m_Text))
                return;
            m_Text = Tarmic::StringEmpty();
            CallMarkVerticesDirty(this);
            return;
        }
        // Compared by content, so a different string object with the same characters causes no
        // rebuild.
        if (m_Text != nullptr && Tarmic::StringEquals(m_Text, value))
            return;
        m_Text = value;
        CallMarkVerticesDirty(this);
        CallMarkLayoutDirty(this);
    }

    // Shared body of the setting setters: reads through the getter, compares, then writes and
    // marks. Setting size 14 on a text already at 14 returns before any mark, and a NaN line
    // spacing set twice marks once. The value is stored as given, without a range check.
    template<class T>
    void Text::StoreSetting(T (TextFontSettings::*get)(), void (TextFontSettings::*set)(T), T value)
    {
        if (SetterValuesEqual((m_FontSettings->*get)(), value))
            return;
        (m_FontSettings->*set)(value);
        CallMarkVerticesDirty(this);
        CallMarkLayoutDirty(this);
    }

    void Text::set_richText(bool value) { StoreSetting(&TextFontSettings::get_richText, &TextFontSettings::set_richText, value); }
    void Text::set_bestFit(bool value) { StoreSetting(&TextFontSettings::get_bestFit, &TextFontSettings::set_bestFit, value); }
    void Text::set_minSize(int32_t value) { StoreSetting(&TextFontSettings::get_minSize, &TextFontSettings::set_minSize, value); }
    void Text::set_maxSize(int32_t value) { StoreSetting(&TextFontSettings::get_maxSize, &TextFontSettings::set_maxSize, value); }
    void Text::set_alignment(TextAnchor value) { StoreSetting(&TextFontSettings::get_alignment, &TextFontSettings::set_alignment, value); }
    void Text::set_fontSize(int32_t value) { StoreSetting(&TextFontSettings::get_fontSize, &TextFontSettings::set_fontSize, value); }
    void Text::set_horizontalOverflow(HorizontalWrapMode value)
    {
        StoreSetting(&TextFontSettings::get_horizontalOverflow, &TextFontSettings::set_horizontalOverflow, value);
    }
    void Text::set_verticalOverflow(VerticalWrapMode value)
    {
        StoreSetting(&TextFontSettings::get_verticalOverflow, &TextFontSettings::set_verticalOverflow, value);
    }
    void Text::set_lineSpacing(float value) { StoreSetting(&TextFontSettings::get_lineSpacing, &TextFontSettings::set_lineSpacing, value); }
    void Text::set_fontStyle(FontStyle value) { StoreSetting(&TextFontSettings::get_fontStyle, &TextFontSettings::set_fontStyle, value); }

    float Text::get_pixelsPerUnit()
    {
        // Without a canvas there is no scale to apply, so layout pixels equal rect units.
        Canvas* canvas = get_canvas();
        if (!Object::OpImplicit(canvas))
            return 1.0f;
        Font* font = get_font();
        if (!Object::OpImplicit(font) || font->get_dynamic())
            return canvas->get_scaleFactor();
        // A bitmap font has one fixed size, so scaling stands in for the asked size: a font made
        // at 16 and asked for 32 gives 0.5, and OnPopulateMesh then doubles the glyph positions.
        const int32_t asked = m_FontSettings->get_fontSize();
        const int32_t own = font->get_fontSize();
        // Guards both the division here and the callers that divide by the result; a size of zero
        // or less falls back to 1.
        if (asked <= 0 || own <= 0)
            return 1.0f;
        return static_cast<float>(own) / static_cast<float>(asked);
    }

    void Text::OnEnable()
    {
        ClippableGraphic::OnEnable();
        // While disabled the text was not tracked and may have missed a texture rebuild, so its
        // cached glyphs cannot be reused.
        get_cachedRenderGenerator()->Invalidate();
        FontTextureTracker::TrackText(this);
    }

    void Text::OnDisable()
    {
        FontTextureTracker::UntrackText(this);
        ClippableGraphic::OnDisable();
    }

    void Text::OnDestroy()
    {
        // Harmless when OnDisable has already done it, since removing an unlisted text changes
        // nothing.
        FontTextureTracker::UntrackText(this);
        // Clearing the pointers after disposal means a later getter call would make a new
        // generator instead of returning a disposed one.
        for (TextGenerator** generator : { &m_RenderGenerator, &m_LayoutGenerator })
            if (*generator != nullptr)
            {
                (*generator)->Dispose();
                *generator = nullptr;
            }
        ClippableGraphic::OnDestroy();
    }

    void Text::ApplyGeometry()
    {
        if (Object::OpImplicit(get_font()))
            Graphic::ApplyGeometry();
    }

    TextLayoutSettings Text::GetGenerationSettings(Vector2 extents)
    {
        // Starts zeroed, so the three size fields below stay 0 for a bitmap or missing font.
        TextLayoutSettings settings{};
        Font* font = get_font();
        settings.font = font;
        settings.color = m_Color;
        // A bitmap font draws at its own size; the generator scales it by the pixels per unit.
        if (Object::OpImplicit(font) && font->get_dynamic())
        {
            settings.fontSize = m_FontSettings->get_fontSize();
            settings.resizeTextMinSize = m_FontSettings->get_minSize();
            settings.resizeTextMaxSize = m_FontSettings->get_maxSize();
        }
        settings.lineSpacing = m_FontSettings->get_lineSpacing();
        settings.richText = m_FontSettings->get_richText();
        // The same factor is divided out again by the callers, which keeps generator output and
        // rect units consistent.
        settings.scaleFactor = get_pixelsPerUnit();
        settings.fontStyle = m_FontSettings->get_fontStyle();
        settings.textAnchor = m_FontSettings->get_alignment();
        settings.resizeTextForBestFit = m_FontSettings->get_bestFit();
        settings.updateBounds = false;
        settings.verticalOverflow = m_FontSettings->get_verticalOverflow();
        settings.horizontalOverflow = m_FontSettings->get_horizontalOverflow();
        settings.generationExtents = extents;
        // Glyph positions come out relative to the rect's pivot, the same origin GetRect uses, so
        // they need scaling but no shift to fit the rect.
        settings.pivot = get_rectTransform()->GetPivot();
        settings.generateOutOfBounds = false;
        return settings;
    }

    // Fractions of the rect, x from 0 at the left to 1 at the right and y from 0 at the bottom to
    // 1 at the top. An unknown anchor gives the lower left corner.
    Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
    {
        switch (anchor)
        {
            case TextAnchor::UpperLeft: return Vector2::Make(0.0f, 1.0f);
            case TextAnchor::UpperCenter: return Vector2::Make(0.5f, 1.0f);
            case TextAnchor::UpperRight: return Vector2::Make(1.0f, 1.0f);
            case TextAnchor::MiddleLeft: return Vector2::Make(0.0f, 0.5f);
            case TextAnchor::MiddleCenter: return Vector2::Make(0.5f, 0.5f);
            case TextAnchor::MiddleRight: return Vector2::Make(1.0f, 0.5f);
            case TextAnchor::LowerLeft: return Vector2::Make(0.0f, 0.0f);
            case TextAnchor::LowerCenter: return Vector2::Make(0.5f, 0.0f);
            case TextAnchor::LowerRight: return Vector2::Make(1.0f, 0.0f);
            default: return Vector2::Make(0.0f, 0.0f);
        }
    }

    TarmicString* Text::CallText(Text* text)
    {
        // Looked up once and kept; the call then dispatches on the text's own class, so an
        // override of get_text decides what is drawn.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_text", 0);
        return CallUIVirtual<TarmicString*>(text, s_Method);
    }

    void Text::OnPopulateMesh(VertexHelper* builder)
    {
        if (!Object::OpImplicit(get_font()))
            return;
        // Must be raised before Populate, the step that can trigger the font's rebuild event, and
        // lowered after the vertices have been read.
        m_SuppressFontRebuildCallback = true;
        const Rect r = get_rectTransform()->GetRect();
        TextGenerator* generator = get_cachedRenderGenerator();
        // The generator skips the layout when string and settings match its last run, unless it
        // was invalidated in between.
        generator->Populate(CallText(this), GetGenerationSettings(r.get_size()));

        // The corner the text hangs from lands on a whole pixel, and every glyph moves with it.
        const Vector2 pivot = GetTextAnchorPivot(m_FontSettings->get_alignment());
        // Only the right column uses the right edge and only the bottom row the bottom edge;
        // centred anchors use the left or top edge. UpperCenter, pivot (0.5, 1), therefore snaps
        // the upper left corner.
        const Vector2 reference = Vector2::Make(pivot.x == 1.0f ? r.get_xMax() : r.get_xMin(), pivot.y == 0.0f ? r.get_yMin() : r.get_yMax());
        // If snapping takes 10.3 to 10, the offset is -0.3 on that axis.
        const Vector2 offset = SnapPointToPixels(reference) - reference;

        System::Collections::Generic::List<UIVertex>* vertices = generator->get_verts();
        const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
        // The generator ends every text with an empty quad.
        const int32_t used = vertices->get_Count() - 4;
        builder->Clear();
        // Compares squared length, which avoids a square root and treats rounding noise as no
        // move.
        const bool moved = offset.x * offset.x + offset.y * offset.y >= kSnapEpsilon;
        UIVertex* quad = m_TempQuad->Data();
        // Vertices come four to a glyph, so vertex 5 is corner 1 of the second quad. With an empty
        // vertex list the bound is -4 and nothing is added.
        for (int32_t i = 0; i < used; ++i)
        {
            const int32_t corner = i & 3;
            quad[corner] = vertices->get_Item(i);
            quad[corner].position.x *= unitsPerPixel;
            quad[corner].position.y *= unitsPerPixel;
            quad[corner].position.z *= unitsPerPixel;
            // Added after the scaling because the offset is already in rect units.
            if (moved)
            {
                quad[corner].position.x += offset.x;
                quad[corner].position.y += offset.y;
            }
            if (corner == 3)
                builder->AddQuad(m_TempQuad);
        }
        m_SuppressFontRebuildCallback = false;
    }

    float Text::get_preferredWidth()
    {
        // Zero extents put no width limit into the query. The division turns layout pixels into
        // rect units: 200 pixels at a scale of 2 answer 100.
        const TextLayoutSettings settings = GetGenerationSettings(Vector2::Make(0.0f, 0.0f));
        return get_cachedLayoutGenerator()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
    }

    float Text::get_preferredHeight()
    {
        // Wrapped text grows taller as it gets narrower, so the current rect width goes in and the
        // result holds for that width; the height is left at zero.
        const TextLayoutSettings settings = GetGenerationSettings(Vector2::Make(get_rectTransform()->GetRect().get_width(), 0.0f));
        return get_cachedLayoutGenerator()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
    }

    // ---- the tracker ------------------------------------------------------------------------

    FontTextureTracker::TextMap* FontTextureTracker::Tracked()
    {
        if (s_Tracked == nullptr)
            s_Tracked = TextMap::New();
        return s_Tracked;
    }

    // Repeated calls with the same state do nothing, so the handler is added at most once and
    // callers need not check first.
    void FontTextureTracker::Subscribe(bool on)
    {
        if (on == s_Subscribed)
            return;
        // Kept for reuse so that removal passes the same handler that was added. The method is
        // found by name, so renaming RebuildForFont means changing this string and its table entry
        // too.
        if (s_Handler == nullptr)
            s_Handler = FontTextureRebuiltEvent::FromMethod(nullptr, UIMethod(Class(), "RebuildForFont", 1));
        if (on)
            Font::add_textureRebuilt(s_Handler);
        else
            Font::remove_textureRebuilt(s_Handler);
        s_Subscribed = on;
    }

    void FontTextureTracker::TrackText(Text* text)
    {
        if (text == nullptr)
            return;
        Font* font = text->get_font();
        if (!Object::OpImplicit(font))
            return;
        TextMap* tracked = Tracked();
        TextList* list = nullptr;
        if (!tracked->TryGetValue(font, list))
        {
            // Tested before the new list goes in, so just the first font to be listed starts the
            // subscription.
            if (tracked->get_Count() == 0)
                Subscribe(true);
            list = TextList::New();
            tracked->Add(font, list);
        }
        // A text is listed once per font, so enabling it after set_font has already tracked it
        // does not make it rebuild twice.
        if (!list->Contains(text))
            list->Add(text);
    }

    // Leaves the subscription alone; UntrackText ends it after its removals. The map must already
    // exist, which UntrackText checks.
    void FontTextureTracker::RemoveFrom(Font* key, Text* text)
    {
        TextList* list = nullptr;
        if (!s_Tracked->TryGetValue(key, list))
            return;
        list->Remove(text);
        if (list->get_Count() == 0)
            s_Tracked->Remove(key);
    }

    void FontTextureTracker::UntrackText(Text* text)
    {
        if (text == nullptr || s_Tracked == nullptr)
            return;
        // The font is read from the text now, which is why a text has to be untracked before its
        // font is replaced.
        Font* font = text->get_font();
        if (Object::OpImplicit(font))
            RemoveFrom(font, text);
        else
        {
            // The font went away under the text: look everywhere, and let the entries of destroyed
            // fonts go with their texts, so neither is kept alive by the list.
            std::vector<Font*> keys;
            // Keys are copied first because the loop below removes entries, which must not happen
            // while the map is being walked.
            s_Tracked->ForEach([&](Font* key, TextList*) { keys.push_back(key); });
            for (Font* key : keys)
            {
                // Dropping a destroyed font's entry also drops the other texts listed there; no
                // rebuild can reach them through that font any more.
                if (!Object::OpImplicit(key))
                    s_Tracked->Remove(key);
                else
                    RemoveFrom(key, text);
            }
        }
        // With no font left, the event is let go; the next tracked text subscribes again.
        if (s_Tracked->get_Count() == 0)
            Subscribe(false);
    }

    void FontTextureTracker::RebuildForFont(Font* font)
    {
        if (s_Tracked == nullptr)
            return;
        TextList* list = nullptr;
        // The event fires for any font, including ones no listed text uses.
        if (!s_Tracked->TryGetValue(font, list))
            return;
        // A text may untrack itself while it is told (a destroyed one does).
        std::vector<Text*> texts;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            texts.push_back(list->get_Item(i));
        for (Text* text : texts)
            text->FontTextureChanged();
    }

    int32_t FontTextureTracker::TrackedFontCount() { return s_Tracked != nullptr ? s_Tracked->get_Count() : 0; }

    int32_t FontTextureTracker::TrackedTextCount(Font* font)
    {
        // A null or destroyed font, or one without listed texts, counts as 0.
        TextList* list = nullptr;
        if (s_Tracked == nullptr || !Object::OpImplicit(font) || !s_Tracked->TryGetValue(font, list))
            return 0;
        return list->get_Count();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::TextFontSettings)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Text)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::FontTextureTracker)
