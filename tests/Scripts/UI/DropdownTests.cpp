// The dropdown: value and caption, the template's checks, the shown list (its canvas, the blocker,
// the items top down and their navigation), choosing, the fade and the removal on unscaled time,
// and the flip of a list that would leave the canvas.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/UI/ControlTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;
    using ScriptObject = OrvixEngine::GameObject;

    namespace
    {
        TarmicString* ListStr(const char* text) { return Tarmic::StringNewUTF8(text); }
        std::string ListText(TarmicString* text) { return Tarmic::StringToUTF8(text); }
    }

    // Coroutines (the fade, the list's removal) and end-of-frame destroys wait in a delayed-call
    // manager of the test's own, stepped by Frame.
    class DropdownTest : public ControlTest
    {
    protected:
        DropdownTest() : m_Calls(kMemBaseObject) {}

        // Installs the test's own delayed-call manager in the global slot and remembers the
        // previous occupant, so work queued through that slot waits until Frame steps it instead
        // of running on a manager the test does not control.
        void SetUp() override
        {
            ControlTest::SetUp();
            m_SavedCalls = GetManagerFromContext(kDelayedCallManagerSlot);
            SetManagerInContext(kDelayedCallManagerSlot, &m_Calls);
        }

        void TearDown() override
        {
            // The base teardown comes first, while m_Calls still occupies the slot, so delayed
            // work queued or cancelled during it still reaches this manager. Only then is the
            // queue emptied and the earlier manager put back, which keeps the slot from pointing
            // at a member that dies with the fixture.
            ControlTest::TearDown();
            m_Calls.CleanupBeforeDestroy();
            SetManagerInContext(kDelayedCallManagerSlot, m_SavedCalls);
        }

        // Non-owning handles to what MakeDropdown built. The changes pointer refers to an entry of
        // m_Changes and is valid as long as the fixture lives.
        struct Parts
        {
            UI::Dropdown* dropdown = nullptr;
            UI::Text* caption = nullptr;
            OrvixEngine::RectTransform* templateRect = nullptr;
            GameObject* item = nullptr;
            UI::Text* itemText = nullptr;
            std::vector<int32_t>* changes = nullptr;
        };

        // A dropdown at (x, y) on the canvas with a caption, and a template below it: template >
        // content > item (a toggle) > item label. Options are given by text.
        Parts MakeDropdown(std::vector<const char*> options, float x = 0.0f, float y = 0.0f)
        {
            Parts parts;
            GameObject& root = MakeUIObject("dropdown", 160.0f, 30.0f, m_Canvas);
            RectOf(root)->SetAnchoredPosition(Vector2::Make(x, y));
            AddUI<UI::Image>(root);
            parts.caption = AddUI<UI::Text>(MakeUIObject("caption", 140.0f, 20.0f, &root));

            GameObject& templateObject = MakeUIObject("template", 0.0f, 150.0f, &root);
            parts.templateRect = RectOf(templateObject);
            // Both vertical anchors sit on the dropdown's bottom edge and the pivot is the
            // template's top, so the template hangs downwards. The offset of 2 lifts its top
            // slightly over that edge. The flip test relies on exactly these values: anchor y 0
            // and pivot y 1.
            parts.templateRect->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
            parts.templateRect->SetAnchorMax(Vector2::Make(1.0f, 0.0f));
            parts.templateRect->SetPivot(Vector2::Make(0.5f, 1.0f));
            parts.templateRect->SetAnchoredPosition(Vector2::Make(0.0f, 2.0f));
            AddUI<UI::Image>(templateObject);
            GameObject& content = MakeUIObject("content", 0.0f, 28.0f, &templateObject);
            OrvixEngine::RectTransform* contentRect = RectOf(content);
            // The content stretches across the template's width and hangs from its top. At 28 high
            // around a centred 20-high item, it leaves 4 units above and 4 below the item.
            contentRect->SetAnchorMin(Vector2::Make(0.0f, 1.0f));
            contentRect->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
            contentRect->SetPivot(Vector2::Make(0.5f, 1.0f));
            contentRect->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
            parts.item = &MakeUIObject("item", 0.0f, 20.0f, &content);
            OrvixEngine::RectTransform* itemRect = RectOf(*parts.item);
            itemRect->SetAnchorMin(Vector2::Make(0.0f, 0.5f));
            itemRect->SetAnchorMax(Vector2::Make(1.0f, 0.5f));
            UI::Image* itemBackground = AddUI<UI::Image>(*parts.item);
            UI::Toggle* toggle = AddUI<UI::Toggle>(*parts.item);
            // The item's background image doubles as the toggle's highlight graphic, so the toggle
            // needs no further object.
            toggle->set_highlightGraphic(itemBackground);
            parts.itemText = AddUI<UI::Text>(MakeUIObject("item label", 100.0f, 20.0f, parts.item));

            parts.dropdown = AddUI<UI::Dropdown>(root);
            parts.dropdown->set_template(parts.templateRect);
            parts.dropdown->set_captionText(parts.caption);
            parts.dropdown->set_itemText(parts.itemText);
            UI::Dropdown::OptionList* list = UI::Dropdown::OptionList::New();
            for (const char* option : options)
                list->Add(UI::DropdownOption::New(ListStr(option), nullptr));
            parts.dropdown->set_options(list);
            // The template is hidden only after the whole hierarchy is built and wired. Tests can
            // then tell the inactive template from the active copy that Show makes.
            templateObject.SetActive(false);
            // Each dropdown gets its own record, so a test that makes two of them can't mix up
            // their events.
            parts.changes = &m_Changes.emplace_back();
            std::vector<int32_t>* changes = parts.changes;
            // The listener is added last, so whatever assigning the options may raise is not
            // recorded. It captures the pointer to the fixture's vector by value rather than the
            // local Parts, which is copied out when this method returns.
            parts.dropdown->get_onValueChanged()->AddListener(
                OrvixEngine::Events::EventAction1<int32_t>::FromLambda([changes](int32_t value) { changes->push_back(value); }));
            return parts;
        }

        // The clock moves on and the frame's coroutines and delayed destroys run.
        void Frame(double seconds)
        {
            NextFrame(seconds);
            m_Calls.Update(kDelayedCallFrame);
        }

        void RunFrames(int count, double seconds)
        {
            for (int i = 0; i < count; ++i)
                Frame(seconds);
        }

        // Needs an open list that carries a CanvasGroup; nothing is checked for null, so call it
        // only after Show has succeeded and before the list is removed.
        static float ListAlpha(UI::Dropdown* dropdown)
        {
            return dropdown->get_listObject()->GetComponent<OrvixEngine::CanvasGroup>()->get_alpha();
        }

        // A deque, because emplace_back on it leaves references to existing elements valid. With a
        // vector, making a second dropdown could move the first record and leave its listener and
        // Parts with dangling pointers.
        std::deque<std::vector<int32_t>> m_Changes;
        DelayedCallManager m_Calls;
        Object* m_SavedCalls = nullptr;
    };

    TEST_F(DropdownTest, TheCaptionShowsTheChosenOptionAndValuesAreClamped)
    {
        Parts parts = MakeDropdown({ "A", "B", "C" });
        EXPECT_EQ(ListText(parts.caption->get_text()), "A");
        parts.dropdown->SetValue(1);
        EXPECT_EQ(ListText(parts.caption->get_text()), "B");
        // With three options the valid range is 0 to 2, so 7 becomes 2 and, further down, -3
        // becomes 0. The recorded changes are 1, 2, 0: listeners receive the clamped value, not
        // the requested one.
        parts.dropdown->SetValue(7);
        EXPECT_EQ(parts.dropdown->get_value(), 2);
        EXPECT_EQ(ListText(parts.caption->get_text()), "C");
        parts.dropdown->SetValue(-3);
        EXPECT_EQ(parts.dropdown->get_value(), 0);
        EXPECT_EQ(*parts.changes, (std::vector<int32_t>{ 1, 2, 0 }));

        Parts empty = MakeDropdown({});
        // A marker text is placed in the caption first, so a refresh that blanked it would be
        // noticed.
        empty.caption->set_text(ListStr("untouched"));
        empty.dropdown->RefreshCaption();
        EXPECT_EQ(ListText(empty.caption->get_text()), "untouched") << "no options change nothing";
    }

    TEST_F(DropdownTest, AMalformedTemplateIsReportedEachTimeAndNothingOpens)
    {
        struct Row
        {
            // This text is both the trace label and the key compared in the loop below. A row
            // whose text matches neither comparison falls into the last branch, so rename it in
            // both places.
            const char* what;
            const char* message;
        };
        const Row rows[] = {
            { "no template", "no template" },
            { "toggle on the template itself", "has no item" },
            { "item text outside the item", "item text" },
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            // A fresh dropdown for each row keeps one broken setup from affecting the next.
            Parts parts = MakeDropdown({ "A" });
            const std::string what = row.what;
            if (what == "no template")
                parts.dropdown->set_template(nullptr);
            else if (what == "toggle on the template itself")
            {
                // The only toggle sits on the template's root with no child beneath it, so there
                // is nothing that could be repeated as an item.
                GameObject& bare = MakeUIObject("bare template", 0.0f, 100.0f, m_Canvas);
                AddUI<UI::Toggle>(bare);
                parts.dropdown->set_template(RectOf(bare));
            }
            else
                parts.dropdown->set_itemText(parts.caption);
            // Capturing starts after the setup, so only messages from the two Show calls are
            // counted. Two are expected because a failed check must not be remembered and
            // silenced.
            LogCapture log;
            parts.dropdown->Show();
            parts.dropdown->Show();
            EXPECT_EQ(log.Count(row.message), 2) << "logged on every attempt";
            EXPECT_EQ(parts.dropdown->get_listObject(), nullptr);
            EXPECT_EQ(parts.dropdown->get_blocker(), nullptr);
            // The first row has no template to look at. For the bare template this check says more
            // than for the others: the test never deactivates it, so it has to be switched off by
            // the dropdown.
            if (what != "no template")
            {
                EXPECT_FALSE(parts.dropdown->get_template()->gameObject()->GetActiveSelf()) << "the template is left inactive";
            }
        }
    }

    TEST_F(DropdownTest, ShowBuildsTheSortedListItsItemsTopDownAndTheBlockerBelowIt)
    {
        // Placed at y 200 on the 800-high canvas, the list has room below and opens without being
        // flipped.
        Parts parts = MakeDropdown({ "A", "B", "C" }, 0.0f, 200.0f);
        parts.dropdown->SetValue(1);
        parts.dropdown->Show();
        ScriptObject* list = parts.dropdown->get_listObject();
        ASSERT_NE(list, nullptr);
        EXPECT_NE(list, parts.templateRect->gameObject()) << "a copy, not the template";
        EXPECT_TRUE(list->GetActiveSelf());
        EXPECT_FALSE(parts.templateRect->gameObject()->GetActiveSelf());
        OrvixEngine::Canvas* listCanvas = list->GetComponent<OrvixEngine::Canvas>();
        ASSERT_NE(listCanvas, nullptr);
        EXPECT_TRUE(listCanvas->get_overrideSorting());
        EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
        // These two checks look at the template, not at the copy: the components a list needs are
        // added to the original, from which the list is then cloned.
        EXPECT_NE(parts.templateRect->GetComponent<UI::GraphicRaycaster>(), nullptr) << "the template was equipped";
        EXPECT_NE(parts.itemText->transform()->GetParent()->GetComponent<UI::DropdownItem>(), nullptr);

        ScriptObject* blocker = parts.dropdown->get_blocker();
        ASSERT_NE(blocker, nullptr);
        OrvixEngine::Canvas* blockerCanvas = blocker->GetComponent<OrvixEngine::Canvas>();
        EXPECT_TRUE(blockerCanvas->get_overrideSorting());
        // One below the list's 30000, so the blocker covers the rest of the canvas while the list
        // above it still receives its own clicks.
        EXPECT_EQ(blockerCanvas->get_sortingOrder(), 29999);
        OrvixEngine::RectTransform* blockerRect = blocker->GetComponent<OrvixEngine::RectTransform>();
        EXPECT_EQ(blockerRect->GetParent(), parts.dropdown->transform()->GetParent()) << "it covers the nearest canvas";
        // The same size as the canvas, so a click anywhere beside the list lands on the blocker.
        EXPECT_EQ(blockerRect->GetRect().get_size().x, 800.0f);
        EXPECT_EQ(blockerRect->GetRect().get_size().y, 800.0f);
        EXPECT_EQ(blocker->GetComponent<UI::Image>()->get_color().a, 0.0f);
        EXPECT_NE(blocker->GetComponent<OrvixEngine::CanvasRenderer>(), nullptr) << "its clear image is drawn and so can be hit";

        UI::Dropdown::ItemList* items = parts.dropdown->get_items();
        ASSERT_EQ(items->get_Count(), 3);
        const char* texts[] = { "A", "B", "C" };
        // Starts far above any real position so that the first item passes the comparison; from
        // then on each y must be lower than the last.
        float previousY = 1e9f;
        for (int32_t i = 0; i < 3; ++i)
        {
            UI::DropdownItem* item = items->get_Item(i);
            EXPECT_EQ(ListText(item->get_text()->get_text()), texts[i]);
            EXPECT_EQ(item->get_toggle()->get_isOn(), i == 1);
            const float y = item->get_rectTransform()->GetAnchoredPosition().y;
            EXPECT_LT(y, previousY) << "item " << i << " is below the one before";
            previousY = y;
            EXPECT_EQ(item->get_rectTransform()->GetSizeDelta().y, 20.0f);
        }
        EXPECT_EQ(m_System->get_selectedObject(), items->get_Item(1)->gameObject()) << "the chosen item is selected";
        // The middle item is the one with neighbours on both sides. Up and left both lead to item
        // 0, down and right both to item 2, so either axis walks the list.
        UI::NavigationSettings middle = items->get_Item(1)->get_toggle()->get_navigation();
        EXPECT_EQ(middle.get_mode(), UI::NavigationMode::ExplicitTargets);
        EXPECT_EQ(middle.get_selectOnUp(), items->get_Item(0)->get_toggle());
        EXPECT_EQ(middle.get_selectOnDown(), items->get_Item(2)->get_toggle());
        EXPECT_EQ(middle.get_selectOnLeft(), items->get_Item(0)->get_toggle());
        EXPECT_EQ(middle.get_selectOnRight(), items->get_Item(2)->get_toggle());
        EXPECT_EQ(ListAlpha(parts.dropdown), 0.0f) << "the list fades in from clear";
        // Ten frames of 0.02 s make 0.2 s, longer than the 0.15 s fade, so the alpha has reached
        // its end value exactly.
        RunFrames(10, 0.02);
        EXPECT_EQ(ListAlpha(parts.dropdown), 1.0f);
    }

    TEST_F(DropdownTest, ChoosingAnItemRaisesOnceFadesOutAndRemovesTheListEvenWithTimeStopped)
    {
        Parts parts = MakeDropdown({ "A", "B", "C" }, 0.0f, 200.0f);
        parts.dropdown->Show();
        RunFrames(10, 0.02);
        // Switching a toggle on stands for the user's choice: the item's own handler sets the
        // value and closes the list.
        parts.dropdown->get_items()->get_Item(2)->get_toggle()->set_isOn(true);
        EXPECT_EQ(*parts.changes, (std::vector<int32_t>{ 2 }));
        EXPECT_EQ(parts.dropdown->get_blocker(), nullptr) << "the blocker goes at once";
        ASSERT_NE(parts.dropdown->get_listObject(), nullptr) << "the list stays while it fades";
        // 0.05 s is about a third of the fade, so the alpha has to lie strictly between its two
        // ends.
        Frame(0.05);
        const float fading = ListAlpha(parts.dropdown);
        EXPECT_LT(fading, 1.0f);
        EXPECT_GT(fading, 0.0f);
        parts.dropdown->Show();
        EXPECT_EQ(parts.dropdown->get_blocker(), nullptr) << "no second list while the first fades out";
        // Together with the 0.05 s above, eight frames of 0.02 s give 0.21 s, past the 0.15 s
        // after which the list is removed.
        RunFrames(8, 0.02);
        EXPECT_EQ(parts.dropdown->get_listObject(), nullptr) << "gone after 0.15 s";
        EXPECT_EQ(*parts.changes, (std::vector<int32_t>{ 2 }));

        // The chosen item again: closes, raises nothing.
        parts.dropdown->Show();
        ASSERT_NE(parts.dropdown->get_listObject(), nullptr);
        UI::Toggle* chosen = parts.dropdown->get_items()->get_Item(2)->get_toggle();
        EXPECT_TRUE(chosen->get_isOn());
        // Clicking an item that is already on turns its toggle off. The dropdown must still treat
        // that as a choice: it closes, and since the value stays 2 no second event is recorded.
        chosen->set_isOn(false);
        EXPECT_EQ(parts.dropdown->get_blocker(), nullptr);
        EXPECT_EQ(*parts.changes, (std::vector<int32_t>{ 2 }));
        // Lets the closing list disappear; a Show during the fade would be ignored, as checked
        // above.
        RunFrames(10, 0.02);

        // A paused game: the fade and the removal run on unscaled time.
        m_Time.SetTimeScale(0.0f);
        parts.dropdown->Show();
        ASSERT_NE(parts.dropdown->get_blocker(), nullptr);
        // Calls the button's click handler directly, without a raycast, so the position given does
        // not decide what is hit.
        parts.dropdown->get_blocker()->GetComponent<UI::Button>()->OnPointerClick(PointerAt(0.0f, 0.0f));
        EXPECT_EQ(parts.dropdown->get_blocker(), nullptr) << "a tap on the blocker closes";
        RunFrames(10, 0.02);
        EXPECT_EQ(parts.dropdown->get_listObject(), nullptr) << "removed although the time scale is 0";
        parts.dropdown->Show();
        EXPECT_NE(parts.dropdown->get_listObject(), nullptr) << "and the dropdown opens again";
        m_Time.SetTimeScale(1.0f);
    }

    TEST_F(DropdownTest, AListThatWouldLeaveTheCanvasOpensTheOtherWay)
    {
        // On the 800-high canvas with its origin in the middle, the bottom edge is at -400. At
        // -380 only about 20 units remain below, while three items of 20 need at least 60.
        Parts low = MakeDropdown({ "A", "B", "C" }, 0.0f, -380.0f);
        low.dropdown->Show();
        ASSERT_NE(low.dropdown->get_listObject(), nullptr);
        OrvixEngine::RectTransform* lowList = low.dropdown->get_listObject()->GetComponent<OrvixEngine::RectTransform>();
        // Flipping mirrors the template vertically: pivot y goes from 1 to 0 and anchor y from 0
        // to 1, so the list's bottom now sits at the dropdown's top edge.
        EXPECT_EQ(lowList->GetPivot().y, 0.0f) << "mirrored: it grows upwards";
        EXPECT_EQ(lowList->GetAnchorMin().y, 1.0f);

        Parts high = MakeDropdown({ "A", "B", "C" }, 0.0f, 200.0f);
        high.dropdown->Show();
        OrvixEngine::RectTransform* highList = high.dropdown->get_listObject()->GetComponent<OrvixEngine::RectTransform>();
        EXPECT_EQ(highList->GetPivot().y, 1.0f) << "room below: it opens downwards as the template does";
    }

    TEST_F(DropdownTest, WithoutOptionsAnEmptyListOpens)
    {
        Parts parts = MakeDropdown({}, 0.0f, 200.0f);
        parts.dropdown->Show();
        ASSERT_NE(parts.dropdown->get_listObject(), nullptr);
        EXPECT_EQ(parts.dropdown->get_items()->get_Count(), 0);
        // The copy still contains the item it was cloned with. The search passes over inactive
        // objects, so null here means that leftover item is hidden and not shown as a blank entry.
        UI::DropdownItem* itemTemplate = parts.dropdown->get_listObject()->GetComponentInChildren<UI::DropdownItem>();
        EXPECT_EQ(itemTemplate, nullptr) << "the copied item template is inactive";
    }
}
