// The style's script side over its native record: wrappers made once per state and offsets index,
// the margin copy, the width dependence, the rounded line height, standalone states and offsets, the
// settings' defaults and the null-content draw.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ScriptAPI/IMGUIBindings.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "tests/Scripts/Engine/IMGUI/InternalCallOverride.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIStyleState;
    using OrvixEngine::ImagePosition;
    using OrvixEngine::RectOffset;
    namespace Binding = OrvixEngine::Binding;
    namespace Calls = OrvixEngine::InternalCalls;

    ::GUIStyle& Record(GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }

    using IMGUITestSupport::SlotOverride;

    // Shared by the whole file and never reset by CountingStatePtr, so a test has to set it to 0
    // before counting.
    int s_StatePtrCalls = 0;
    // Counts the call and passes it on to the real binding, so the wrapper made meanwhile still
    // gets a valid pointer into the record.
    void* CountingStatePtr(GUIStyle* self, int32_t index)
    {
        ++s_StatePtrCalls;
        return IMGUIBindings::StyleGetStyleStatePtr(self, index);
    }

    float s_LineHeight = 0.0f;
    // Stands in for the native line height. It is a plain function and cannot capture, so the test
    // passes the answer through s_LineHeight.
    float FixedLineHeight(void*) { return s_LineHeight; }

    TEST(ScriptGUIStyle, EachStateAndOffsetsWrapperIsMadeOnceAndPointsIntoTheRecord)
    {
        GUIStyle* style = GUIStyle::New();
        ::GUIStyle& record = Record(style);
        s_StatePtrCalls = 0;
        {
            // The counting function takes the slot's place within this block; the getters below it
            // are not counted.
            SlotOverride<Calls::GUIStyle_GetStyleStatePtr> counting(&CountingStatePtr);
            GUIStyleState* normal = style->get_normal();
            EXPECT_EQ(style->get_normal(), normal);
            EXPECT_EQ(s_StatePtrCalls, 1) << "the native pointer is asked for once";
            // The wrapper holds the address of the state inside the style's own record, not of a
            // copy, so writes through it change the style directly.
            EXPECT_EQ(normal->m_Ptr, &record.m_States[0]);
            EXPECT_EQ(normal->m_SourceStyle, style);
        }
        // The states sit in the record by index: 0 is normal, 1 is hover and 2 is active.
        EXPECT_EQ(style->get_hover()->m_Ptr, &record.m_States[1]);
        EXPECT_EQ(style->get_active()->m_Ptr, &record.m_States[2]);
        EXPECT_EQ(style->get_margin()->m_Ptr, &record.m_Margin);
        EXPECT_EQ(style->get_padding()->m_Ptr, &record.m_Padding);
        EXPECT_EQ(style->get_padding(), style->get_padding());

        // A wrapper of the style never frees the style's record.
        RectOffset* padding = style->get_padding();
        padding->set_left(5);
        // The padding is part of the style's record and not an allocation of its own, so
        // finalizing the wrapper must leave the memory and its 5 in place.
        padding->Finalize();
        EXPECT_EQ(record.m_Padding.m_Left, 5);
        style->get_normal()->Finalize();
        // The setter is used after Finalize on purpose: the wrapper has kept its pointer and still
        // reaches the record.
        style->get_normal()->set_textColor(OrvixEngine::Color::Make(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(record.m_States[0].m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        // The style does own its record. From here on the reference named record must not be read.
        style->Finalize();
        EXPECT_EQ(style->m_Ptr, nullptr);
    }

    TEST(ScriptGUIStyle, AnAssignedMarginIsACopyAndTheWrapperStays)
    {
        GUIStyle* source = GUIStyle::New();
        GUIStyle* target = GUIStyle::New();
        // Taken before the assignment, so the test can tell whether set_margin replaces the
        // wrapper or writes through to the same record.
        RectOffset* wrapper = target->get_margin();
        source->get_margin()->set_left(4);
        source->get_margin()->set_bottom(9);
        // Copies the four numbers into the target's record. Sharing the pointer instead would tie
        // the two styles together, and the change to 40 below would show up in the target.
        target->set_margin(source->get_margin());
        EXPECT_EQ(target->get_margin(), wrapper);
        EXPECT_EQ(wrapper->get_left(), 4);
        EXPECT_EQ(wrapper->get_bottom(), 9);
        source->get_margin()->set_left(40);
        EXPECT_EQ(wrapper->get_left(), 4) << "the source's later change stays there";

        // The arguments are left, right, top and bottom, so horizontal is 1 + 2 = 3 and vertical
        // is 3 + 4 = 7.
        RectOffset* standalone = RectOffset::New(1, 2, 3, 4);
        target->set_margin(standalone);
        EXPECT_EQ(wrapper->get_horizontal(), 3);
        EXPECT_EQ(wrapper->get_vertical(), 7);
        // Remove shrinks the rectangle by the offsets: the left edge moves from 0 to 1, and the
        // height is 10 - 7 = 3.
        const OrvixEngine::Rect inner = standalone->Remove(OrvixEngine::Rect::Make(0.0f, 0.0f, 10.0f, 10.0f));
        EXPECT_FLOAT_EQ(inner.m_XMin, 1.0f);
        EXPECT_FLOAT_EQ(inner.m_Height, 3.0f);
        EXPECT_EQ(Tarmic::StringToUTF8(standalone->Describe()), "offsets left 1, right 2, top 3, bottom 4");
        // Made by New and without a style behind it, this object owns its record, so Finalize
        // clears m_Ptr here, unlike for the padding wrapper above.
        standalone->Finalize();
        EXPECT_EQ(standalone->m_Ptr, nullptr) << "a standalone record is freed";
    }

    TEST(ScriptGUIStyle, OnlyAWrappingStyleWithoutFixedHeightOrImageOnlyDependsOnWidth)
    {
        struct Case
        {
            float fixedHeight;
            bool wordWrap;
            int32_t imagePosition;
            bool depends;
        };
        // All three conditions are needed: a fixed height of 0, word wrap, and an image position
        // other than image only. The last row differs from the first in the image position alone,
        // and the fifth in the fixed height alone.
        const Case cases[] = {
            { 0.0f, true, kGUIImageLeft, true },
            { 0.0f, true, kGUIImageAbove, true },
            { 0.0f, true, kGUITextOnly, true },
            { 0.0f, false, kGUIImageLeft, false },
            { 10.0f, true, kGUIImageLeft, false },
            { 10.0f, false, kGUIImageLeft, false },
            { 0.0f, true, kGUIImageOnly, false },
        };
        // One style serves all cases, because each case sets all three of the properties that it
        // tests.
        GUIStyle* style = GUIStyle::New();
        for (const Case& item : cases)
        {
            style->set_fixedHeight(item.fixedHeight);
            style->set_wordWrap(item.wordWrap);
            // Written straight into the record, since the cases hold the native constants and not
            // the script's ImagePosition.
            Record(style).m_ImagePosition = item.imagePosition;
            EXPECT_EQ(style->get_heightDependsOnWidth(), item.depends)
                << item.fixedHeight << " " << item.wordWrap << " " << item.imagePosition;
        }
    }

    TEST(ScriptGUIStyle, TheLineHeightRoundsHalvesToTheEvenInteger)
    {
        // A half goes to the even neighbour on both sides of zero: 12.5 gives 12 but 13.5 gives
        // 14, and -2.5 gives -2 but -3.5 gives -4. Rounding halves away from zero, as std::round
        // does, would give 13 for the first. The values beside a half go to the nearest integer.
        const std::pair<float, float> cases[] = {
            { 12.5f, 12.0f }, { 13.5f, 14.0f }, { 12.4f, 12.0f }, { 12.6f, 13.0f }, { -2.5f, -2.0f }, { -3.5f, -4.0f }, { -2.4f, -2.0f },
            { -2.6f, -3.0f }, { 0.5f, 0.0f }, { 16.0f, 16.0f },
        };
        GUIStyle* style = GUIStyle::New();
        // Must outlive the loop, because every get_lineHeight call below takes its native height
        // from this slot.
        SlotOverride<Calls::GUIStyle_Internal_GetLineHeight> fixed(&FixedLineHeight);
        for (const auto& [native, rounded] : cases)
        {
            s_LineHeight = native;
            EXPECT_EQ(style->get_lineHeight(), rounded) << native;
        }
    }

    TEST(ScriptGUIStyle, AStylesPropertiesReachItsRecordAndACopyHasThemAll)
    {
        GUIStyle* style = GUIStyle::New();
        style->set_name(Tarmic::StringNew(u"puck"));
        style->set_alignment(OrvixEngine::TextAnchor::MiddleCenter);
        style->set_fontSize(14);
        style->set_stretchHeight(true);
        style->set_contentOffset(OrvixEngine::Vector2::Make(2.0f, 3.0f));
        style->set_Internal_clipOffset(OrvixEngine::Vector2::Make(5.0f, 6.0f));
        // ObjectNew runs no constructor, so ConstructCopy can build the new object directly from
        // the other style.
        GUIStyle* copy = static_cast<GUIStyle*>(Tarmic::ObjectNew(GUIStyle::Class()));
        copy->ConstructCopy(style);
        EXPECT_EQ(Tarmic::StringToUTF8(copy->get_name()), "puck");
        EXPECT_EQ(Tarmic::StringToUTF8(copy->Describe()), "GUI style 'puck'");
        EXPECT_TRUE(copy->get_stretchHeight());
        EXPECT_EQ(copy->get_contentOffset().y, 3.0f);
        EXPECT_EQ(Record(copy).m_ClipOffset, Vector2f(5.0f, 6.0f));
        // MiddleCenter is stored in the native record as the number 4.
        EXPECT_EQ(Record(copy).m_Alignment, 4);
        EXPECT_EQ(Record(copy).m_FontSize, 14);
        // With shared wrappers, a change to the copy's normal state would be written into the
        // source's record.
        EXPECT_NE(copy->get_normal(), style->get_normal()) << "a copy makes its own wrappers";
        // The empty style is one shared object, so asking twice gives the same pointer.
        EXPECT_EQ(GUIStyle::get_none(), GUIStyle::get_none());
        EXPECT_EQ(copy->get_font(), nullptr);
    }

    TEST(ScriptGUIStyle, AStandaloneStateAndTheSettingsStartWithTheirDefaults)
    {
        // Without a source style the state has a record of its own, which its Finalize has to
        // free.
        GUIStyleState* state = GUIStyleState::New();
        ASSERT_NE(state->m_Ptr, nullptr);
        EXPECT_EQ(state->m_SourceStyle, nullptr);
        EXPECT_EQ(state->get_background(), nullptr);
        state->set_textColor(OrvixEngine::Color::Make(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(static_cast<::GUIStyleState*>(state->m_Ptr)->m_TextColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        state->Finalize();
        EXPECT_EQ(state->m_Ptr, nullptr);

        OrvixEngine::GUISettings* settings = OrvixEngine::GUISettings::New();
        EXPECT_TRUE(settings->get_wordOnDoubleClick());
        EXPECT_TRUE(settings->get_lineOnTripleClick());
        EXPECT_EQ(settings->get_cursorColor().a, 1.0f);
        EXPECT_EQ(settings->get_selectionColor().r, 0.5f);
        EXPECT_EQ(settings->get_selectionColor().b, 1.0f);
        EXPECT_FLOAT_EQ(settings->get_cursorFlashPeriod(), 2.0f) << "a negative period is the platform's";
        // Zero is not negative, so it is returned as it stands and not replaced by the platform's
        // period.
        settings->m_CursorFlashPeriod = 0.0f;
        EXPECT_EQ(settings->get_cursorFlashPeriod(), 0.0f);
    }

    TEST(ScriptGUIStyle, DrawingANullContentIsLoggedAndAStyleWithoutRecordRaises)
    {
        GUIStyle* style = GUIStyle::New();
        LogCapture log;
        // A null content is reported in the log and does not raise, so the test simply carries on
        // after the call.
        style->Draw(OrvixEngine::Rect::Make(0.0f, 0.0f, 1.0f, 1.0f), nullptr, 1, false);
        EXPECT_EQ(log.Count("null content"), 1);

        GUIStyle* gone = GUIStyle::New();
        // Finalize leaves the style with a null m_Ptr, while the script object itself can still be
        // called.
        gone->Finalize();
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { gone->get_lineHeight(); });
        // This must be an ASSERT: without a raised exception there would be no message to read on
        // the next line.
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(raised)), "GetRef");
    }
}
