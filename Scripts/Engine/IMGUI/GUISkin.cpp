// The skin's slots, custom styles and name table, the error style and the current skin.
#include "Scripts/Engine/IMGUI/GUISkin.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/Event.h"

namespace OrvixEngine
{
    namespace
    {
        // Table keys ignore case.
        TarmicString* Key(TarmicString* name)
        {
            // A null name shares the key of the empty name, so the table is never asked for a null
            // key. "Button" and "BUTTON" both become "button".
            return System::StringToLowerInvariant(name != nullptr ? name : Tarmic::StringNew(u""));
        }
    }

    void GUISkin::Construct()
    {
        m_Settings = GUISettings::New();
        ScriptableObject::Construct();
        m_CustomStyles = Tarmic::Array<GUIStyle*>::New(1);
    }

    void GUISkin::set_font(Font* font)
    {
        m_Font = font;
        // Another skin's font must not replace the global default; it takes effect when Activate
        // makes that skin current.
        if (current == this)
            GUIStyle::SetDefaultFont(font);
        Refresh();
    }

    // The array itself is kept, not a copy. Replacing an entry in it later does not reach the name
    // table until Refresh runs again.
    void GUISkin::set_customStyles(Tarmic::Array<GUIStyle*>* styles)
    {
        m_CustomStyles = styles;
        Refresh();
    }

    // Made on first use and held in a static field, so a change to the returned style shows
    // wherever any skin falls back to it.
    GUIStyle* GUISkin::get_error()
    {
        if (ms_Error == nullptr)
            ms_Error = GUIStyle::New();
        return ms_Error;
    }

    // Missing custom styles are only logged; the table is still built from the slots.
    void GUISkin::Refresh()
    {
        if (m_CustomStyles == nullptr)
            Debug::Log(Tarmic::StringNew(u"The GUI skin has no custom styles: only its built-in styles are looked up"));
        BuildStyleTable();
    }

    // Fills the table in an order that matters: slots first, then custom styles, which replace an
    // entry with the same key. A custom style named "Button" is thus what StyleNamed finds for
    // "button", while get_button still returns the slot's own style.
    void GUISkin::BuildStyleTable()
    {
// An empty slot gets a new style, so setting a slot to null resets it rather than leaving it null.
#define ORVIX_GUISKIN_FILL_SLOT(Property, Field, Name) \
        if (Field == nullptr) \
            Field = GUIStyle::New();
        ORVIX_GUISKIN_SLOTS(ORVIX_GUISKIN_FILL_SLOT)
#undef ORVIX_GUISKIN_FILL_SLOT

        StyleTable* table = StyleTable::New();
// The slot's name is also written into the style, so one style put in two slots ends up with the
// name of the later slot.
#define ORVIX_GUISKIN_ENTER_SLOT(Property, Field, Name) \
        { \
            TarmicString* slotName = Tarmic::StringNew(Name); \
            table->set_Item(Key(slotName), Field); \
            Field->set_name(slotName); \
        }
        ORVIX_GUISKIN_SLOTS(ORVIX_GUISKIN_ENTER_SLOT)
#undef ORVIX_GUISKIN_ENTER_SLOT
        if (m_CustomStyles != nullptr)
        {
            // Null entries are skipped, and of two custom styles with the same key the later one
            // wins.
            for (uint32_t i = 0; i < m_CustomStyles->m_Length; ++i)
            {
                GUIStyle* style = (*m_CustomStyles)[i];
                if (style != nullptr)
                    table->set_Item(Key(style->get_name()), style);
            }
        }
        // Assigned once filled, so an exception on the way leaves the previous table in use.
        m_Styles = table;

        // Set again on each build, which undoes a script's changes to these two properties.
        GUIStyle* error = get_error();
        error->set_stretchHeight(true);
        error->get_normal()->set_textColor(Color::Make(1.0f, 0.0f, 0.0f, 1.0f));
    }

    GUIStyle* GUISkin::TryStyleNamed(TarmicString* name)
    {
        // A destroyed skin compares equal to null although this object still exists, so it is
        // caught before its table is used.
        if (CompareBaseObjects(this, nullptr))
        {
            Debug::LogError(Tarmic::StringNew(u"A style was looked up in a GUI skin that was destroyed"), nullptr);
            return nullptr;
        }
        if (m_Styles == nullptr)
            BuildStyleTable();
        GUIStyle* style = nullptr;
        m_Styles->TryGetValue(Key(name), style);
        return style;
    }

    System::Collections::IEnumerator* GUISkin::AllStyles()
    {
        if (m_Styles == nullptr)
            BuildStyleTable();
        // The styles are copied out, so a table rebuilt during the enumeration does not disturb
        // it.
        Tarmic::Array<GUIStyle*>* styles = Tarmic::Array<GUIStyle*>::New(uint32_t(m_Styles->get_Count()));
        uint32_t next = 0;
        m_Styles->ForEach([&](TarmicString*, GUIStyle* style) { (*styles)[next++] = style; });
        GUISkinStyleEnumerator* enumerator = static_cast<GUISkinStyleEnumerator*>(Tarmic::ObjectNew(GUISkinStyleEnumerator::Class()));
        enumerator->m_Styles = styles;
        enumerator->m_Index = -1;
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(enumerator));
    }

    // The index stops at the length, so further calls past the end keep returning false. With 3
    // styles it goes from -1 through 0, 1 and 2, then rests at 3.
    bool GUISkinStyleEnumerator::MoveNext()
    {
        if (m_Index < int32_t(m_Styles->m_Length))
            ++m_Index;
        return m_Index < int32_t(m_Styles->m_Length);
    }

    TarmicObject* GUISkinStyleEnumerator::get_Current()
    {
        if (m_Index < 0 || m_Index >= int32_t(m_Styles->m_Length))
            Tarmic::RaiseInvalidOperation("The skin's style enumeration is not on a style");
        return (*m_Styles)[uint32_t(m_Index)];
    }

    // Falls back to the error style, so callers get a usable style for an unknown name. For a
    // destroyed skin both the error from TryStyleNamed and this warning are logged.
    GUIStyle* GUISkin::StyleNamed(TarmicString* name)
    {
        if (GUIStyle* style = TryStyleNamed(name))
            return style;
        Event* event = Event::get_current();
        const std::string eventType = event != nullptr ? std::to_string(static_cast<int32_t>(event->get_type())) : "none";
        // A destroyed skin has no name to read.
        const std::string skinName = CompareBaseObjects(this, nullptr) ? std::string("(destroyed)") : Tarmic::StringToUTF8(GetName());
        const std::string warning = "No GUI style is named '" + Tarmic::StringToUTF8(name) + "' in the skin '" + skinName +
            "' (event type " + eventType + ")";
        Debug::LogWarning(Tarmic::StringNewUTF8(warning.c_str()), nullptr);
        return get_error();
    }

    // The current skin and default font are set before the callbacks run, so these already see the
    // new state. They are called even when this skin was current before.
    void GUISkin::Activate()
    {
        current = this;
        GUIStyle::SetDefaultFont(m_Font);
        if (m_SkinChanged != nullptr)
            m_SkinChanged->Invoke();
    }

    // The callback list is static: a callback hears of any skin's activation, not just one skin's.
    void GUISkin::AddSkinChanged(GUISkinChangedCallback* callback)
    {
        m_SkinChanged = GUISkinChangedCallback::Combine(m_SkinChanged, callback);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUIWindowFunction)
TARMIC_DEFINE_TABLE(OrvixEngine::GUISkinChangedCallback)
TARMIC_DEFINE_TABLE(OrvixEngine::GUISkinStyleEnumerator)
TARMIC_DEFINE_TABLE(OrvixEngine::GUISkin)
