// The slider entry, and scrollbars: a slider between two step buttons that repeat while held.
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUISliderDriver.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Mathf.h"

namespace OrvixEngine
{
    namespace
    {
        // A bar's part styles are the skin's styles named after the bar style with these suffixes;
        // the default skin names its parts so ("scrollbar-h-thumb", "scrollbar-v-up", ...).
        constexpr const char16_t* kScrollbarThumbSuffix = u"-thumb";
        // Left and up belong to the first button, at the end of the first range value; right and
        // down belong to the second.
        constexpr const char16_t* kScrollbarLeftSuffix = u"-left";
        constexpr const char16_t* kScrollbarRightSuffix = u"-right";
        constexpr const char16_t* kScrollbarUpSuffix = u"-up";
        constexpr const char16_t* kScrollbarDownSuffix = u"-down";

        // Looks a part up by joined name: a bar style named "scrollbar-h" with the suffix "-left"
        // gives "scrollbar-h-left". Renaming a bar style in a skin therefore means renaming its
        // parts as well.
        GUIStyle* ScrollbarPartStyle(GUISkin* skin, GUIStyle* bar, const char16_t* suffix)
        {
            return skin->StyleNamed(System::StringConcat(bar->get_name(), Tarmic::StringNew(suffix)));
        }

        // Finds the thumb and button styles for a caller that names only the bar's style. Both
        // null tests come before the lookups, which read the style's name and the skin.
        float ScrollbarWithSkinParts(Rect position, float value, float size, float first, float second, GUIStyle* style, bool horiz)
        {
            GUIUtility::RequireGUIPass();
            if (style == nullptr)
                Tarmic::RaiseNullReference("A scrollbar was given no style");
            GUISkin* skin = GUI::CurrentSkin();
            if (skin == nullptr)
                Tarmic::RaiseNullReference("The GUI has no skin to take a scrollbar's part styles from");
            GUIStyle* thumb = ScrollbarPartStyle(skin, style, kScrollbarThumbSuffix);
            GUIStyle* firstButton = ScrollbarPartStyle(skin, style, horiz ? kScrollbarLeftSuffix : kScrollbarUpSuffix);
            GUIStyle* secondButton = ScrollbarPartStyle(skin, style, horiz ? kScrollbarRightSuffix : kScrollbarDownSuffix);
            return GUI::DoScrollbar(position, value, size, first, second, style, thumb, firstButton, secondButton, horiz);
        }

        GUIStyle* RequireScrollbarPart(GUIStyle* style)
        {
            if (style == nullptr)
                Tarmic::RaiseNullReference("A scrollbar was given no style for one of its parts");
            return style;
        }
    }

    // The time set here is only a starting value: a paging press and the first press of a step
    // button both set a new one before they wait on it.
    void GUI::StaticConstructScrolling()
    {
        scrollViewStates = ScrollViewStack::New();
        nextRepeatTime = System::DateTime::get_Now();
        trackClickSide = 0;
    }

    void GUI::ForgetOpenScrollViews()
    {
        // The stack exists only after StaticConstructScrolling has run, and this may be called
        // earlier.
        if (scrollViewStates != nullptr)
            scrollViewStates->Clear();
    }

    // Track paging and step buttons share nextRepeatTime, so both have to read the time from this
    // one clock.
    System::DateTime GUI::RepeatClockNow() { return System::DateTime::get_Now(); }

    void GUI::InternalRepaintEditorWindow() { CallInternal<InternalCalls::GUI_InternalRepaintEditorWindow>(); }

    float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb, bool horiz, int32_t id)
    {
        GUIUtility::RequireGUIPass();
        // The driver lives for this one call. What must last from press to release is kept in the
        // control's state object and in the GUI's static members.
        GUISliderDriver driver{};
        driver.Construct(position, value, size, start, end, slider, thumb, horiz, id);
        return driver.Process();
    }

    float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* style)
    {
        return ScrollbarWithSkinParts(position, value, size, leftValue, rightValue, style, true);
    }

    // The up button moves towards topValue whichever of the two values is larger, because
    // DoScrollbar derives the step's sign from their order.
    float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style)
    {
        return ScrollbarWithSkinParts(position, value, size, topValue, bottomValue, style, false);
    }

    // Splits the rect into button, track and button, lets the slider work on the value, adds any
    // button step and clamps the sum. In a bar 200 wide with buttons 15 wide, the track starts at
    // 15 and is 170 long.
    float GUI::DoScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb,
        GUIStyle* leftButton, GUIStyle* rightButton, bool horiz)
    {
        GUIUtility::RequireGUIPass();
        StaticConstruct();
        // One ID serves the whole bar: the slider uses it as its control, and both step buttons
        // use it to recognise a press that is still held.
        const int32_t id = GUIUtility::GetControlID(sliderHash, FocusType::Passive, position);
        // Only the buttons are required, since their sizes are read next. A null track or thumb
        // style makes SliderState::Process hand the value back unchanged.
        RequireScrollbarPart(leftButton);
        RequireScrollbarPart(rightButton);
        Rect sliderRect;
        Rect firstRect;
        Rect secondRect;
        if (horiz)
        {
            // A button whose style has a fixed width of 0 takes no room, and the track fills its
            // place.
            const float first = leftButton->get_fixedWidth();
            const float second = rightButton->get_fixedWidth();
            sliderRect = Rect::Make(position.m_XMin + first, position.m_YMin, position.m_Width - first - second, position.m_Height);
            firstRect = Rect::Make(position.m_XMin, position.m_YMin, first, position.m_Height);
            secondRect = Rect::Make(position.get_xMax() - second, position.m_YMin, second, position.m_Height);
        }
        else
        {
            const float first = leftButton->get_fixedHeight();
            const float second = rightButton->get_fixedHeight();
            sliderRect = Rect::Make(position.m_XMin, position.m_YMin + first, position.m_Width, position.m_Height - first - second);
            firstRect = Rect::Make(position.m_XMin, position.m_YMin, position.m_Width, first);
            secondRect = Rect::Make(position.m_XMin, position.get_yMax() - second, position.m_Width, second);
        }
        value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);

        Event* event = Event::get_current();
        // Read after the slider and before the buttons. If the slider used the release, the type
        // is no longer MouseUp here, so a change to Used further down can only come from a step
        // button.
        const bool wasMouseUp = event->get_type() == EventType::MouseUp;
        // Makes the first button step towards leftValue in both directions. In a bar from 100 to 0
        // the direction is -1, so subtracting the step raises the value towards 100.
        const float direction = leftValue < rightValue ? 1.0f : -1.0f;
        if (ScrollerStepButton(id, firstRect, leftButton))
            value -= scrollStepSize * direction;
        if (ScrollerStepButton(id, secondRect, rightButton))
            value += scrollStepSize * direction;
        // The release of a held step button ends its repeats.
        if (wasMouseUp && event->get_type() == EventType::Used)
            repeatScrollerId = 0;
        // The minimum is tested first: a thumb larger than the range leaves the value at the maximum.
        if (leftValue < rightValue)
            return Mathf::Clamp(value, leftValue, rightValue - size);
        // In a reversed bar rightValue is the lower limit: 100 to 0 with size 20 allows 0 to 80.
        // The slider has already clamped, but a button step added afterwards can pass the limits
        // again.
        return Mathf::Clamp(value, rightValue, leftValue - size);
    }

    // Tells whether the value should step now. A held button steps at once, again after the first
    // delay, and then at the shorter or longer pace set by kNextRepeatMilliseconds.
    bool GUI::ScrollerStepButton(int32_t scrollerID, Rect rect, GUIStyle* style)
    {
        if (!RepeatButton(rect, GUIContent::get_none(), style, FocusType::Passive))
            return false;
        StaticConstruct();
        // A different stored ID means that this press is new. DoScrollbar sets the ID to 0 on
        // release, so pressing the same bar again steps at once and does not wait for an old
        // repeat time.
        const bool firstPress = repeatScrollerId != scrollerID;
        repeatScrollerId = scrollerID;
        bool step = false;
        System::DateTime now = RepeatClockNow();
        if (firstPress)
        {
            step = true;
            nextRepeatTime = now.AddSeconds(kFirstRepeatMilliseconds / 1000.0);
        }
        else if (now.get_Ticks() >= nextRepeatTime.get_Ticks())
        {
            step = true;
            // Counted from the current time, so steps that were missed are dropped and not made
            // up.
            nextRepeatTime = now.AddSeconds(kNextRepeatMilliseconds / 1000.0);
        }
        // Keeps repaints coming while the button is held, so the repeat time is tested without any
        // pointer movement.
        if (Event::get_current()->get_type() == EventType::Repaint)
            InternalRepaintEditorWindow();
        return step;
    }
}
