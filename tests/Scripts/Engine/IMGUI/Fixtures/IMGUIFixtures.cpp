// The GUI fixture's body.
#include "tests/Scripts/Engine/IMGUI/Fixtures/IMGUIFixtures.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"

namespace Fixtures
{
    using namespace OrvixEngine;

    // The GUI runs this once for Layout and again for later events, and layout controls are
    // matched to their entries by order. The calls must therefore stay the same, in the same
    // order, every time.
    void IMGUIControls::OnGUI()
    {
        using L = IMGUIControlsLayout;
        GUISkin* skin = GUI::get_skin();
        GUI::Label(Rect::Make(20, 20, 180, 24), Tarmic::StringNew(u"A label"));
        GUI::Box(Rect::Make(20, 56, 180, 60), GUIContent::TempText(Tarmic::StringNew(u"A box")), skin->get_box());
        // The result is dropped: the fixture only shows the button and reacts to no click.
        GUI::Button(Rect::Make(20, 128, 180, 32), Tarmic::StringNew(u"A button"));
        GUI::RepeatButton(Rect::Make(20, 172, 180, 32), GUIContent::TempText(Tarmic::StringNew(u"Repeat")), skin->get_button(), FocusType::Passive);
        // The group is 120 wide and its label 360. Starting at x 240, the label would end at 600,
        // still on the 640 screen, so the cut that shows is the group's and not the screen's.
        GUI::BeginGroup(Rect::Make(L::kGroupX, L::kGroupY, L::kGroupWidth, L::kGroupHeight), GUIContent::get_none(), GUIStyle::get_none());
        GUI::Label(Rect::Make(0, 0, 360, 30), Tarmic::StringNew(u"This label runs past its group"));
        // Closes the clip that BeginGroup opened; without it the layout area below would be placed
        // inside the group.
        GUI::EndClip();
        GUILayout::BeginLayoutArea(Rect::Make(L::kAreaX, L::kAreaY, L::kAreaWidth, L::kAreaHeight));
        GUILayout::Label(Tarmic::StringNew(u"First line"), nullptr);
        // Word-wrapped by the label style: measured at the width the column gives it.
        GUILayout::Label(Tarmic::StringNew(u"The second label wraps onto a second line"), nullptr);
        GUILayout::Button(Tarmic::StringNew(u"In the area"), nullptr);
        // Has to pair with BeginLayoutArea, or later controls would go on landing in the area.
        GUILayout::EndLayoutArea();
    }

    void IMGUIScrollControls::OnGUI()
    {
        using L = IMGUIScrollLayout;
        GUISkin* skin = GUI::get_skin();
        const Rect view = Rect::Make(L::kViewX, L::kViewY, L::kViewWidth, L::kViewHeight);
        // The content is 400 x 400 in a view of 200 x 150, so it overflows both ways.
        GUI::BeginScrollView(view, Vector2::Make(L::kScrollX, L::kScrollY), Rect::Make(0, 0, L::kContentSize, L::kContentSize), false, false,
            skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), skin->get_scrollView());
        // A checkerboard of boxes over the whole content, so the cut at the view's edges shows.
        for (int row = 0; row < 8; ++row)
            for (int column = row % 2; column < 8; column += 2)
                GUI::Box(Rect::Make(float(column) * 50.0f, float(row) * 50.0f, 50.0f, 50.0f), GUIContent::get_none(), skin->get_box());
        GUI::EndScrollView(true);
        const Rect slider = Rect::Make(L::kSliderX, L::kSliderY, L::kSliderWidth, 12.0f);
        // IDs are handed out in call order, so this call has to run at the same place in every
        // event for the slider to keep its ID.
        const int32_t sliderID = GUIUtility::GetControlID(GUI::sliderHash, FocusType::Passive, slider);
        GUI::Slider(slider, L::kSliderValue, 0.0f, 0.0f, 1.0f, skin->get_horizontalSlider(), skin->get_horizontalSliderThumb(), true, sliderID);

        // The player takes a touch field's path, which draws no selection: the field is given the
        // keyboard and its editor the selection, and drawn through the keyboard path.
        skin->get_settings()->m_CursorFlashPeriod = 0.0f;
        const Rect field = Rect::Make(L::kFieldX, L::kFieldY, L::kFieldWidth, L::kFieldHeight);
        const int32_t fieldID = GUIUtility::GetControlID(0, FocusType::Keyboard);
        // Focus is given before the field is handled below, so the field is already the focused
        // one when it is drawn.
        GUIUtility::set_keyboardControl(fieldID);
        auto* type = static_cast<System::Type*>(Tarmic::ClassGetSystemType(TextFieldEditor::Class()));
        // The editor is looked up by type and control ID, which ties it to this field.
        auto* editor = static_cast<TextFieldEditor*>(GUIUtility::GetStateObject(type, fieldID));
        GUIContent* content = GUIContent::TempText(Tarmic::StringNew(u"hello world"));
        // The text goes in before the selection, whose positions count characters of this text.
        editor->content->set_text(content->get_text());
        editor->style = skin->get_textField();
        editor->set_rect(field);
        editor->controlID = fieldID;
        editor->SyncFocus();
        // Set after SyncFocus, so the selection drawn is this one whatever the focus step did. In
        // "hello world" index 6 is the 'w' and 11 the end, which selects "world".
        editor->set_anchor(6);
        editor->set_cursor(11);
        GUI::HandleKeyboardTextField(editor, field, fieldID, content, false, -1, skin->get_textField(), nullptr, 0);
        editor->RefreshScroll();

        // The callback is found by its name and its one parameter, so renaming DrawWindow or
        // changing its parameters means changing this line and the class's method list too.
        GUILayout::Window(1, Rect::Make(L::kWindowX, L::kWindowY, L::kWindowWidth, L::kWindowHeight),
            GUIWindowFunction::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "DrawWindow", 1)), Tarmic::StringNew(u"A window"), nullptr);
    }

    // The window ID goes unused because a single window uses this callback.
    void IMGUIScrollControls::DrawWindow(int32_t)
    {
        GUILayout::Button(Tarmic::StringNew(u"First"), nullptr);
        GUILayout::Button(Tarmic::StringNew(u"Second"), nullptr);
    }

    TARMIC_REGISTER_CLASS(kIMGUIImageName, IMGUIControls)
    TARMIC_REGISTER_CLASS(kIMGUIImageName, IMGUIScrollControls)
}
