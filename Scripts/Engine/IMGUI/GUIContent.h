// What a GUI control shows: a text, an image and a tooltip. The engine reads the three fields in
// this order when it draws or measures the content natively.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine
{
    struct GUIContent : TarmicObject
    {
        TARMIC_CLASS(GUIContent, TarmicObject, "OrvixEngine", "GUIContent")
        TARMIC_FIELD(TarmicString*, m_Text, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Texture*, m_Image, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_Tooltip, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIContent*, s_Text, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIContent*, s_Image, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIContent*, s_TextImage, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIContent*, s_None, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructText)
        TARMIC_CONSTRUCTOR(ConstructCopy)
        TARMIC_METHOD(get_text)
        TARMIC_METHOD(set_text)
        TARMIC_METHOD(get_image)
        TARMIC_METHOD(set_image)
        TARMIC_METHOD(get_tooltip)
        TARMIC_METHOD(set_tooltip)
        TARMIC_METHOD(get_none)
        TARMIC_METHOD(TempText)
        TARMIC_METHOD(ClearTempContents)

        static GUIContent* New();
        static GUIContent* New(TarmicString* text);
        static GUIContent* New(GUIContent* source);
        // Makes the three scratch contents and the empty one; a second run keeps them.
        static void StaticConstruct();
        // Empty text and tooltip, no image.
        void Construct();
        // The text, an empty tooltip, no image.
        void ConstructText(TarmicString* text);
        // Text, image and tooltip of the other content.
        void ConstructCopy(GUIContent* source);
        TarmicString* get_text() { return m_Text; }
        void set_text(TarmicString* text) { m_Text = text; }
        Texture* get_image() { return m_Image; }
        void set_image(Texture* image) { m_Image = image; }
        TarmicString* get_tooltip() { return m_Tooltip; }
        void set_tooltip(TarmicString* tooltip) { m_Tooltip = tooltip; }

        // The shared empty content: no text, image or tooltip.
        static GUIContent* get_none()
        {
            if (s_None == nullptr)
                StaticConstruct();
            return s_None;
        }
        // The text-only scratch content holding the text: valid until the next call.
        static GUIContent* TempText(TarmicString* text);
        // Empties the scratch contents at the end of a GUI pass, so they keep nothing alive.
        static void ClearTempContents();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUIContent)
