// The GUI class's shared state and simple controls, and the contents they show.
#include "Scripts/Engine/IMGUI/GUI.h"

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        // The one shared empty string: the scratch contents are reset every pass.
        TarmicString* Empty() { return Tarmic::StringEmpty(); }

        // Equal names give equal hints. Each call creates a new string, so StaticConstruct hashes
        // the names once and keeps the results.
        int32_t Hint(const char16_t* name) { return System::StringGetHashCode(Tarmic::StringNew(name)); }

        // Allocation only: each New overload must follow it with one of the Construct methods,
        // which fill in text, image and tooltip.
        GUIContent* NewContent()
        {
            return static_cast<GUIContent*>(Tarmic::ObjectNew(GUIContent::Class()));
        }

        // Checked here because callers go on to read the style's m_Ptr or call Draw on it.
        GUIStyle* RequireStyle(GUIStyle* style)
        {
            if (style == nullptr)
                Tarmic::RaiseNullReference("A GUI control was given no style");
            return style;
        }

        GUISkin* RequireSkin()
        {
            // CurrentSkin has already tried the default skin, so a null here means that there was
            // no default either.
            GUISkin* skin = GUI::CurrentSkin();
            if (skin == nullptr)
                Tarmic::RaiseNullReference("The GUI has no skin to take a control's style from");
            return skin;
        }
    }

    GUIContent* GUIContent::New()
    {
        GUIContent* content = NewContent();
        content->Construct();
        return content;
    }

    GUIContent* GUIContent::New(TarmicString* text)
    {
        GUIContent* content = NewContent();
        content->ConstructText(text);
        return content;
    }

    GUIContent* GUIContent::New(GUIContent* source)
    {
        GUIContent* content = NewContent();
        content->ConstructCopy(source);
        return content;
    }

    // s_None doubles as the marker that setup is done. It must stay the last one assigned: if an
    // allocation before it raises, the next call starts over instead of leaving a scratch content
    // null.
    void GUIContent::StaticConstruct()
    {
        if (s_None != nullptr)
            return;
        s_Text = New();
        s_Image = New();
        s_TextImage = New();
        s_None = New(Empty());
    }

    void GUIContent::Construct()
    {
        m_Text = Empty();
        m_Image = nullptr;
        m_Tooltip = Empty();
    }

    void GUIContent::ConstructText(TarmicString* text)
    {
        // A null text is stored as null, unlike Construct, which starts from the empty string.
        m_Text = text;
        m_Image = nullptr;
        m_Tooltip = Empty();
    }

    void GUIContent::ConstructCopy(GUIContent* source)
    {
        if (source == nullptr)
            Tarmic::RaiseNullReference();
        // The copy is shallow: both contents refer to the same strings and the same image
        // afterwards.
        m_Text = source->m_Text;
        m_Image = source->m_Image;
        m_Tooltip = source->m_Tooltip;
    }

    // The returned object is shared, so the next TempText call overwrites it: after TempText("A")
    // and then TempText("B"), both results read "B". Use it at once and never store it.
    GUIContent* GUIContent::TempText(TarmicString* text)
    {
        StaticConstruct();
        s_Text->m_Text = text;
        s_Text->m_Tooltip = Empty();
        return s_Text;
    }

    // Text and image become null, so these long-lived statics stop referring to whatever was last
    // shown through them.
    void GUIContent::ClearTempContents()
    {
        StaticConstruct();
        s_Text->m_Text = nullptr;
        s_Text->m_Tooltip = Empty();
        s_Image->m_Image = nullptr;
        s_Image->m_Tooltip = Empty();
        s_TextImage->m_Text = nullptr;
        s_TextImage->m_Image = nullptr;
    }

    void GUI::StaticConstruct()
    {
        if (s_Initialised)
            return;
        // Set before the rest, so that a nested call during setup returns at once instead of
        // recursing.
        s_Initialised = true;
        scrollStepSize = 10.0f;
        repeatScrollerId = 0;
        touchTextFieldId = -1;
        boxHash = Hint(u"orvix-gui-box");
        repeatButtonHash = Hint(u"orvix-gui-repeat-button");
        sliderHash = Hint(u"orvix-gui-slider");
        beginGroupHash = Hint(u"orvix-gui-group");
        scrollviewHash = Hint(u"orvix-gui-scroll-view");
        // No skin is chosen here; the first CurrentSkin call finds the null and applies the
        // default.
        s_Skin = nullptr;
        StaticConstructScrolling();
    }

    GUISkin* GUI::get_skin()
    {
        GUIUtility::RequireGUIPass();
        return s_Skin;
    }

    void GUI::set_skin(GUISkin* skin)
    {
        GUIUtility::RequireGUIPass();
        ApplySkin(skin);
    }

    // Makes no GUI pass check, unlike set_skin, so CurrentSkin can call it from anywhere.
    void GUI::ApplySkin(GUISkin* skin)
    {
        StaticConstruct();
        // A destroyed skin can still have a non-null pointer, which is why the engine's own
        // comparison with null follows the plain one.
        if (skin == nullptr || Object::CompareBaseObjects(skin, nullptr))
            skin = GUIUtility::GetDefaultSkin();
        s_Skin = skin;
        if (skin != nullptr)
            skin->Activate();
    }

    GUISkin* GUI::CurrentSkin()
    {
        StaticConstruct();
        // Tested on every call, because a skin that was applied earlier may have been destroyed
        // since.
        if (s_Skin == nullptr || Object::CompareBaseObjects(s_Skin, nullptr))
            ApplySkin(nullptr);
        return s_Skin;
    }

    void GUI::set_color(Color color) { CallInternal<InternalCalls::GUI_INTERNAL_set_color>(color); }
    void GUI::set_contentColor(Color color) { CallInternal<InternalCalls::GUI_INTERNAL_set_contentColor>(color); }
    void GUI::set_enabled(bool enabled) { CallInternal<InternalCalls::GUI_set_enabled>(enabled); }
    void GUI::set_changed(bool changed) { CallInternal<InternalCalls::GUI_set_changed>(changed); }
    bool GUI::get_usePageScrollbars() { return CallInternal<InternalCalls::GUI_get_usePageScrollbars>(); }

    void GUI::Label(Rect position, TarmicString* text)
    {
        // Checked before the arguments below are built, so that a call outside a GUI pass is
        // caught before it overwrites the shared scratch text or applies a skin.
        GUIUtility::RequireGUIPass();
        Label(position, GUIContent::TempText(text), RequireSkin()->get_label());
    }

    void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        LabelInPass(position, content, style);
    }

    void GUI::LabelInPass(Rect position, GUIContent* content, GUIStyle* style)
    {
        CallInternal<InternalCalls::GUI_INTERNAL_CALL_DoLabel>(position, content, RequireStyle(style)->m_Ptr);
    }

    void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        StaticConstruct();
        // Keep this outside the repaint test: an ID taken on some events only would shift the IDs
        // of the controls after it from one event to the next.
        const int32_t id = GUIUtility::GetControlID(boxHash, FocusType::Passive);
        // A null style therefore raises on repaint only and goes unnoticed on other events.
        if (Event::get_current()->get_type() == EventType::Repaint)
            RequireStyle(style)->Draw(position, content, id);
    }

    bool GUI::Button(Rect position, TarmicString* text)
    {
        GUIUtility::RequireGUIPass();
        return Button(position, GUIContent::TempText(text), RequireSkin()->get_button());
    }

    bool GUI::Button(Rect position, GUIContent* content)
    {
        GUIUtility::RequireGUIPass();
        return Button(position, content, RequireSkin()->get_button());
    }

    bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        return ButtonInPass(position, content, style);
    }

    bool GUI::ButtonInPass(Rect position, GUIContent* content, GUIStyle* style)
    {
        return CallInternal<InternalCalls::GUI_INTERNAL_CALL_DoButton>(position, content, RequireStyle(style)->m_Ptr);
    }

    // The hot control carries the press from one event to the next. A press inside returns false
    // but claims it, each repaint then returns true while the pointer is inside, and a release
    // inside returns true once more. One click can thus report true several times.
    bool GUI::RepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus)
    {
        GUIUtility::RequireGUIPass();
        StaticConstruct();
        const int32_t id = GUIUtility::GetControlID(repeatButtonHash, focus, position);
        Event* event = Event::get_current();
        switch (event->GetTypeForControl(id))
        {
            case EventType::MouseDown:
                if (position.Contains(event->get_mousePosition()))
                {
                    GUIUtility::set_hotControl(id);
                    event->Use();
                }
                return false;
            case EventType::MouseUp:
                // A release that belongs to another control is left unused for that control.
                if (GUIUtility::get_hotControl() != id)
                    return false;
                // Given up before the position is tested, so a release outside ends the hold too
                // and merely returns false.
                GUIUtility::set_hotControl(0);
                event->Use();
                return position.Contains(event->get_mousePosition());
            case EventType::Repaint:
                RequireStyle(style)->Draw(position, content, id, false);
                return GUIUtility::get_hotControl() == id && position.Contains(event->get_mousePosition());
            default:
                return false;
        }
    }

    void GUI::BeginGroup(Rect position, GUIContent* content, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        StaticConstruct();
        const int32_t id = GUIUtility::GetControlID(beginGroupHash, FocusType::Passive);
        // Compares identity, not contents: an empty content that is a different object from the
        // shared none still takes this branch. With both shared objects the group draws nothing
        // and leaves the mouse flag alone.
        if (content != GUIContent::get_none() || style != GUIStyle::get_none())
        {
            Event* event = Event::get_current();
            if (event->get_type() == EventType::Repaint)
                RequireStyle(style)->Draw(position, content, id);
            else if (position.Contains(event->get_mousePosition()))
                GUIUtility::set_mouseUsed(true);
        }
        // Pushed last, because the background and the pointer test above use the surrounding
        // coordinates.
        GUIClip::Push(position, Vector2::Make(0.0f, 0.0f), Vector2::Make(0.0f, 0.0f), false);
    }

    // Removes the innermost clip whoever pushed it, so every BeginGroup needs exactly one EndClip,
    // with nested groups closed first.
    void GUI::EndClip()
    {
        GUIUtility::RequireGUIPass();
        GUIClip::Pop();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUI)
