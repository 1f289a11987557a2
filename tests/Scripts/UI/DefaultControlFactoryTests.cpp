// The default-control factory: every tree's objects, rects, sprites and colours from a table, the
// names several trees share, the layer taken from the parent down a whole attached tree, and trees
// built without sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/DefaultControlFactory.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/UI/ControlTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using Factory = UI::DefaultControlFactory;
    using OrvixEngine::Vector2;
    using ScriptObject = OrvixEngine::GameObject;
    using Create = ScriptObject* (*)(UI::ControlSprites);

    namespace
    {
        // Turns names into plain strings, so they compare by their characters and not by string
        // object, and can be printed in a failure message.
        std::string FactoryText(TarmicString* text) { return Tarmic::StringToUTF8(text); }

        // The object at a path of child names below the root ("" is the root itself).
        ScriptObject* TreeAt(ScriptObject* root, const std::string& path)
        {
            // Walks down one path segment at a time. For "Fill Area/Fill" the slash is at 9, so
            // the first name is "Fill Area" and start becomes 10; no slash follows, so the second
            // name is "Fill" and start becomes the path's length, which ends the loop. An empty
            // path never enters the loop and gives the root.
            OrvixEngine::Transform* current = root->GetTransform();
            size_t start = 0;
            while (start < path.size())
            {
                const size_t slash = path.find('/', start);
                const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                OrvixEngine::Transform* found = nullptr;
                // Stops at the first child with the name, so of two siblings that share a name
                // only the first can be reached. Inactive children are found as well, which the
                // dropdown's template needs.
                for (int32_t i = 0; i < current->GetChildCount() && found == nullptr; ++i)
                    if (FactoryText(current->GetChild(i)->gameObject()->GetName()) == name)
                        found = current->GetChild(i);
                // A missing step ends the walk with null, so the caller can report it as a failed
                // expectation.
                if (found == nullptr)
                    return nullptr;
                current = found;
                start = slash == std::string::npos ? path.size() : slash + 1;
            }
            return current->gameObject();
        }

        OrvixEngine::RectTransform* RectAt(ScriptObject* root, const std::string& path)
        {
            ScriptObject* object = TreeAt(root, path);
            // Passes a missing object on as null, the same answer as for an object without a
            // RectTransform.
            return object != nullptr ? object->GetComponent<OrvixEngine::RectTransform>() : nullptr;
        }

        // No tolerance: the rect has to hold exactly the number in the table.
        bool SameVector(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

        // Checks the object and then everything below it, so a single call covers a tree of any
        // depth. The name in the message tells which object kept the wrong layer.
        void ExpectTreeLayer(ScriptObject* object, int32_t layer)
        {
            EXPECT_EQ(object->GetLayer(), layer) << FactoryText(object->GetName());
            OrvixEngine::Transform* transform = object->GetTransform();
            for (int32_t i = 0; i < transform->GetChildCount(); ++i)
                ExpectTreeLayer(transform->GetChild(i)->gameObject(), layer);
        }

    }

    // The trees are made outside the fixture's own objects: each is destroyed at teardown, so
    // none of its selectables stays registered for the tests after it.
    class DefaultControlFactoryTest : public ControlTest
    {
    protected:
        void TearDown() override
        {
            for (ScriptObject* root : m_Roots)
                if (OrvixEngine::Object::OpImplicit(root))
                    OrvixEngine::Object::DestroyImmediate(root);
            m_Roots.clear();
            // Runs last, so the trees are gone while the canvas, event system and time manager of
            // the fixture still exist.
            ControlTest::TearDown();
        }

        // Stores the new root for teardown and returns it in one step, since emplace_back gives
        // back the element it added. A tree made without this would outlive its test.
        ScriptObject* Make(Create create, const UI::ControlSprites& sprites) { return m_Roots.emplace_back(create(sprites)); }

        std::vector<ScriptObject*> m_Roots;

        UI::ControlSprites Sprites()
        {
            // Every sprite is an object of its own, even where size and border are the same, so a
            // pointer comparison shows which one a control was given. The sprites expected to be
            // drawn sliced have a border of 4 on each side; the knob, checkmark and arrow have
            // none.
            UI::ControlSprites sprites{};
            sprites.standardSprite = MakeSprite(32, 32, OrvixEngine::Vector4::Make(4.0f, 4.0f, 4.0f, 4.0f));
            sprites.backgroundSprite = MakeSprite(32, 32, OrvixEngine::Vector4::Make(4.0f, 4.0f, 4.0f, 4.0f));
            sprites.inputFieldSprite = MakeSprite(32, 32, OrvixEngine::Vector4::Make(4.0f, 4.0f, 4.0f, 4.0f));
            sprites.knobSprite = MakeSprite(16, 16, OrvixEngine::Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f));
            sprites.checkmarkSprite = MakeSprite(16, 16, OrvixEngine::Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f));
            sprites.dropdownArrowSprite = MakeSprite(16, 16, OrvixEngine::Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f));
            sprites.maskSprite = MakeSprite(32, 32, OrvixEngine::Vector4::Make(4.0f, 4.0f, 4.0f, 4.0f));
            return sprites;
        }
    };

    TEST_F(DefaultControlFactoryTest, EveryTreeHasItsRectsSpritesAndColours)
    {
        const UI::ControlSprites sprites = Sprites();
        // The order is that of bySprite below, where the value is used as an index. A new kind
        // needs its sprite at the same position there.
        enum SpriteKind { kNoSprite, kStandard, kBackground, kInput, kKnob, kCheck, kArrow, kMask };
        struct Row
        {
            Create create;
            // Path of child names below the root, as TreeAt reads it; empty for the root itself.
            const char* path;
            Vector2 anchorMin;
            Vector2 anchorMax;
            Vector2 sizeDelta;
            SpriteKind sprite;
            bool sliced;
            // The slider and the scrollbar drive their fill's and handle's anchors.
            bool anchorsDriven = false;
        };
        // With o and one as anchors a rect stretches over its whole parent; with mid for both it
        // sits at the centre with a fixed size. o also serves as a zero sizeDelta.
        const Vector2 o = Vector2::Make(0.0f, 0.0f);
        const Vector2 one = Vector2::Make(1.0f, 1.0f);
        const Vector2 mid = Vector2::Make(0.5f, 0.5f);
        // For stretched anchors sizeDelta is added to the size between the anchors. The slider's
        // handle area is 160 - 20 = 140 wide, which leaves room for half of the 20 wide handle at
        // each end. The slider's background spans 0.25 to 0.75 of a height of 20, so it is 10
        // high. Where the two anchors are equal on an axis, sizeDelta is the size itself, such as
        // the 150 high dropdown template.
        const Row rows[] = {
            { &Factory::CreatePanel, "", o, one, o, kBackground, true },
            { &Factory::CreateButton, "", mid, mid, Vector2::Make(160.0f, 30.0f), kStandard, true },
            { &Factory::CreateButton, "Text", o, one, o, kNoSprite, false },
            { &Factory::CreateText, "", mid, mid, Vector2::Make(160.0f, 30.0f), kNoSprite, false },
            { &Factory::CreateImage, "", mid, mid, Vector2::Make(100.0f, 100.0f), kNoSprite, false },
            { &Factory::CreateRawImage, "", mid, mid, Vector2::Make(100.0f, 100.0f), kNoSprite, false },
            { &Factory::CreateSlider, "", mid, mid, Vector2::Make(160.0f, 20.0f), kNoSprite, false },
            { &Factory::CreateSlider, "Background", Vector2::Make(0.0f, 0.25f), Vector2::Make(1.0f, 0.75f), o, kBackground, true },
            { &Factory::CreateSlider, "Fill Area", Vector2::Make(0.0f, 0.25f), Vector2::Make(1.0f, 0.75f), Vector2::Make(-20.0f, 0.0f), kNoSprite, false },
            { &Factory::CreateSlider, "Fill Area/Fill", mid, mid, Vector2::Make(10.0f, 0.0f), kStandard, true, true },
            { &Factory::CreateSlider, "Handle Slide Area", o, one, Vector2::Make(-20.0f, 0.0f), kNoSprite, false },
            { &Factory::CreateSlider, "Handle Slide Area/Handle", mid, mid, Vector2::Make(20.0f, 0.0f), kKnob, false, true },
            { &Factory::CreateScrollbar, "", mid, mid, Vector2::Make(160.0f, 20.0f), kBackground, true },
            { &Factory::CreateScrollbar, "Sliding Area", o, one, Vector2::Make(-20.0f, -20.0f), kNoSprite, false },
            { &Factory::CreateScrollbar, "Sliding Area/Handle", mid, mid, Vector2::Make(20.0f, 20.0f), kStandard, true, true },
            { &Factory::CreateToggle, "Background", Vector2::Make(0.0f, 1.0f), Vector2::Make(0.0f, 1.0f), Vector2::Make(20.0f, 20.0f), kStandard, true },
            { &Factory::CreateToggle, "Background/Checkmark", mid, mid, Vector2::Make(20.0f, 20.0f), kCheck, false },
            { &Factory::CreateToggle, "Label", o, one, Vector2::Make(-28.0f, -3.0f), kNoSprite, false },
            { &Factory::CreateInputField, "", mid, mid, Vector2::Make(160.0f, 30.0f), kInput, true },
            { &Factory::CreateInputField, "Text", o, one, Vector2::Make(-20.0f, -13.0f), kNoSprite, false },
            { &Factory::CreateInputField, "Placeholder", o, one, Vector2::Make(-20.0f, -13.0f), kNoSprite, false },
            { &Factory::CreateDropdown, "", mid, mid, Vector2::Make(160.0f, 30.0f), kStandard, true },
            { &Factory::CreateDropdown, "Label", o, one, Vector2::Make(-35.0f, -13.0f), kNoSprite, false },
            { &Factory::CreateDropdown, "Arrow", Vector2::Make(1.0f, 0.5f), Vector2::Make(1.0f, 0.5f), Vector2::Make(20.0f, 20.0f), kArrow, false },
            { &Factory::CreateDropdown, "Template", o, Vector2::Make(1.0f, 0.0f), Vector2::Make(0.0f, 150.0f), kStandard, true },
            { &Factory::CreateDropdown, "Template/Viewport", o, one, Vector2::Make(-18.0f, 0.0f), kMask, true },
            { &Factory::CreateDropdown, "Template/Viewport/Content", Vector2::Make(0.0f, 1.0f), one, Vector2::Make(0.0f, 28.0f), kNoSprite, false },
            { &Factory::CreateDropdown, "Template/Viewport/Content/Item", Vector2::Make(0.0f, 0.5f), Vector2::Make(1.0f, 0.5f), Vector2::Make(0.0f, 20.0f), kNoSprite, false },
            { &Factory::CreateDropdown, "Template/Viewport/Content/Item/Item Checkmark", Vector2::Make(0.0f, 0.5f), Vector2::Make(0.0f, 0.5f), Vector2::Make(20.0f, 20.0f), kCheck, false },
            { &Factory::CreateDropdown, "Template/Viewport/Content/Item/Item Label", o, one, Vector2::Make(-30.0f, -3.0f), kNoSprite, false },
            { &Factory::CreateDropdown, "Template/Scrollbar", Vector2::Make(1.0f, 0.0f), one, Vector2::Make(20.0f, 0.0f), kBackground, true },
            { &Factory::CreateScrollView, "", mid, mid, Vector2::Make(200.0f, 200.0f), kBackground, true },
            { &Factory::CreateScrollView, "Viewport", o, one, o, kMask, true },
            { &Factory::CreateScrollView, "Viewport/Content", Vector2::Make(0.0f, 1.0f), one, Vector2::Make(0.0f, 300.0f), kNoSprite, false },
            { &Factory::CreateScrollView, "Scrollbar Horizontal", o, Vector2::Make(1.0f, 0.0f), Vector2::Make(0.0f, 20.0f), kBackground, true },
            { &Factory::CreateScrollView, "Scrollbar Vertical", Vector2::Make(1.0f, 0.0f), one, Vector2::Make(20.0f, 0.0f), kBackground, true },
        };
        // Index 0 stands for kNoSprite and only keeps the positions in step; the check below skips
        // those rows.
        OrvixEngine::Sprite* const bySprite[] = { nullptr, sprites.standardSprite, sprites.backgroundSprite, sprites.inputFieldSprite,
            sprites.knobSprite, sprites.checkmarkSprite, sprites.dropdownArrowSprite, sprites.maskSprite };
        for (const Row& row : rows)
        {
            // Builds a tree for every row, even for rows of the same control, so each is checked
            // as the factory returned it.
            ScriptObject* root = Make(row.create, sprites);
            SCOPED_TRACE(FactoryText(root->GetName()) + "/" + row.path);
            EXPECT_EQ(root->GetTransform()->GetParent(), nullptr) << "roots are not parented";
            OrvixEngine::RectTransform* rect = RectAt(root, row.path);
            // Stops the test if the path is wrong, as the lines below use the rect.
            ASSERT_NE(rect, nullptr);
            // In the driven rows the control sets the anchors from its value, so the mid in the
            // table only fills the columns and is not compared.
            if (!row.anchorsDriven)
            {
                EXPECT_TRUE(SameVector(rect->GetAnchorMin(), row.anchorMin));
                EXPECT_TRUE(SameVector(rect->GetAnchorMax(), row.anchorMax));
            }
            EXPECT_TRUE(SameVector(rect->GetSizeDelta(), row.sizeDelta)) << rect->GetSizeDelta().x << ", " << rect->GetSizeDelta().y;
            UI::Image* image = rect->GetComponent<UI::Image>();
            // Texts and plain containers have no Image, so the renderer is asked for only where
            // there is one.
            if (image != nullptr)
            {
                EXPECT_NE(rect->GetComponent<OrvixEngine::CanvasRenderer>(), nullptr) << "every graphic has its renderer";
            }
            if (row.sprite != kNoSprite)
            {
                ASSERT_NE(image, nullptr);
                EXPECT_EQ(image->get_sprite(), bySprite[row.sprite]);
                // Compares two truth values, so a row marked false accepts any draw mode other
                // than Sliced.
                EXPECT_EQ(image->get_drawMode() == UI::ImageDrawMode::Sliced, row.sliced);
            }
        }
    }

    TEST_F(DefaultControlFactoryTest, ControlsAreWiredAndShareTheirNames)
    {
        const UI::ControlSprites sprites = Sprites();
        ScriptObject* button = Make(&Factory::CreateButton, sprites);
        ScriptObject* text = Make(&Factory::CreateText, sprites);
        ScriptObject* field = Make(&Factory::CreateInputField, sprites);
        ScriptObject* slider = Make(&Factory::CreateSlider, sprites);
        ScriptObject* toggle = Make(&Factory::CreateToggle, sprites);
        ScriptObject* dropdownObject = Make(&Factory::CreateDropdown, sprites);
        ScriptObject* view = Make(&Factory::CreateScrollView, sprites);

        // The text control and the button's caption carry the same name, which is why one path,
        // "Text", finds the caption in the button and in the input field.
        EXPECT_EQ(FactoryText(text->GetName()), FactoryText(TreeAt(button, "Text")->GetName()));
        EXPECT_NE(TreeAt(field, FactoryText(text->GetName())), nullptr) << "the field's text has the text control's name";
        // The caption shown on the button is the name of the button object, and the toggle's label
        // below follows the same rule.
        EXPECT_EQ(FactoryText(TreeAt(button, "Text")->GetComponent<UI::Text>()->get_text()), FactoryText(button->GetName()));
        EXPECT_EQ(FactoryText(TreeAt(toggle, "Label")->GetComponent<UI::Text>()->get_text()), FactoryText(toggle->GetName()));
        EXPECT_NE(TreeAt(slider, "Background"), nullptr);
        EXPECT_NE(TreeAt(toggle, "Background"), nullptr);
        EXPECT_NE(TreeAt(dropdownObject, "Label"), nullptr);
        EXPECT_NE(TreeAt(view, "Viewport/Content"), nullptr);

        UI::Slider* bar = slider->GetComponent<UI::Slider>();
        // These compare pointers, so the control must refer to the parts of its own tree and not
        // merely to something similar.
        EXPECT_EQ(bar->get_fillTarget(), RectAt(slider, "Fill Area/Fill"));
        EXPECT_EQ(bar->get_handleTarget(), RectAt(slider, "Handle Slide Area/Handle"));
        EXPECT_EQ(bar->get_highlightGraphic(), TreeAt(slider, "Handle Slide Area/Handle")->GetComponent<UI::Image>());
        UI::Toggle* check = toggle->GetComponent<UI::Toggle>();
        EXPECT_TRUE(check->get_isOn());
        EXPECT_EQ(check->get_checkGraphic(), TreeAt(toggle, "Background/Checkmark")->GetComponent<UI::Image>());
        // Only the red channel of the pressed colour is compared with the defaults.
        EXPECT_EQ(button->GetComponent<UI::Button>()->get_colors().get_pressedColor().r, UI::TransitionColors::get_Default().get_pressedColor().r)
            << "the default transition colours are kept";

        UI::InputField* input = field->GetComponent<UI::InputField>();
        EXPECT_EQ(input->get_textComponent(), TreeAt(field, "Text")->GetComponent<UI::Text>());
        const OrvixEngine::Color placeholder = input->get_placeholder()->get_color();
        // A dark grey of 50 out of 255, about 0.196 in each channel, at half opacity.
        EXPECT_FLOAT_EQ(placeholder.r, 50.0f / 255.0f);
        EXPECT_FLOAT_EQ(placeholder.g, 50.0f / 255.0f);
        EXPECT_FLOAT_EQ(placeholder.b, 50.0f / 255.0f);
        EXPECT_FLOAT_EQ(placeholder.a, 0.5f);
        EXPECT_FALSE(input->get_textComponent()->get_richText());

        UI::Dropdown* dropdown = dropdownObject->GetComponent<UI::Dropdown>();
        // Stops the test on a wrong count, so that the first option can be read safely from the
        // list in the next check.
        ASSERT_EQ(dropdown->get_options()->get_Count(), 3);
        EXPECT_EQ(FactoryText(dropdown->get_captionText()->get_text()), FactoryText(dropdown->get_options()->get_Item(0)->get_text()));
        // The template is built but switched off. TreeAt follows the transforms, so it still finds
        // the template and its parts.
        EXPECT_FALSE(TreeAt(dropdownObject, "Template")->GetActiveSelf());
        EXPECT_EQ(dropdown->get_template(), RectAt(dropdownObject, "Template"));
        UI::ScrollRect* list = TreeAt(dropdownObject, "Template")->GetComponent<UI::ScrollRect>();
        EXPECT_EQ(list->get_vScrollbar(), TreeAt(dropdownObject, "Template/Scrollbar")->GetComponent<UI::Scrollbar>());
        // A vertical bar runs from bottom to top in both the dropdown's list and the scroll view,
        // unlike a horizontal one.
        EXPECT_EQ(list->get_vScrollbar()->get_direction(), UI::BarDirection::BottomToTop);
        EXPECT_EQ(list->get_boundsMode(), UI::BoundsMode::Clamped);
        UI::ScrollRect* scroll = view->GetComponent<UI::ScrollRect>();
        EXPECT_EQ(scroll->get_hScrollbar(), TreeAt(view, "Scrollbar Horizontal")->GetComponent<UI::Scrollbar>());
        EXPECT_EQ(scroll->get_vScrollbar()->get_direction(), UI::BarDirection::BottomToTop);
    }

    TEST_F(DefaultControlFactoryTest, AttachedTreesTakeTheParentsLayerAllTheWayDown)
    {
        const UI::ControlSprites sprites = Sprites();
        const Create all[] = { &Factory::CreatePanel, &Factory::CreateButton, &Factory::CreateText, &Factory::CreateImage, &Factory::CreateRawImage,
            &Factory::CreateSlider, &Factory::CreateScrollbar, &Factory::CreateToggle, &Factory::CreateInputField, &Factory::CreateDropdown,
            &Factory::CreateScrollView };
        for (Create create : all)
        {
            ScriptObject* root = Make(create, sprites);
            // A tree starts on layer 0 throughout, so the 5 found later can only come from
            // attaching it.
            ExpectTreeLayer(root, 0);
            ScriptObject* parent = m_Roots.emplace_back(Factory::CreateRoot("parent on layer 5", Vector2::Make(10.0f, 10.0f)));
            // Set before attaching, because that is when the tree takes over its parent's layer.
            parent->SetLayer(5);
            Factory::AttachToParent(root, parent);
            // Starts at the parent and goes down through the attached tree, including deep parts
            // such as the dropdown's item label and the inactive template above it.
            ExpectTreeLayer(parent, 5);
        }
    }

    TEST_F(DefaultControlFactoryTest, WithoutSpritesEveryTreeIsStillBuilt)
    {
        // Value-initialised, so every sprite pointer is null.
        const UI::ControlSprites none{};
        const Create all[] = { &Factory::CreatePanel, &Factory::CreateButton, &Factory::CreateText, &Factory::CreateImage, &Factory::CreateRawImage,
            &Factory::CreateSlider, &Factory::CreateScrollbar, &Factory::CreateToggle, &Factory::CreateInputField, &Factory::CreateDropdown,
            &Factory::CreateScrollView };
        for (Create create : all)
        {
            ScriptObject* root = Make(create, none);
            ASSERT_NE(root, nullptr);
            EXPECT_NE(root->GetComponent<OrvixEngine::RectTransform>(), nullptr);
        }
        ScriptObject* dropdown = Make(&Factory::CreateDropdown, none);
        // The arrow object and its Image are still made; only the sprite is left empty.
        EXPECT_EQ(TreeAt(dropdown, "Arrow")->GetComponent<UI::Image>()->get_sprite(), nullptr);
        // The three sample options do not depend on the sprites.
        EXPECT_EQ(dropdown->GetComponent<UI::Dropdown>()->get_options()->get_Count(), 3);
    }
}
