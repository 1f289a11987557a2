// The skin's name table over its slots and custom styles, the error style, the destroyed skin and
// what making a skin current does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::GUISkin;
    using OrvixEngine::GUIStyle;

    // Skins made by NewSkin wait here until TearDown destroys them; a test that called NewSkin
    // outside the ScriptGUISkin fixture would leave its skin behind.
    std::vector<GUISkin*> s_Skins;

    GUISkin* NewSkin()
    {
        // Made as a script's new would make it (the engine says it prefers CreateInstance); the
        // native object exists all the same.
        LogCapture quiet;
        // ObjectNew yields an object whose constructor has not run yet, so Construct has to follow
        // before m_CachedPtr means anything.
        GUISkin* skin = static_cast<GUISkin*>(Tarmic::ObjectNew(GUISkin::Class()));
        skin->Construct();
        EXPECT_NE(skin->m_CachedPtr, nullptr);
        s_Skins.push_back(skin);
        return skin;
    }

    // The native skins hold their script objects: they go when the test ends.
    class ScriptGUISkin : public testing::Test
    {
    protected:
        void TearDown() override
        {
            // This runs after the test body, so a body that changed a skin's m_CachedPtr must have
            // put it back by then.
            for (GUISkin* skin : s_Skins)
                OrvixEngine::Object::DestroyImmediate(skin);
            s_Skins.clear();
        }
    };

    GUIStyle* NamedStyle(const char16_t* name)
    {
        GUIStyle* style = GUIStyle::New();
        style->set_name(Tarmic::StringNew(name));
        return style;
    }

    // A null in the list stays a null element of the array, which lets a test leave a gap between
    // two styles.
    Tarmic::Array<GUIStyle*>* Styles(std::vector<GUIStyle*> styles)
    {
        Tarmic::Array<GUIStyle*>* array = Tarmic::Array<GUIStyle*>::New(uint32_t(styles.size()));
        for (size_t i = 0; i < styles.size(); ++i)
            (*array)[uint32_t(i)] = styles[i];
        return array;
    }

    // TryStyleNamed answers null for a name it does not find, where StyleNamed answers the error
    // style and warns.
    GUIStyle* Find(GUISkin* skin, const char16_t* name) { return skin->TryStyleNamed(Tarmic::StringNew(name)); }

    TEST_F(ScriptGUISkin, SlotsAndCustomStylesAreFoundInAnyCaseAndTheLaterNameWins)
    {
        GUISkin* skin = NewSkin();
        ASSERT_NE(skin->get_settings(), nullptr);
        ASSERT_NE(skin->get_customStyles(), nullptr);
        EXPECT_EQ(skin->get_customStyles()->m_Length, 1u);

        GUIStyle* button = Find(skin, u"BUTTON");
        ASSERT_NE(button, nullptr) << "an empty slot is filled when the table is built";
        EXPECT_EQ(button, skin->get_button());
        EXPECT_EQ(Find(skin, u"Scroll-View"), skin->get_scrollView());
        EXPECT_EQ(Tarmic::StringToUTF8(skin->get_box()->get_name()), "box");

        GUIStyle* slotButton = skin->get_button();
        GUIStyle* shadow = NamedStyle(u"Button");
        GUIStyle* first = NamedStyle(u"puck");
        GUIStyle* second = NamedStyle(u"PUCK");
        // Building the table has to pass over the null entry. With case ignored, "puck" and "PUCK"
        // are one key, so the entry later in the array, second, answers for "Puck".
        skin->set_customStyles(Styles({ shadow, nullptr, first, second }));
        EXPECT_EQ(Find(skin, u"button"), shadow) << "a custom style shadows the slot";
        EXPECT_EQ(skin->get_button(), slotButton) << "the slot itself stays";
        EXPECT_EQ(Find(skin, u"Puck"), second);
        EXPECT_EQ(Find(skin, u"stick"), nullptr);

        // A new label slot style takes the slot's name.
        GUIStyle* label = NamedStyle(u"anything");
        // The lookups above have already built the table, so finding this style under "LABEL" also
        // shows that assigning a slot renews the table.
        skin->set_label(label);
        EXPECT_EQ(Tarmic::StringToUTF8(label->get_name()), "label");
        EXPECT_EQ(Find(skin, u"LABEL"), label);
    }

    TEST_F(ScriptGUISkin, AnUnknownNameAnswersTheOneRedErrorStyleWithAWarning)
    {
        GUISkin* skin = NewSkin();
        LogCapture log;
        GUIStyle* error = skin->StyleNamed(Tarmic::StringNew(u"no-such-style"));
        EXPECT_EQ(error, GUISkin::get_error());
        EXPECT_EQ(skin->StyleNamed(Tarmic::StringNew(u"another")), error);
        EXPECT_EQ(log.Count("No GUI style is named 'no-such-style'"), 1);
        // The shorter text matches both warnings: each failed lookup logs its own, although both
        // answer the same style object.
        EXPECT_EQ(log.Count("No GUI style is named"), 2);
        EXPECT_TRUE(error->get_stretchHeight());
        // The colour is read from the native record behind the script style, where m_States[0] is
        // the normal state.
        const ::GUIStyle& record = *static_cast<::GUIStyle*>(error->m_Ptr);
        EXPECT_EQ(record.m_States[0].m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    }

    TEST_F(ScriptGUISkin, ASkinWithoutCustomStylesOrNativeObjectStillAnswers)
    {
        GUISkin* skin = NewSkin();
        {
            LogCapture log;
            // The warning is counted before any lookup, so it comes from the assignment itself.
            // The slots do not depend on the custom styles and are still found.
            skin->set_customStyles(nullptr);
            EXPECT_EQ(log.Count("has no custom styles"), 1);
            EXPECT_EQ(Find(skin, u"window"), skin->get_window());
        }

        // A destroyed skin finds nothing; the named lookup falls back to the error style.
        void* native = skin->m_CachedPtr;
        // Clearing the pointer makes the script object look destroyed while its native object
        // lives on.
        skin->m_CachedPtr = nullptr;
        LogCapture log;
        EXPECT_EQ(Find(skin, u"window"), nullptr);
        // Counted before StyleNamed runs, because that call's warning names the skin '(destroyed)'
        // and would match this text too.
        EXPECT_EQ(log.Count("destroyed"), 1);
        EXPECT_EQ(skin->StyleNamed(Tarmic::StringNew(u"window")), GUISkin::get_error());
        EXPECT_EQ(log.Count("in the skin '(destroyed)'"), 1);
        // TearDown still has to destroy this skin, and needs the pointer to reach the native
        // object.
        skin->m_CachedPtr = native;
    }

    TEST_F(ScriptGUISkin, MakingASkinCurrentSetsTheDefaultFontAndCallsTheCallbacksInOrder)
    {
        std::vector<int> calls;
        GUISkin::AddSkinChanged(OrvixEngine::GUISkinChangedCallback::FromLambda([&calls] { calls.push_back(1); }));
        GUISkin::AddSkinChanged(OrvixEngine::GUISkinChangedCallback::FromLambda([&calls] { calls.push_back(2); }));
        // Any value but 0 would do: it makes the clearing by Activate visible.
        SetDefaultGUIFont(77);
        GUISkin* skin = NewSkin();
        skin->Activate();
        EXPECT_EQ(GUISkin::current, skin);
        EXPECT_EQ(GetDefaultGUIFont(), 0) << "a skin without font clears the default font";
        EXPECT_EQ(calls, (std::vector<int>{ 1, 2 }));
        // The callbacks hold a reference to the local calls, so they must be gone before the test
        // returns. The current skin is cleared as well, since TearDown is about to destroy it.
        GUISkin::m_SkinChanged = nullptr;
        GUISkin::current = nullptr;
    }
}
