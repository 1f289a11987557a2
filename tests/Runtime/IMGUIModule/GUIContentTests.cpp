// A script GUIContent read into the native temporary content: its text, tooltip and image, null
// strings, and a null content.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Copies the units into a standard string, which can be compared with u"" literals.
    std::u16string Units(const GUIText16& text)
    {
        return std::u16string(text.begin(), text.end());
    }

    // One scripting runtime serves the whole suite. Each FromScript call rewrites the same native
    // temporary content and returns a reference to it, so a result must be checked before the next
    // conversion.
    class GUIContentFromScriptTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed")); }
        static void TearDownTestSuite()
        {
            ReleaseTempGUIContent();
            ScriptingRuntimeShutdown();
        }

        // Sets no field, so a content used as it comes has null strings and no image.
        static OrvixEngine::GUIContent* NewContent()
        {
            ScriptingObjectPtr object = ScriptingObjectNew(OrvixEngine::GUIContent::Class());
            return static_cast<OrvixEngine::GUIContent*>(static_cast<TarmicObject*>(object));
        }
    };

    TEST_F(GUIContentFromScriptTest, TheThreeFieldsReachTheTemporaryContent)
    {
        OrvixEngine::GUIContent* script = NewContent();
        // The bytes C3 A4 are the UTF-8 form of U+00E4, so two bytes must arrive as one 16-bit
        // unit.
        script->m_Text = Tarmic::StringNewUTF8("Pl\xC3\xA4y");
        script->m_Tooltip = Tarmic::StringNewUTF8("Start a run");
        ScriptingObjectPtr image = ScriptingObjectNew(OrvixEngine::Texture2D::Class());
        // The native content keeps an instance ID and no pointer, so the image needs an ID but no
        // native texture behind it.
        SetScriptingInstanceID(image, 4242);
        script->m_Image = static_cast<OrvixEngine::Texture*>(static_cast<TarmicObject*>(image));

        GUIContent& content = GUIContent::FromScript(ToScriptingObject(script));
        // The result is the shared temporary itself, so after the second conversion below this
        // reference reads empty as well.
        EXPECT_EQ(&content, &GetTempGUIContent());
        EXPECT_EQ(Units(content.m_Text), u"Pl\u00E4y");
        EXPECT_EQ(Units(content.m_Tooltip), u"Start a run");
        EXPECT_EQ(content.m_Image, 4242);

        // The next conversion replaces every field: null strings read empty, no image is 0.
        GUIContent& empty = GUIContent::FromScript(ToScriptingObject(NewContent()));
        EXPECT_TRUE(empty.m_Text.empty());
        EXPECT_TRUE(empty.m_Tooltip.empty());
        EXPECT_EQ(empty.m_Image, 0);
    }

    TEST_F(GUIContentFromScriptTest, EachConversionReadsTheTextsAsTheyAreWhateverTheLastOneHeld)
    {
        // In order: each row's content converted right after the row before it.
        struct Step
        {
            const char* text;
            const char* tooltip;
        };
        // The order of the rows matters. Rows that keep the length but change one unit catch a
        // comparison by length alone, and "x" after "xcorfs" catches old units left at the end.
        const Step steps[] = {
            { "score", "" },
            { "score", "" },       // the same again
            { "scorf", "" },       // the same length, the last unit differs
            { "xcorf", "hint" },   // the first unit differs, a tooltip appears
            { "xcorf", "hinT" },   // only the tooltip's last unit differs
            { "xcorfs", "" },      // longer, the tooltip empty again
            { "x", "hint" },       // shorter
        };
        for (const Step& step : steps)
        {
            OrvixEngine::GUIContent* script = NewContent();
            script->m_Text = Tarmic::StringNewUTF8(step.text);
            script->m_Tooltip = Tarmic::StringNewUTF8(step.tooltip);
            const GUIContent& content = GUIContent::FromScript(ToScriptingObject(script));
            // The expected text widens each char to one unit, which holds because the rows are
            // plain ASCII.
            EXPECT_EQ(Units(content.m_Text), Units(GUIText16(step.text, step.text + std::char_traits<char>::length(step.text))))
                << step.text;
            EXPECT_EQ(Units(content.m_Tooltip), Units(GUIText16(step.tooltip, step.tooltip + std::char_traits<char>::length(step.tooltip))))
                << step.text << " / " << step.tooltip;
        }
    }

    TEST_F(GUIContentFromScriptTest, ANullContentIsLoggedOncePerCallAndReadsEmpty)
    {
        OrvixEngine::GUIContent* script = NewContent();
        script->m_Text = Tarmic::StringNewUTF8("Old");
        // Fills the shared content first, so that an empty text below proves the null call cleared
        // it.
        GUIContent::FromScript(ToScriptingObject(script));
        LogCapture log;
        const GUIContent& content = GUIContent::FromScript(nullptr);
        EXPECT_TRUE(content.m_Text.empty());
        EXPECT_EQ(content.m_Image, 0);
        EXPECT_EQ(log.Count("GUIContent is null. Use GUIContent.none."), 1);
        // A second null call logs again: the message is not held back after its first appearance.
        GUIContent::FromScript(nullptr);
        EXPECT_EQ(log.Count("GUIContent is null. Use GUIContent.none."), 2);
    }
}
