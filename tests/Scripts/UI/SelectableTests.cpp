// The controls' base and the button and toggle on it: the value types' defaults, the look each
// flag combination shows and how it is tinted, the canvas-group walk, the neighbour search, clicks
// and submits, and the toggle group's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/UI/ControlTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Color;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    using UI::InteractionState;
    using UI::NavigationMode;

    // Calls the controls' event handlers directly with hand-made pointer events, then checks the
    // computed state and the colour on the canvas renderer. MakeControl gives a control an image
    // and no fade, so a look can be read right after the call that causes it; the tests about
    // fading set a duration again. ToggleTest builds on the same fixture and adds toggles and
    // groups, whose listeners append to this log. The log outlives each fixture, so SetUp empties
    // it, and tests clear it again where only later notifications count. Its order matters, since
    // group tests compare whole sequences.
    std::vector<std::string> s_ControlLog;

    class SelectableTest : public ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            s_ControlLog.clear();
        }

        // A control of class T at (x, y) on the canvas, with an image as its target and no fade,
        // so every look shows in the call that asks for it.
        template<class T>
        T* MakeControl(const char* name, float x = 0.0f, float y = 0.0f, GameObject* parent = nullptr)
        {
            GameObject& object = MakeUIObject(name, 100.0f, 40.0f, parent != nullptr ? parent : m_Canvas);
            RectOf(object)->SetAnchoredPosition(Vector2::Make(x, y));
            // The image is added before the control because nothing here assigns the control's
            // target; the control is expected to take the image on its own object.
            AddUI<UI::Image>(object);
            T* control = AddUI<T>(object);
            // The colours are held by value, so the changed copy has to be set back or the control
            // keeps its default 0.1 second fade.
            UI::TransitionColors colors = control->get_colors();
            colors.set_fadeDuration(0.0f);
            control->set_colors(colors);
            return control;
        }

        static GameObject& NativeOf(UI::Selectable* control) { return *static_cast<GameObject*>(control->gameObject()->m_CachedPtr); }
        // The tint is read from the canvas renderer, where a transition shows its result, and not
        // from the graphic's own colour.
        static Color Shown(UI::Selectable* control) { return control->get_highlightGraphic()->get_canvasRenderer()->GetColor(); }

        // The press target tells the control which object the press began on; null stands for a
        // pointer that holds nothing down.
        UI::PointerEvent* Pointer(UI::PointerButton button, OrvixEngine::GameObject* pressTarget)
        {
            UI::PointerEvent* pointer = UI::PointerEvent::New(m_System);
            pointer->set_button(button);
            pointer->set_pressTarget(pressTarget);
            return pointer;
        }

    };

    void ExpectColor(Color actual, Color expected, const char* what)
    {
        // The tolerance is far below one eight-bit step, about 0.0039, so neighbouring channel
        // values still count as different.
        EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
        EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
        EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
        EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
    }

    TEST_F(SelectableTest, DefaultsComeFromEightBitChannelsAndBothAxesNavigation)
    {
        const UI::TransitionColors colors = UI::TransitionColors::get_Default();
        // The comparisons are exact because the defaults are fractions of 255: the disabled alpha
        // is 128 / 255, about 0.502, and not 0.5.
        EXPECT_EQ(colors.get_highlightedColor().r, 245.0f / 255.0f);
        EXPECT_EQ(colors.get_pressedColor().g, 200.0f / 255.0f);
        EXPECT_EQ(colors.get_disabledColor().a, 128.0f / 255.0f);
        EXPECT_EQ(colors.get_tintMultiplier(), 1.0f);
        EXPECT_EQ(colors.get_fadeDuration(), 0.1f);
        EXPECT_EQ(UI::NavigationSettings::get_Default().get_mode(), NavigationMode::BothAxes);

        UI::TransitionTriggerNames* names = UI::TransitionTriggerNames::New();
        const std::vector<std::string> triggers = { Tarmic::StringToUTF8(names->get_normalTrigger()), Tarmic::StringToUTF8(names->get_highlightedTrigger()),
            Tarmic::StringToUTF8(names->get_pressedTrigger()), Tarmic::StringToUTF8(names->get_disabledTrigger()) };
        // The four names must be filled and pairwise different. The trigger look sets one and
        // resets the others, so a shared name would undo the trigger just set.
        for (size_t i = 0; i < triggers.size(); ++i)
        {
            EXPECT_FALSE(triggers[i].empty());
            for (size_t j = i + 1; j < triggers.size(); ++j)
                EXPECT_NE(triggers[i], triggers[j]);
        }

        UI::Button* button = MakeControl<UI::Button>("button");
        EXPECT_EQ(button->get_transition(), UI::TransitionKind::Tint);
        EXPECT_TRUE(button->get_interactionEnabled());
        EXPECT_EQ(static_cast<UI::Graphic*>(button->get_image()), button->get_highlightGraphic()) << "the object's own image is the target";
    }

    TEST_F(SelectableTest, SettersReportOnlyRealChanges)
    {
        Color field = Color::Make(1.0f, 0.5f, 0.0f, 1.0f);
        // The helper returns true only when it has stored something different, which lets a setter
        // skip its follow-up work for an equal value.
        EXPECT_FALSE(UI::PropertySetHelper::SetColor(field, Color::Make(1.0f, 0.5f, 0.0f, 1.0f)));
        // Only the alpha differs here, so a comparison of red, green and blue alone would miss the
        // change.
        EXPECT_TRUE(UI::PropertySetHelper::SetColor(field, Color::Make(1.0f, 0.5f, 0.0f, 0.5f)));
        EXPECT_EQ(field.a, 0.5f);
        UI::NavigationSettings navigation = UI::NavigationSettings::get_Default();
        UI::NavigationSettings same = navigation;
        EXPECT_FALSE(UI::PropertySetHelper::SetValue(navigation, same));
        same.set_mode(NavigationMode::Vertical);
        EXPECT_TRUE(UI::PropertySetHelper::SetValue(navigation, same));
        UI::TransitionTriggerNames* names = nullptr;
        // Null over null is no change, while the first object over null is one.
        EXPECT_FALSE(UI::PropertySetHelper::SetReference(names, static_cast<UI::TransitionTriggerNames*>(nullptr)));
        EXPECT_TRUE(UI::PropertySetHelper::SetReference(names, UI::TransitionTriggerNames::New()));
    }

    TEST_F(SelectableTest, TheLookFollowsTheFlagsWithDisabledOverPressedOverHighlighted)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        UI::TransitionColors colors = button->get_colors();
        // A multiplier above 1 shows whether the tint is clamped: 0.96 * 2 = 1.92, and the alpha
        // becomes 2.
        colors.set_tintMultiplier(2.0f);
        colors.set_highlightedColor(Color::Make(0.96f, 0.96f, 0.96f, 1.0f));
        button->set_colors(colors);
        OrvixEngine::GameObject* own = button->gameObject();

        button->OnPointerEnter(Pointer(UI::PointerButton::Left, nullptr));
        EXPECT_EQ(button->get_currentState(), InteractionState::Highlighted);
        ExpectColor(Shown(button), Color::Make(1.92f, 1.92f, 1.92f, 2.0f), "highlighted grey times 2, not clamped");

        button->OnPointerDown(Pointer(UI::PointerButton::Left, own));
        EXPECT_EQ(button->get_currentState(), InteractionState::Pressed);
        ExpectColor(Shown(button), colors.get_pressedColor() * 2.0f, "pressed");

        button->set_interactionEnabled(false);
        // The state is worked out from the pointer and selection flags alone. Being disabled is
        // laid over it when the look is chosen, so enabling the button again finds the press still
        // held.
        EXPECT_EQ(button->get_currentState(), InteractionState::Pressed) << "the computed state stays";
        ExpectColor(Shown(button), colors.get_disabledColor() * 2.0f, "disabled while held");

        button->set_interactionEnabled(true);
        button->OnPointerUp(Pointer(UI::PointerButton::Right, own));
        EXPECT_EQ(button->get_currentState(), InteractionState::Pressed) << "other buttons do not release";
        button->OnPointerUp(Pointer(UI::PointerButton::Left, own));
        button->OnPointerExit(Pointer(UI::PointerButton::Left, nullptr));
        // The pointer has left and the left button is up, so only the selection made by the press
        // keeps the button highlighted.
        EXPECT_EQ(button->get_currentState(), InteractionState::Highlighted) << "selected by the press";
    }

    TEST_F(SelectableTest, ATintFadesOnUnscaledTimeWhileTheGameIsPaused)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        UI::TransitionColors colors = button->get_colors();
        // This test needs a real fade, so it undoes the zero duration that MakeControl sets.
        colors.set_fadeDuration(0.1f);
        button->set_colors(colors);
        NextFrame(0.02);
        // With a time scale of 0 the scaled frame time is 0, so a fade measured on it would never
        // advance.
        m_Time.SetTimeScale(0.0f);
        button->OnPointerEnter(Pointer(UI::PointerButton::Left, nullptr));
        button->OnPointerDown(Pointer(UI::PointerButton::Left, button->gameObject()));
        // Entering and pressing each ask for a new tint; the routine fetched after both is the one
        // that leads to the pressed colour.
        UI::Graphic::Runner::Routine* fade = button->get_highlightGraphic()->ColorTweens()->GetRunning();
        ASSERT_NE(fade, nullptr);
        // Five steps of 0.02 seconds add up to the 0.1 second fade. The routine is stepped by hand
        // after each NextFrame, so that it reads the new frame's time.
        for (int frame = 0; frame < 5; ++frame)
        {
            NextFrame(0.02);
            fade->MoveNext();
        }
        // The pressed red is 200 / 255, about 0.784, and one eight-bit step of slack is allowed.
        EXPECT_NEAR(Shown(button).r, 200.0f / 255.0f, 1.0f / 255.0f) << "pressed after 0.1 s of unscaled time";
        m_Time.SetTimeScale(1.0f);
    }

    TEST_F(SelectableTest, TheSpriteLookSwapsTheImagesOverrideAndAnInactiveObjectShowsNothing)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        OrvixEngine::Sprite* own = MakeSprite(4, 4, OrvixEngine::Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f));
        OrvixEngine::Sprite* pressed = MakeSprite(8, 8, OrvixEngine::Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f));
        UI::Image* image = button->get_image();
        image->set_sprite(own);
        UI::TransitionSprites sprites = button->get_spriteState();
        // Only the pressed sprite is filled in. The highlighted one stays empty to test the
        // fallback after the release.
        sprites.set_pressedSprite(pressed);
        button->set_spriteState(sprites);
        button->set_transition(UI::TransitionKind::Sprite);
        button->OnPointerEnter(Pointer(UI::PointerButton::Left, nullptr));
        button->OnPointerDown(Pointer(UI::PointerButton::Left, button->gameObject()));
        EXPECT_EQ(image->get_activeSprite(), pressed);
        // The pointer is still inside, so the release leads to the highlighted look and not to the
        // normal one.
        button->OnPointerUp(Pointer(UI::PointerButton::Left, button->gameObject()));
        EXPECT_EQ(image->get_activeSprite(), own) << "no highlighted sprite: the image's own";

        button->set_transition(UI::TransitionKind::Tint);
        NativeOf(button).SetActive(false);
        // Read after the object is deactivated, so a change of look caused by the deactivation
        // itself is not blamed on ShowState.
        const Color before = Shown(button);
        button->ShowState(InteractionState::Disabled, true);
        ExpectColor(Shown(button), before, "an inactive object keeps its look");
    }

    // The trigger look sets the state's trigger on the object's animator and resets the other three,
    // so a trigger set by an earlier look never fires after a later one.
    TEST_F(SelectableTest, TheTriggerLookSetsTheStatesTriggerAndResetsTheOthers)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        UI::TransitionTriggerNames* names = button->get_animationTriggers();
        // The order normal, highlighted, pressed, disabled fixes which digit of the string built
        // below belongs to which trigger.
        const std::vector<std::string> triggers = { Tarmic::StringToUTF8(names->get_normalTrigger()), Tarmic::StringToUTF8(names->get_highlightedTrigger()),
            Tarmic::StringToUTF8(names->get_pressedTrigger()), Tarmic::StringToUTF8(names->get_disabledTrigger()) };
        AnimatedCharacterSettings settings;
        settings.boneCount = 2;
        settings.clipCount = 1;
        settings.skatingState = false;
        // The controller is built with the button's own trigger names as parameters, so the look
        // finds what it asks for.
        settings.triggers = triggers;
        AnimatedCharacter character;
        ASSERT_TRUE(MakeAnimatedCharacter(settings, character));
        std::string error;
        auto* animator = static_cast<Animator*>(AddComponent(NativeOf(button), Animator::kClassID, nullptr, &error));
        ASSERT_NE(animator, nullptr) << error;
        animator->SetRuntimeAnimatorController(character.controller);
        animator->Rebind();
        // Gives one digit per trigger, 1 for set, looked up by hashed name. The flag starts as
        // false, so a parameter that GetBool does not fill in reads as 0.
        const auto set = [animator, &triggers] {
            std::string on;
            for (const std::string& trigger : triggers)
            {
                bool value = false;
                animator->GetBool(kinetra::builder::HashName(trigger), value);
                on += value ? '1' : '0';
            }
            return on;
        };
        // All triggers have to start unset, or a digit left over from the setup could pass for the
        // look's work.
        ASSERT_EQ(set(), "0000");

        button->set_transition(UI::TransitionKind::Trigger);
        button->ShowState(InteractionState::Highlighted, true);
        // The animator is not advanced between the looks, so no transition uses a trigger up: a
        // digit that returns to 0 was reset by the look.
        EXPECT_EQ(set(), "0100") << "normal, highlighted, pressed, disabled";
        button->ShowState(InteractionState::Pressed, true);
        EXPECT_EQ(set(), "0010") << "the highlighted trigger reset before the pressed one is set";
        button->ShowState(InteractionState::Disabled, true);
        EXPECT_EQ(set(), "0001");

        // Without a controller the look asks nothing of the animator.
        animator->SetRuntimeAnimatorController(nullptr);
        LogCapture log;
        button->ShowState(InteractionState::Normal, true);
        EXPECT_EQ(log.Messages().size(), 0u);
        // The character goes last, after the animator has let go of its controller.
        DestroyAnimatedCharacter(character);
    }

    TEST_F(SelectableTest, PressDragOffAndReleaseDependsOnWhetherThePressSelects)
    {
        // One row is a navigation mode, the state after the held pointer leaves the button, and
        // the state once the button is released out there.
        struct Case
        {
            NavigationMode mode;
            InteractionState outsideWhileHeld;
            InteractionState afterRelease;
        };
        // Without navigation the press does not select, so nothing is left after the release and
        // the state is Normal. In the other two rows the press selects the button, and the
        // selection keeps it Highlighted.
        const Case cases[] = {
            { NavigationMode::None, InteractionState::Highlighted, InteractionState::Normal },
            { NavigationMode::BothAxes, InteractionState::Highlighted, InteractionState::Highlighted },
            { NavigationMode::Vertical, InteractionState::Highlighted, InteractionState::Highlighted },
        };
        int index = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(static_cast<int>(c.mode));
            UI::Button* button = MakeControl<UI::Button>(("button" + std::to_string(index++)).c_str());
            UI::NavigationSettings navigation = button->get_navigation();
            navigation.set_mode(c.mode);
            button->set_navigation(navigation);
            OrvixEngine::GameObject* own = button->gameObject();
            button->OnPointerEnter(Pointer(UI::PointerButton::Left, nullptr));
            button->OnPointerDown(Pointer(UI::PointerButton::Left, own));
            button->OnPointerExit(Pointer(UI::PointerButton::Left, own));
            EXPECT_EQ(button->get_currentState(), c.outsideWhileHeld);
            button->OnPointerUp(Pointer(UI::PointerButton::Left, own));
            EXPECT_EQ(button->get_currentState(), c.afterRelease);
            // The selection is dropped so that the next row starts with nothing selected.
            m_System->SetSelectedObject(nullptr);
        }
    }

    TEST_F(SelectableTest, ANonInteractableCanvasGroupAboveDisablesUnlessAGroupBetweenIgnoresItsParents)
    {
        for (bool ignoreParents : { false, true })
        {
            SCOPED_TRACE(ignoreParents);
            GameObject& top = MakeUIObject("top", 400.0f, 400.0f, m_Canvas);
            // The leading colons reach the engine's native canvas group, because UI alone means
            // the script namespace in this file.
            auto* blocking = static_cast<::UI::CanvasGroup*>(AddComponent(top, ::UI::CanvasGroup::kClassID, nullptr, nullptr));
            // The first flag is whether the group is interactable and the third whether it ignores
            // its parents, so the top group blocks everything below it that walks up this far.
            blocking->SetStoredFlags(false, true, false);
            GameObject& middle = MakeUIObject("middle", 400.0f, 400.0f, &top);
            auto* cut = static_cast<::UI::CanvasGroup*>(AddComponent(middle, ::UI::CanvasGroup::kClassID, nullptr, nullptr));
            cut->SetStoredFlags(true, true, ignoreParents);
            UI::Button* button = MakeControl<UI::Button>("button", 0.0f, 0.0f, &middle);
            // The button is told by hand to walk its groups again. The walk starts at the button
            // and meets the middle group first.
            button->OnCanvasGroupChanged();
            // If the middle group ignores its parents, the walk ends there with permission.
            // Otherwise it goes on to the top group, which refuses.
            EXPECT_EQ(button->get_groupsPermitInteraction(), ignoreParents);
            EXPECT_EQ(button->CanInteract(), ignoreParents);
            ExpectColor(Shown(button), ignoreParents ? button->get_colors().get_normalColor() : button->get_colors().get_disabledColor(), "look");
        }
    }

    TEST_F(SelectableTest, TheNeighbourSearchPrefersNearAndStraightAheadAndTheEarlierOfEqualCandidates)
    {
        // The creation order matters, since it is also the order in which the controls are enabled
        // and so settles ties. The controls are 100 by 40 units, and the coordinates are relative
        // to the canvas.
        UI::Button* origin = MakeControl<UI::Button>("origin", 0.0f, 0.0f);
        UI::Button* upFar = MakeControl<UI::Button>("up far", 0.0f, 300.0f);
        UI::Button* upNear = MakeControl<UI::Button>("up near", 0.0f, 100.0f);
        UI::Button* rightA = MakeControl<UI::Button>("right a", 200.0f, 50.0f);
        UI::Button* rightB = MakeControl<UI::Button>("right b", 200.0f, -50.0f);
        UI::Button* sideways = MakeControl<UI::Button>("beside", -400.0f, 0.0f);
        UI::Button* off = MakeControl<UI::Button>("not interactable", 0.0f, -100.0f);
        off->set_interactionEnabled(false);
        (void)upFar;
        (void)sideways;

        // Both candidates lie straight above, at 100 and 300 units, so distance alone decides.
        EXPECT_EQ(origin->NeighbourUp(), upNear);
        // The two controls on the right mirror each other at 50 units above and below the axis, so
        // neither distance nor angle separates them.
        EXPECT_EQ(origin->NeighbourRight(), rightA) << "a tie goes to the one enabled first";
        // With the control straight below left out, right b at (200, -50) is the only one that
        // lies lower than the origin's bottom edge, so it wins in spite of its poor angle.
        EXPECT_EQ(origin->NeighbourDown(), rightB) << "the non-interactable control below is skipped";
        // From the far-left control, the line up passes nothing above it: the one beside (dot 0)
        // and behind are never chosen.
        EXPECT_EQ(sideways->FindNeighbourInDirection(Vector3::Make(0.0f, 0.0f, 1.0f)), nullptr);
        // Right b has the same x, so seen from this control's right edge it lies behind.
        EXPECT_EQ(rightA->NeighbourRight(), nullptr);

        UI::NavigationSettings horizontal = origin->get_navigation();
        horizontal.set_mode(NavigationMode::Horizontal);
        origin->set_navigation(horizontal);
        // The mode is checked before any search: up near is still in place but is not offered.
        EXPECT_EQ(origin->NeighbourUp(), nullptr);
        EXPECT_EQ(origin->NeighbourDown(), nullptr);
        EXPECT_EQ(origin->NeighbourRight(), rightA);

        UI::NavigationSettings explicitTargets = UI::NavigationSettings::get_Default();
        explicitTargets.set_mode(NavigationMode::ExplicitTargets);
        // The target is the non-interactable control, which a search would skip. An explicit
        // target is not filtered that way.
        explicitTargets.set_selectOnUp(off);
        origin->set_navigation(explicitTargets);
        EXPECT_EQ(origin->NeighbourUp(), off) << "stored targets are returned as they are";
        // The control beside lies to the left, but an empty explicit slot gives null and does not
        // fall back on a search.
        EXPECT_EQ(origin->NeighbourLeft(), nullptr);

        // A move goes to the neighbour only when it is active; None moves nothing.
        origin->set_navigation(UI::NavigationSettings::get_Default());
        m_System->SetSelectedObject(origin->gameObject());
        // A move without a direction must leave the selection where it is.
        origin->OnMove(Move(UI::NavDirection::None));
        EXPECT_EQ(m_System->get_selectedObject(), origin->gameObject());
        origin->OnMove(Move(UI::NavDirection::Up));
        EXPECT_EQ(m_System->get_selectedObject(), upNear->gameObject());
    }

    TEST_F(SelectableTest, RectEdgePointScalesTheDirectionToTheRectsEdge)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        OrvixEngine::RectTransform* rect = RectOf(NativeOf(button));
        const Vector3 right = UI::Selectable::RectEdgePoint(rect, Vector2::Make(0.5f, 0.25f));
        // The direction is scaled until its larger part is 1, from (0.5, 0.25) to (1, 0.5), and
        // then multiplied by the half size of 50 by 20, giving (50, 10).
        EXPECT_FLOAT_EQ(right.x, 50.0f);
        EXPECT_FLOAT_EQ(right.y, 10.0f);
        // A zero direction has no larger part to divide by, so it yields the centre and not NaN.
        const Vector3 centre = UI::Selectable::RectEdgePoint(rect, Vector2::Make(0.0f, 0.0f));
        EXPECT_EQ(centre.x, 0.0f);
        EXPECT_EQ(centre.y, 0.0f);
        // Without a rect the result is the zero vector.
        const Vector3 none = UI::Selectable::RectEdgePoint(nullptr, Vector2::Make(1.0f, 0.0f));
        EXPECT_EQ(none.x, 0.0f);
    }

    TEST_F(SelectableTest, DisablingClearsTheFlagsAndLeavesTheActiveList)
    {
        UI::Button* a = MakeControl<UI::Button>("a");
        UI::Button* b = MakeControl<UI::Button>("b");
        UI::Selectable::SelectableList* active = UI::Selectable::get_ActiveSelectables();
        // The list is shared by all controls, so the test asks for at least two entries and looks
        // only at the end.
        ASSERT_GE(active->get_Count(), 2);
        EXPECT_EQ(active->get_Item(active->get_Count() - 1), b);
        a->OnPointerEnter(Pointer(UI::PointerButton::Left, nullptr));
        a->SetEnabled(false);
        EXPECT_FALSE(active->Contains(a));
        // The pointer never left the control; disabling it clears the flag without waiting for an
        // exit event.
        EXPECT_FALSE(a->get_pointerInside());
        ExpectColor(Shown(a), Color::Make(1.0f, 1.0f, 1.0f, 1.0f), "the neutral look");
        a->SetEnabled(true);
        // The position in the list has an effect: the neighbour search settles ties by it, so a
        // control that is disabled and enabled again loses its earlier place.
        EXPECT_EQ(active->get_Item(active->get_Count() - 1), a) << "re-enabled goes to the end";
        // The pointer flag was cleared on disabling, so the control does not come back
        // highlighted.
        EXPECT_EQ(a->get_currentState(), InteractionState::Normal);
    }

    // ---- button -----------------------------------------------------------------------------

    TEST_F(SelectableTest, OnlyLeftClicksOnAUsableButtonInvokeTheListeners)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        int clicks = 0;
        button->get_onClick()->AddListener(OrvixEngine::Events::EventAction::FromLambda([&clicks]() { ++clicks; }));
        button->OnPointerClick(Pointer(UI::PointerButton::Right, nullptr));
        button->OnPointerClick(Pointer(UI::PointerButton::Middle, nullptr));
        EXPECT_EQ(clicks, 0);
        button->OnPointerClick(Pointer(UI::PointerButton::Left, nullptr));
        EXPECT_EQ(clicks, 1);
        button->set_interactionEnabled(false);
        // The click and the submit are separate ways in, and both have to check that the button
        // can be used.
        button->OnPointerClick(Pointer(UI::PointerButton::Left, nullptr));
        button->OnSubmit(UI::UIEvent::New(m_System));
        EXPECT_EQ(clicks, 1);
        // Interaction is switched back on so that the disabled component is the only thing left to
        // stop the press.
        button->set_interactionEnabled(true);
        button->SetEnabled(false);
        button->Press();
        EXPECT_EQ(clicks, 1);
    }

    TEST_F(SelectableTest, ASubmitShowsPressedUntilTheReleaseRoutineEnds)
    {
        UI::Button* button = MakeControl<UI::Button>("button");
        // With no fade the routine's first step, run at once, shows the current look again.
        button->OnSubmit(UI::UIEvent::New(m_System));
        ExpectColor(Shown(button), button->get_colors().get_normalColor(), "back in the same frame");

        // A routine of its own object: it waits out the fade and refuses to be reset.
        UI::ButtonReleaseRoutine* routine = UI::ButtonReleaseRoutine::New(button);
        UI::TransitionColors colors = button->get_colors();
        colors.set_fadeDuration(1000.0f);
        button->set_colors(colors);
        // No time has passed against a fade of 1000 seconds, so the routine must report that it is
        // still waiting.
        EXPECT_TRUE(routine->MoveNext());
        EXPECT_THROW(routine->Reset(), Tarmic::ScriptException);

        // A callback that disables the button: one call, and no pressed look.
        colors.set_fadeDuration(0.0f);
        button->set_colors(colors);
        int clicks = 0;
        button->get_onClick()->AddListener(OrvixEngine::Events::EventAction::FromLambda([&clicks, button]() {
            // The listener runs inside the submit. The button has to check again afterwards
            // whether it is usable, or it would show the pressed look over the disabled one.
            ++clicks;
            button->set_interactionEnabled(false);
        }));
        button->OnSubmit(UI::UIEvent::New(m_System));
        EXPECT_EQ(clicks, 1);
        ExpectColor(Shown(button), colors.get_disabledColor(), "disabled, never pressed");
    }

    // ---- toggle -----------------------------------------------------------------------------

    class ToggleTest : public SelectableTest
    {
    protected:
        UI::Toggle* MakeToggle(const char* name, UI::ToggleGroup* group, bool on)
        {
            UI::Toggle* toggle = MakeControl<UI::Toggle>(name);
            GameObject& check = MakeUIObject((std::string(name) + " check").c_str(), 20.0f, 20.0f, &NativeOf(toggle));
            toggle->set_checkGraphic(AddUI<UI::Image>(check));
            // Without a transition the check graphic's alpha jumps to its value, so CheckAlpha can
            // be read without stepping a fade.
            toggle->set_toggleTransition(UI::ToggleTransition::None);
            // The value is set before the toggle joins its group, so the group has no say in it;
            // joining afterwards with the toggle on is what makes the group react.
            toggle->set_isOn(on);
            toggle->set_group(group);
            // The listener comes last, so the toggle's own setup is not logged. It keeps the name
            // as a bare pointer, so callers must pass text that outlives the toggle, such as the
            // literals used here.
            toggle->get_onValueChanged()->AddListener(OrvixEngine::Events::EventAction1<bool>::FromLambda([name](bool value) {
                s_ControlLog.push_back(std::string(name) + (value ? " true" : " false"));
            }));
            return toggle;
        }

        UI::ToggleGroup* MakeGroup(const char* name, bool allowAllOff)
        {
            UI::ToggleGroup* group = AddUI<UI::ToggleGroup>(MakeObject(name));
            group->set_allowAllOff(allowAllOff);
            return group;
        }

        // The check graphic is hidden through its alpha, 0 for off and 1 for on, while its object
        // stays active.
        static float CheckAlpha(UI::Toggle* toggle) { return toggle->get_checkGraphic()->get_canvasRenderer()->GetColor().a; }
        void Click(UI::Toggle* toggle) { toggle->OnPointerClick(Pointer(UI::PointerButton::Left, toggle->gameObject())); }
    };

    TEST_F(ToggleTest, AGroupThatDoesNotAllowAllOffKeepsTheLastMemberOn)
    {
        UI::ToggleGroup* group = MakeGroup("group", false);
        UI::Toggle* a = MakeToggle("A", group, true);
        UI::Toggle* b = MakeToggle("B", group, false);
        UI::Toggle* c = MakeToggle("C", group, false);
        Click(b);
        // The group switches the other member off before the clicked toggle sends its own
        // notification, so a listener to B already finds A off.
        EXPECT_EQ(s_ControlLog, (std::vector<std::string>{ "A false", "B true" }));
        s_ControlLog.clear();
        Click(b);
        // The click tries to switch off the only member that is on. The group holds it on, yet the
        // notification is still sent, unlike the plain set to the same value further down.
        EXPECT_EQ(s_ControlLog, (std::vector<std::string>{ "B true" })) << "the last one on stays on and says so";
        EXPECT_TRUE(b->get_isOn());
        EXPECT_FALSE(a->get_isOn());
        EXPECT_FALSE(c->get_isOn());
        EXPECT_EQ(CheckAlpha(a), 0.0f);
        EXPECT_EQ(CheckAlpha(b), 1.0f);

        s_ControlLog.clear();
        b->set_isOn(true);
        EXPECT_TRUE(s_ControlLog.empty()) << "the same value sends nothing";

        c->OnPointerClick(Pointer(UI::PointerButton::Right, nullptr));
        EXPECT_FALSE(c->get_isOn()) << "right clicks do not flip";
    }

    TEST_F(ToggleTest, AllowAllOffAndTurnAllOff)
    {
        UI::ToggleGroup* loose = MakeGroup("loose", true);
        UI::Toggle* a = MakeToggle("A", loose, false);
        UI::Toggle* b = MakeToggle("B", loose, true);
        Click(b);
        EXPECT_FALSE(b->get_isOn());
        // With all-off allowed, the same click on the last member that is on does switch it off.
        EXPECT_FALSE(loose->AnyOn());
        (void)a;

        UI::ToggleGroup* strict = MakeGroup("strict", false);
        UI::Toggle* c = MakeToggle("C", strict, true);
        UI::Toggle* d = MakeToggle("D", strict, false);
        s_ControlLog.clear();
        // The group does not allow all-off, so the call has to lift that rule while it works and
        // restore it afterwards.
        strict->TurnAllOff();
        EXPECT_FALSE(c->get_isOn());
        EXPECT_FALSE(d->get_isOn());
        EXPECT_FALSE(strict->get_allowAllOff()) << "the flag is put back";
        // D was already off, so it has no change to report.
        EXPECT_EQ(s_ControlLog, (std::vector<std::string>{ "C false" }));
    }

    TEST_F(ToggleTest, MovingAnOnToggleBetweenGroupsTurnsTheNewGroupsOthersOff)
    {
        UI::ToggleGroup* first = MakeGroup("first", false);
        UI::ToggleGroup* second = MakeGroup("second", false);
        UI::Toggle* moving = MakeToggle("M", first, true);
        UI::Toggle* stay = MakeToggle("S", second, true);
        s_ControlLog.clear();
        // The toggle arrives switched on in a group that already has a member on. The newcomer
        // wins, and because its own value does not change, only the other member is logged.
        moving->set_group(second);
        EXPECT_FALSE(first->Members()->Contains(moving));
        EXPECT_TRUE(second->Members()->Contains(moving));
        EXPECT_FALSE(stay->get_isOn());
        EXPECT_EQ(s_ControlLog, (std::vector<std::string>{ "S false" }));

        // The lazy walk sees the state at the time it is walked.
        System::Collections::IEnumerable* on = second->OnMembers();
        // The member leaves after the walk object was made but before it is enumerated, so a list
        // copied at the time of the call could be out of date.
        stay->set_group(nullptr);
        int count = 0;
        // The interface pointers are cast back through the base object to the concrete walk type,
        // whose methods can then be called directly.
        System::Collections::IEnumerator* walk = static_cast<UI::ToggleGroupOnWalk*>(static_cast<TarmicObject*>(on))->GetEnumerator();
        while (static_cast<UI::ToggleGroupOnWalk*>(static_cast<TarmicObject*>(walk))->MoveNext())
            ++count;
        // Only the moved toggle is both on and still a member.
        EXPECT_EQ(count, 1);

        // Disabling leaves the group's list and keeps the field.
        moving->SetEnabled(false);
        EXPECT_FALSE(second->Members()->Contains(moving));
        // Membership in the list and the toggle's group field are separate: disabling removes the
        // toggle from the first and leaves the second alone.
        EXPECT_EQ(moving->get_group(), second);
    }

    TEST_F(ToggleTest, ANonMemberTurnedOnIsAnArgumentErrorNamingBoth)
    {
        UI::ToggleGroup* group = MakeGroup("the group", false);
        UI::Toggle* member = MakeToggle("member", group, true);
        // The stranger has no group at all, so its call below cannot pass the membership check.
        UI::Toggle* stranger = MakeToggle("stranger", nullptr, false);
        try
        {
            group->OnMemberTurnedOn(stranger);
            // Reached only if the call returns normally, so a missing exception fails the test and
            // does not slip through.
            ADD_FAILURE() << "no error";
        }
        catch (const Tarmic::ScriptException& error)
        {
            // The text is taken from the script exception object, since the message belongs to it.
            // Both names are needed in it to tell which toggle and which group were mixed up.
            const std::string message = Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(error.Object()));
            EXPECT_NE(message.find("stranger"), std::string::npos) << message;
            EXPECT_NE(message.find("the group"), std::string::npos) << message;
        }
        // The check comes before any member is switched off, so a refused call leaves the group
        // unchanged.
        EXPECT_TRUE(member->get_isOn()) << "the members are left as they were";
    }

    TEST_F(ToggleTest, AFadingCheckGraphicRunsOnItsOwnTween)
    {
        UI::Toggle* toggle = MakeToggle("T", nullptr, false);
        toggle->set_toggleTransition(UI::ToggleTransition::Fade);
        toggle->set_isOn(true);
        UI::Graphic* check = toggle->get_checkGraphic();
        // The tween is looked up on the check graphic and not on the toggle's own image, so this
        // fade is separate from the control's tint.
        ASSERT_NE(check->ColorTweens()->GetRunning(), nullptr) << "a fade over 0.1 s, not at once";
        // No frame has passed since the fade began, so the graphic still has its starting alpha.
        EXPECT_EQ(CheckAlpha(toggle), 0.0f);
        toggle->set_toggleTransition(UI::ToggleTransition::None);
        // Setting the same value does nothing, so the toggle has to go off before it can be
        // switched on again without a transition.
        toggle->set_isOn(false);
        toggle->set_isOn(true);
        // The full alpha at once shows that the change without a transition is not held back by
        // the fade started earlier.
        EXPECT_EQ(CheckAlpha(toggle), 1.0f);
    }
}
