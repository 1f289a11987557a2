// The GUI fixture's body.
#include "tests/Scripts/Engine/IMGUI/Fixtures/IMGUIFixtures.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"

namespace Fixtures
{
    using namespace OrvixEngine;

    void IMGUIControls::OnGUI()
    {
        using L = IMGUIControlsLayout;
        GUISkin* skin = GUI::get_skin();
        GUI::Label(Rect::Make(20, 20, 180, 24), Tarmic::StringNew(u"A label"));
        GUI::Box(Rect::Make(20, 56, 180, 60), GUIContent::TempText(Tarmic::StringNew(u"A box")), skin->get_box());
        GUI::Button(Rect::Make(20, 128, 180, 32), Tarmic::StringNew(u"A button"));
        GUI::RepeatButton(Rect::Make(20, 172, 180, 32), GUIContent::TempText(Tarmic::StringNew(u"Repeat")), skin->get_button(), FocusType::Passive);
        GUI::BeginGroup(Rect::Make(L::kGroupX, L::kGroupY, L::kGroupWidth, L::kGroupHeight), GUIContent::get_none(), GUIStyle::get_none());
        GUI::Label(Rect::Make(0, 0, 360, 30), Tarmic::StringNew(u"This label runs past its group"));
        GUI::EndClip();
        GUILayout::BeginLayoutArea(Rect::Make(L::kAreaX, L::kAreaY, L::kAreaWidth, L::kAreaHeight));
        GUILayout::Label(Tarmic::StringNew(u"First line"), nullptr);
        // Word-wrapped by the label style: measured at the width the column gives it.
        GUILayout::Label(Tarmic::StringNew(u"The second label wraps onto a second line"), nullptr);
        GUILayout::Button(Tarmic::StringNew(u"In the area"), nullptr);
        GUILayout::EndLayoutArea();
    }

    TARMIC_REGISTER_CLASS(kIMGUIImageName, IMGUIControls)
}
