// The look of the immediate-mode GUI: a skin's font, twenty built-in styles, custom styles and
// text-editing settings, looked up by name in any letter case; and the type of a window's function.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializationAttributes.h"

namespace OrvixEngine
{
    // Draws the contents of the window with the given ID; the type is nested in GUI.
    struct GUIWindowFunction : Tarmic::TypedDelegate<GUIWindowFunction, void, int32_t>
    {
        TARMIC_CLASS(GUIWindowFunction, System::MulticastDelegate, "OrvixEngine", "GUI/WindowFunction", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // Called when a skin becomes the current one.
    struct GUISkinChangedCallback : Tarmic::TypedDelegate<GUISkinChangedCallback, void>
    {
        TARMIC_CLASS(GUISkinChangedCallback, System::MulticastDelegate, "OrvixEngine", "GUISkin/SkinChangedDelegate", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

#define ORVIX_GUISKIN_SLOTS(SLOT) \
    SLOT(box, m_box, u"box") \
    SLOT(button, m_button, u"button") \
    SLOT(toggle, m_toggle, u"toggle") \
    SLOT(label, m_label, u"label") \
    SLOT(textField, m_textField, u"text-field") \
    SLOT(textArea, m_textArea, u"text-area") \
    SLOT(window, m_window, u"window") \
    SLOT(horizontalSlider, m_horizontalSlider, u"slider-h") \
    SLOT(horizontalSliderThumb, m_horizontalSliderThumb, u"slider-h-thumb") \
    SLOT(verticalSlider, m_verticalSlider, u"slider-v") \
    SLOT(verticalSliderThumb, m_verticalSliderThumb, u"slider-v-thumb") \
    SLOT(horizontalScrollbar, m_horizontalScrollbar, u"scrollbar-h") \
    SLOT(horizontalScrollbarThumb, m_horizontalScrollbarThumb, u"scrollbar-h-thumb") \
    SLOT(horizontalScrollbarLeftButton, m_horizontalScrollbarLeftButton, u"scrollbar-h-left") \
    SLOT(horizontalScrollbarRightButton, m_horizontalScrollbarRightButton, u"scrollbar-h-right") \
    SLOT(verticalScrollbar, m_verticalScrollbar, u"scrollbar-v") \
    SLOT(verticalScrollbarThumb, m_verticalScrollbarThumb, u"scrollbar-v-thumb") \
    SLOT(verticalScrollbarUpButton, m_verticalScrollbarUpButton, u"scrollbar-v-up") \
    SLOT(verticalScrollbarDownButton, m_verticalScrollbarDownButton, u"scrollbar-v-down") \
    SLOT(scrollView, m_ScrollView, u"scroll-view")

    // The styles of a skin's table, in table order.
    struct GUISkinStyleEnumerator : TarmicObject
    {
        TARMIC_CLASS(GUISkinStyleEnumerator, TarmicObject, "OrvixEngine", "GUISkin/StyleEnumerator", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(Tarmic::Array<GUIStyle*>*, m_Styles, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Index, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        bool MoveNext();
        // The invalid-operation exception before the first style and after the last.
        TarmicObject* get_Current();
        void Reset() { m_Index = -1; }
    };

    // The style table holds its names lower-cased: lookups ignore case.
    struct GUISkin : ScriptableObject
    {
        using StyleTable = System::Collections::Generic::Dictionary<TarmicString*, GUIStyle*>;

        TARMIC_CLASS(GUISkin, ScriptableObject, "OrvixEngine", "GUISkin", Tarmic::kTypeSealed)
        // A skin asset stores its font, slots, custom styles and settings; the name table is rebuilt.
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Font*, m_Font, Tarmic::kFieldPrivate)
#define ORVIX_GUISKIN_SLOT_FIELD(Property, Field, Name) TARMIC_ATTRIBUTE(SerializeField) TARMIC_FIELD(GUIStyle*, Field, Tarmic::kFieldPrivate)
        ORVIX_GUISKIN_SLOTS(ORVIX_GUISKIN_SLOT_FIELD)
#undef ORVIX_GUISKIN_SLOT_FIELD
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Tarmic::Array<GUIStyle*>*, m_CustomStyles, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(GUISettings*, m_Settings, Tarmic::kFieldPrivate)
        TARMIC_FIELD(StyleTable*, m_Styles, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIStyle*, ms_Error, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUISkinChangedCallback*, m_SkinChanged, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUISkin*, current, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(get_font)
        TARMIC_METHOD(set_font)
#define ORVIX_GUISKIN_SLOT_METHODS(Property, Field, Name) TARMIC_METHOD(get_##Property) TARMIC_METHOD(set_##Property)
        ORVIX_GUISKIN_SLOTS(ORVIX_GUISKIN_SLOT_METHODS)
#undef ORVIX_GUISKIN_SLOT_METHODS
        TARMIC_METHOD(get_customStyles)
        TARMIC_METHOD(set_customStyles)
        TARMIC_METHOD(get_settings)
        TARMIC_METHOD(get_error)
        TARMIC_METHOD(Refresh)
        TARMIC_METHOD(StyleNamed)
        TARMIC_METHOD(TryStyleNamed)
        TARMIC_METHOD(AllStyles)
        TARMIC_METHOD(Activate)

        // Settings of their own and one empty custom style; the engine makes the native object.
        void Construct();
        void OnEnable() { Refresh(); }
        Font* get_font() { return m_Font; }
        // The current skin's font becomes every style's default font.
        void set_font(Font* font);
#define ORVIX_GUISKIN_SLOT_ACCESSORS(Property, Field, Name) \
        GUIStyle* get_##Property() { return Field; } \
        void set_##Property(GUIStyle* style) \
        { \
            Field = style; \
            Refresh(); \
        }
        ORVIX_GUISKIN_SLOTS(ORVIX_GUISKIN_SLOT_ACCESSORS)
#undef ORVIX_GUISKIN_SLOT_ACCESSORS
        Tarmic::Array<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
        void set_customStyles(Tarmic::Array<GUIStyle*>* styles);
        GUISettings* get_settings() { return m_Settings; }
        // The shared style of names no skin has: stretching in height, red text once a table is built.
        static GUIStyle* get_error();
        // Rebuilds the style table; a skin without custom styles says so.
        void Refresh();
        // The style of that name in any case, else the error style with a warning.
        GUIStyle* StyleNamed(TarmicString* name);
        // Null for a name the skin has not, and for a destroyed skin (logged).
        GUIStyle* TryStyleNamed(TarmicString* name);
        // One style per distinct name of the table, built first when there is none.
        System::Collections::IEnumerator* AllStyles();
        void Activate();
        static void AddSkinChanged(GUISkinChangedCallback* callback);

    private:
        void BuildStyleTable();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUIWindowFunction)
TARMIC_EXTERN_TABLE(OrvixEngine::GUISkinChangedCallback)
TARMIC_EXTERN_TABLE(OrvixEngine::GUISkinStyleEnumerator)
TARMIC_EXTERN_TABLE(OrvixEngine::GUISkin)
