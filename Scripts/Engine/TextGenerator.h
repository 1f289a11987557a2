// OrvixEngine.TextGenerator and its records: the settings of a layout (TextLayoutSettings), the
// UI vertex, character and line records it fills, and the script-side cache that skips the engine
// when the same text is laid out again with equal settings.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    enum class TextAnchor : int32_t
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    };
    TARMIC_ENUM(TextAnchor, "OrvixEngine", "TextAnchor", { "UpperLeft", 0 }, { "UpperCenter", 1 }, { "UpperRight", 2 }, { "MiddleLeft", 3 },
        { "MiddleCenter", 4 }, { "MiddleRight", 5 }, { "LowerLeft", 6 }, { "LowerCenter", 7 }, { "LowerRight", 8 })

    enum class HorizontalWrapMode : int32_t
    {
        Wrap = 0,
        Overflow = 1,
    };
    TARMIC_ENUM(HorizontalWrapMode, "OrvixEngine", "HorizontalWrapMode", { "Wrap", 0 }, { "Overflow", 1 })

    enum class VerticalWrapMode : int32_t
    {
        Truncate = 0,
        Overflow = 1,
    };
    TARMIC_ENUM(VerticalWrapMode, "OrvixEngine", "VerticalWrapMode", { "Truncate", 0 }, { "Overflow", 1 })

    // The 60-byte vertex the engine copies byte for byte.
    struct UIVertex
    {
        TARMIC_STRUCT(UIVertex, "OrvixEngine", "UIVertex")
        TARMIC_FIELD(Vector3, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector3, normal, Tarmic::kFieldPublic)
        TARMIC_FIELD(Color32, color, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, uv0, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, uv1, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector4, tangent, Tarmic::kFieldPublic)
        TARMIC_METHOD(get_simpleVert)

        static Color32 DefaultColor() { return Color32{255, 255, 255, 255}; }
        static Vector4 DefaultTangent() { return Vector4::Make(1.0f, 0.0f, 0.0f, -1.0f); }
        // Position 0, normal (0, 0, -1), white, the default tangent, both UVs 0.
        static UIVertex get_simpleVert();
    };

    struct UICharInfo
    {
        TARMIC_STRUCT(UICharInfo, "OrvixEngine", "UICharInfo")
        TARMIC_FIELD(Vector2, cursorPos, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, charWidth, Tarmic::kFieldPublic)
    };

    struct UILineInfo
    {
        TARMIC_STRUCT(UILineInfo, "OrvixEngine", "UILineInfo")
        TARMIC_FIELD(int32_t, startCharIdx, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, height, Tarmic::kFieldPublic)
    };

    // Passed by value. The font is a reference the collector sees, so the record's layout follows
    // the pointer size.
    struct TextLayoutSettings
    {
        TARMIC_STRUCT(TextLayoutSettings, "OrvixEngine", "TextLayoutSettings")
        TARMIC_FIELD(Font*, font, Tarmic::kFieldPublic)
        TARMIC_FIELD(Color, color, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, fontSize, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, lineSpacing, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, richText, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, scaleFactor, Tarmic::kFieldPublic)
        TARMIC_FIELD(FontStyle, fontStyle, Tarmic::kFieldPublic)
        TARMIC_FIELD(TextAnchor, textAnchor, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, resizeTextForBestFit, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, resizeTextMinSize, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, resizeTextMaxSize, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, updateBounds, Tarmic::kFieldPublic)
        TARMIC_FIELD(VerticalWrapMode, verticalOverflow, Tarmic::kFieldPublic)
        TARMIC_FIELD(HorizontalWrapMode, horizontalOverflow, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, generationExtents, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, pivot, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, generateOutOfBounds, Tarmic::kFieldPublic)
        TARMIC_METHOD(Equals)

        // The cache's equality: floats approximately, the rest exactly, fonts by engine-object rules;
        // generateOutOfBounds takes no part.
        bool Equals(TextLayoutSettings other) const;
    };

    struct TextGenerator : TarmicObject
    {
        TARMIC_CLASS(TextGenerator, TarmicObject, "OrvixEngine", "TextGenerator", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_LastString, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TextLayoutSettings, m_LastSettings, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_HasGenerated, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_LastValid, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::Generic::List<UIVertex>*, m_Verts, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::Generic::List<UICharInfo>*, m_Characters, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::Generic::List<UILineInfo>*, m_Lines, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_CachedVerts, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_CachedCharacters, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_CachedLines, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)
        TARMIC_METHOD(Invalidate)
        TARMIC_METHOD(Populate)
        TARMIC_METHOD(PopulateNow)
        TARMIC_METHOD(ValidateSettings)
        TARMIC_METHOD(GetPreferredWidth)
        TARMIC_METHOD(GetPreferredHeight)
        TARMIC_METHOD(get_rectExtents)
        TARMIC_METHOD(get_vertexCount)
        TARMIC_METHOD(get_characterCount)
        TARMIC_METHOD(get_characterCountVisible)
        TARMIC_METHOD(get_lineCount)
        TARMIC_METHOD(get_fontSizeUsedForBestFit)
        TARMIC_METHOD(get_verts)
        TARMIC_METHOD(get_characters)
        TARMIC_METHOD(get_lines)
        TARMIC_METHOD(GetVertices)
        TARMIC_METHOD(GetCharacters)
        TARMIC_METHOD(GetLines)
        TARMIC_METHOD(GetVerticesArray)
        TARMIC_METHOD(GetCharactersArray)
        TARMIC_METHOD(GetLinesArray)

        static constexpr int32_t kDefaultCapacity = 50;

        static TextGenerator* New(int32_t initialCapacity = kDefaultCapacity);
        void Construct(int32_t initialCapacity);
        // Releases the engine generator once; later calls do nothing.
        void Dispose();
        void Finalize();
        void Invalidate() { m_HasGenerated = false; }

        bool Populate(TarmicString* text, TextLayoutSettings settings);
        bool PopulateNow(TarmicString* text, TextLayoutSettings settings);
        // A font that is not dynamic takes neither size, style nor best fit: each override is
        // warned about and dropped.
        TextLayoutSettings ValidateSettings(TextLayoutSettings settings);
        float GetPreferredWidth(TarmicString* text, TextLayoutSettings settings);
        float GetPreferredHeight(TarmicString* text, TextLayoutSettings settings);

        Rect get_rectExtents();
        int32_t get_vertexCount();
        int32_t get_characterCount();
        int32_t get_characterCountVisible();
        int32_t get_lineCount();
        int32_t get_fontSizeUsedForBestFit();

        // The generator's own lists, filled once per population and overwritten after the next.
        System::Collections::Generic::List<UIVertex>* get_verts();
        System::Collections::Generic::List<UICharInfo>* get_characters();
        System::Collections::Generic::List<UILineInfo>* get_lines();
        // A caller's list, filled without caching.
        void GetVertices(System::Collections::Generic::List<UIVertex>* vertices);
        void GetCharacters(System::Collections::Generic::List<UICharInfo>* characters);
        void GetLines(System::Collections::Generic::List<UILineInfo>* lines);
        Tarmic::Array<UIVertex>* GetVerticesArray();
        Tarmic::Array<UICharInfo>* GetCharactersArray();
        Tarmic::Array<UILineInfo>* GetLinesArray();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UIVertex)
TARMIC_EXTERN_TABLE(OrvixEngine::UICharInfo)
TARMIC_EXTERN_TABLE(OrvixEngine::UILineInfo)
TARMIC_EXTERN_TABLE(OrvixEngine::TextLayoutSettings)
TARMIC_EXTERN_TABLE(OrvixEngine::TextGenerator)
