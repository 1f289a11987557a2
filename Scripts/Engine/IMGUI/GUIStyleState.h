// What one visual state of a GUI style looks like (background and text colour), the four integer
// offsets of a style's border, margin, padding and overflow, and the text-editing look of a skin. The
// first two wrap a native record: their own, or one inside a native style, which they then never free.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine
{
    // How a control takes keyboard focus when it asks for its control ID.
    enum class FocusType : int32_t
    {
        Keyboard = 1,
        Passive = 2,
    };
    TARMIC_ENUM(FocusType, "OrvixEngine", "FocusType", { "Keyboard", 1 }, { "Passive", 2 })

    struct GUIStyleState : TarmicObject
    {
        TARMIC_CLASS(GUIStyleState, TarmicObject, "OrvixEngine", "GUIStyleState", Tarmic::kTypeSealed)
        // The native pointer is the first field: the engine reads it there.
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyle*, m_SourceStyle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Texture2D*, m_Background, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructInStyle)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(get_background)
        TARMIC_METHOD(set_background)
        TARMIC_METHOD(set_textColor)

        static GUIStyleState* New();
        // A standalone state with its own record.
        void Construct();
        // The state at the pointer inside the style's record; its background is read at once.
        void ConstructInStyle(GUIStyle* sourceStyle, void* source);
        // Only a standalone state frees its record.
        void Finalize();
        Texture2D* get_background() { return m_Background; }
        void set_background(Texture2D* texture);
        void set_textColor(Color color);
    };

    struct RectOffset : TarmicObject
    {
        TARMIC_CLASS(RectOffset, TarmicObject, "OrvixEngine", "RectOffset", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyle*, m_SourceStyle, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructValues)
        TARMIC_CONSTRUCTOR(ConstructInStyle)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(get_left)
        TARMIC_METHOD(set_left)
        TARMIC_METHOD(get_right)
        TARMIC_METHOD(set_right)
        TARMIC_METHOD(get_top)
        TARMIC_METHOD(set_top)
        TARMIC_METHOD(get_bottom)
        TARMIC_METHOD(set_bottom)
        TARMIC_METHOD(get_horizontal)
        TARMIC_METHOD(get_vertical)
        TARMIC_METHOD(Remove)
        TARMIC_METHOD(Describe)

        static RectOffset* New();
        static RectOffset* New(int32_t left, int32_t right, int32_t top, int32_t bottom);
        void Construct();
        void ConstructValues(int32_t left, int32_t right, int32_t top, int32_t bottom);
        void ConstructInStyle(GUIStyle* sourceStyle, void* source);
        // Only a standalone record is freed.
        void Finalize();
        int32_t get_left();
        void set_left(int32_t value);
        int32_t get_right();
        void set_right(int32_t value);
        int32_t get_top();
        void set_top(int32_t value);
        int32_t get_bottom();
        void set_bottom(int32_t value);
        int32_t get_horizontal();
        int32_t get_vertical();
        // The rect with the offsets taken off its sides.
        Rect Remove(Rect rect);
        TarmicString* Describe();
    };

    // A skin's text-editing look.
    struct GUISettings : TarmicObject
    {
        TARMIC_CLASS(GUISettings, TarmicObject, "OrvixEngine", "GUISettings", Tarmic::kTypeSealed, Tarmic::kTypeSerializable)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_WordOnDoubleClick, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_LineOnTripleClick, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Color, m_CursorColor, Tarmic::kFieldPrivate)
        // Seconds; negative for the platform's period.
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_CursorFlashPeriod, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Color, m_SelectionColor, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_wordOnDoubleClick)
        TARMIC_METHOD(get_lineOnTripleClick)
        TARMIC_METHOD(get_cursorColor)
        TARMIC_METHOD(get_cursorFlashPeriod)
        TARMIC_METHOD(get_selectionColor)

        static GUISettings* New();
        void Construct();
        bool get_wordOnDoubleClick() { return m_WordOnDoubleClick; }
        bool get_lineOnTripleClick() { return m_LineOnTripleClick; }
        Color get_cursorColor() { return m_CursorColor; }
        // The stored period when it is 0 or more, else the platform's.
        float get_cursorFlashPeriod();
        Color get_selectionColor() { return m_SelectionColor; }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUIStyleState)
TARMIC_EXTERN_TABLE(OrvixEngine::RectOffset)
TARMIC_EXTERN_TABLE(OrvixEngine::GUISettings)
