// The "IMGUIFixtures.dll" assembly: a behaviour whose OnGUI draws with the default skin as a game
// would, for the player runs of the GUI's golden images.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Fixtures
{
    constexpr const char* kIMGUIImageName = "IMGUIFixtures.dll";

    // Where the controls go on a 640 x 360 screen, top-left origin, in points.
    struct IMGUIControlsLayout
    {
        static constexpr float kGroupX = 240.0f;
        static constexpr float kGroupY = 20.0f;
        static constexpr float kGroupWidth = 120.0f;
        static constexpr float kGroupHeight = 40.0f;
        static constexpr float kAreaX = 240.0f;
        static constexpr float kAreaY = 100.0f;
        static constexpr float kAreaWidth = 200.0f;
        static constexpr float kAreaHeight = 100.0f;
    };

    // A label, a box with text, a button, a repeat button, a group whose label runs past the group's
    // right edge, and a layout area holding two labels (the second word-wrapped) and a button in a column.
    struct IMGUIControls : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(IMGUIControls, OrvixEngine::TarmicBehaviour, "Fixtures", "IMGUIControls")
        TARMIC_METHOD(OnGUI)

        void OnGUI();
    };

    // Where the scroll view and the slider go, in points.
    struct IMGUIScrollLayout
    {
        static constexpr float kViewX = 20.0f;
        static constexpr float kViewY = 20.0f;
        static constexpr float kViewWidth = 200.0f;
        static constexpr float kViewHeight = 150.0f;
        static constexpr float kContentSize = 400.0f;
        static constexpr float kScrollX = 50.0f;
        static constexpr float kScrollY = 20.0f;
        static constexpr float kSliderX = 20.0f;
        static constexpr float kSliderY = 200.0f;
        static constexpr float kSliderWidth = 200.0f;
        static constexpr float kSliderValue = 0.25f;
        static constexpr float kFieldX = 260.0f;
        static constexpr float kFieldY = 20.0f;
        static constexpr float kFieldWidth = 200.0f;
        static constexpr float kFieldHeight = 24.0f;
        static constexpr float kWindowX = 260.0f;
        static constexpr float kWindowY = 70.0f;
        static constexpr float kWindowWidth = 200.0f;
        static constexpr float kWindowHeight = 110.0f;
    };

    // A scroll view of 400 x 400 points of boxes in 200 x 150, scrolled by (50, 20) so both bars show,
    // a horizontal slider at 0.25 of its range, a focused text field "hello world" with "world"
    // selected and the cursor always drawn, and a laid-out window of two buttons, all with the
    // default skin's styles.
    struct IMGUIScrollControls : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(IMGUIScrollControls, OrvixEngine::TarmicBehaviour, "Fixtures", "IMGUIScrollControls")
        TARMIC_METHOD(OnGUI)
        TARMIC_METHOD(DrawWindow)

        void OnGUI();
        void DrawWindow(int32_t id);
    };
}
