// The text generator's script side: the settings cache in front of the engine's layout, the checks
// for fonts that are not dynamic, and the reused result lists.
#include "Scripts/Engine/TextGenerator.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Mathf.h"

namespace OrvixEngine
{
    using System::Collections::Generic::List;

    namespace
    {
        bool SameText(const TarmicString* a, const TarmicString* b)
        {
            if (a == nullptr || b == nullptr)
                return a == b;
            return Tarmic::StringEquals(a, b);
        }

        bool Near(float a, float b) { return Mathf::Approximately(a, b); }
        bool Near(Vector2 a, Vector2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
        bool Near(Color a, Color b) { return Near(a.r, b.r) && Near(a.g, b.g) && Near(a.b, b.b) && Near(a.a, b.a); }

        template<class T>
        List<T>* NewList(int32_t capacity)
        {
            List<T>* list = List<T>::New();
            list->set_Capacity(capacity);
            return list;
        }
    }

    UIVertex UIVertex::get_simpleVert()
    {
        UIVertex vertex{};
        vertex.position = Vector3::Make(0.0f, 0.0f, 0.0f);
        vertex.normal = Vector3::Make(0.0f, 0.0f, -1.0f);
        vertex.color = DefaultColor();
        vertex.uv0 = Vector2::get_zero();
        vertex.uv1 = Vector2::get_zero();
        vertex.tangent = DefaultTangent();
        return vertex;
    }

    bool TextLayoutSettings::Equals(TextLayoutSettings other) const
    {
        return Near(color, other.color) && fontSize == other.fontSize && Near(scaleFactor, other.scaleFactor) &&
            Near(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle && richText == other.richText &&
            textAnchor == other.textAnchor && resizeTextForBestFit == other.resizeTextForBestFit &&
            resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
            updateBounds == other.updateBounds && horizontalOverflow == other.horizontalOverflow &&
            verticalOverflow == other.verticalOverflow && Near(generationExtents, other.generationExtents) && Near(pivot, other.pivot) &&
            Object::CompareBaseObjects(font, other.font);
    }

    TextGenerator* TextGenerator::New(int32_t initialCapacity)
    {
        TextGenerator* generator = static_cast<TextGenerator*>(Tarmic::ObjectNew(Class()));
        generator->Construct(initialCapacity);
        return generator;
    }

    void TextGenerator::Construct(int32_t initialCapacity)
    {
        m_Verts = NewList<UIVertex>((initialCapacity + 1) * 4);
        m_Characters = NewList<UICharInfo>(initialCapacity + 1);
        m_Lines = NewList<UILineInfo>(20);
        CallInternal<InternalCalls::TextGenerator_Init>(this);
    }

    void TextGenerator::Dispose()
    {
        // Released now: nothing is left for the finalizer, and without one the collector takes the
        // generator at its next pass instead of keeping it for the main thread's finalizers.
        Tarmic::SuppressFinalize(this);
        CallInternal<InternalCalls::TextGenerator_Dispose_cpp>(this);
    }

    void TextGenerator::Finalize()
    {
        FinalizeNativeOwner([this] { Dispose(); }, [] {});
    }

    bool TextGenerator::Populate(TarmicString* text, TextLayoutSettings settings)
    {
        if (m_HasGenerated && SameText(text, m_LastString) && m_LastSettings.Equals(settings))
            return m_LastValid;
        return PopulateNow(text, settings);
    }

    bool TextGenerator::PopulateNow(TarmicString* text, TextLayoutSettings settings)
    {
        m_LastString = text;
        m_HasGenerated = true;
        m_CachedVerts = false;
        m_CachedCharacters = false;
        m_CachedLines = false;
        m_LastSettings = settings;
        TextLayoutSettings v = ValidateSettings(settings);
        m_LastValid = CallInternal<InternalCalls::TextGenerator_Populate_Internal_cpp>(this, text, v.font, v.color, v.fontSize, v.scaleFactor,
            v.lineSpacing, v.fontStyle, v.richText, v.resizeTextForBestFit, v.resizeTextMinSize, v.resizeTextMaxSize,
            static_cast<int32_t>(v.verticalOverflow), static_cast<int32_t>(v.horizontalOverflow), v.updateBounds, v.textAnchor,
            v.generationExtents.x, v.generationExtents.y, v.pivot.x, v.pivot.y, v.generateOutOfBounds);
        return m_LastValid;
    }

    TextLayoutSettings TextGenerator::ValidateSettings(TextLayoutSettings settings)
    {
        if (Object::OpImplicit(settings.font) && settings.font->get_dynamic())
            return settings;
        if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
        {
            Debug::LogWarning(Tarmic::StringNewUTF8("Font size and style overrides are only supported for dynamic fonts; the text is laid "
                                                    "out at the font's own size and style."),
                nullptr);
            settings.fontSize = 0;
            settings.fontStyle = FontStyle::Normal;
        }
        if (settings.resizeTextForBestFit)
        {
            Debug::LogWarning(Tarmic::StringNewUTF8("Best fit is only supported for dynamic fonts; the text is laid out without it."), nullptr);
            settings.resizeTextForBestFit = false;
        }
        return settings;
    }

    float TextGenerator::GetPreferredWidth(TarmicString* text, TextLayoutSettings settings)
    {
        settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        settings.verticalOverflow = VerticalWrapMode::Overflow;
        settings.updateBounds = true;
        Populate(text, settings);
        return get_rectExtents().m_Width;
    }

    float TextGenerator::GetPreferredHeight(TarmicString* text, TextLayoutSettings settings)
    {
        settings.verticalOverflow = VerticalWrapMode::Overflow;
        settings.updateBounds = true;
        Populate(text, settings);
        return get_rectExtents().m_Height;
    }

    Rect TextGenerator::get_rectExtents()
    {
        Rect value{};
        CallInternal<InternalCalls::TextGenerator_INTERNAL_get_rectExtents>(this, value);
        return value;
    }

    int32_t TextGenerator::get_vertexCount() { return CallInternal<InternalCalls::TextGenerator_get_vertexCount>(this); }
    int32_t TextGenerator::get_characterCount() { return CallInternal<InternalCalls::TextGenerator_get_characterCount>(this); }
    int32_t TextGenerator::get_lineCount() { return CallInternal<InternalCalls::TextGenerator_get_lineCount>(this); }

    int32_t TextGenerator::get_characterCountVisible()
    {
        if (m_LastString == nullptr || m_LastString->m_Length == 0)
            return 0;
        const int32_t fromVertices = (get_vertexCount() - 4) / 4;
        const int32_t length = static_cast<int32_t>(m_LastString->m_Length);
        return Mathf::Min(length, Mathf::Max(0, fromVertices));
    }

    int32_t TextGenerator::get_fontSizeUsedForBestFit()
    {
        return CallInternal<InternalCalls::TextGenerator_get_fontSizeUsedForBestFit>(this);
    }

    List<UIVertex>* TextGenerator::get_verts()
    {
        if (!m_CachedVerts)
        {
            GetVertices(m_Verts);
            m_CachedVerts = true;
        }
        return m_Verts;
    }

    List<UICharInfo>* TextGenerator::get_characters()
    {
        if (!m_CachedCharacters)
        {
            GetCharacters(m_Characters);
            m_CachedCharacters = true;
        }
        return m_Characters;
    }

    List<UILineInfo>* TextGenerator::get_lines()
    {
        if (!m_CachedLines)
        {
            GetLines(m_Lines);
            m_CachedLines = true;
        }
        return m_Lines;
    }

    void TextGenerator::GetVertices(List<UIVertex>* vertices) { CallInternal<InternalCalls::TextGenerator_GetVerticesInternal>(this, vertices); }

    void TextGenerator::GetCharacters(List<UICharInfo>* characters)
    {
        CallInternal<InternalCalls::TextGenerator_GetCharactersInternal>(this, characters);
    }

    void TextGenerator::GetLines(List<UILineInfo>* lines) { CallInternal<InternalCalls::TextGenerator_GetLinesInternal>(this, lines); }
    Tarmic::Array<UIVertex>* TextGenerator::GetVerticesArray() { return CallInternal<InternalCalls::TextGenerator_GetVerticesArray>(this); }

    Tarmic::Array<UICharInfo>* TextGenerator::GetCharactersArray()
    {
        return CallInternal<InternalCalls::TextGenerator_GetCharactersArray>(this);
    }

    Tarmic::Array<UILineInfo>* TextGenerator::GetLinesArray() { return CallInternal<InternalCalls::TextGenerator_GetLinesArray>(this); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UIVertex)
TARMIC_DEFINE_TABLE(OrvixEngine::UICharInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::UILineInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::TextLayoutSettings)
TARMIC_DEFINE_TABLE(OrvixEngine::TextGenerator)
