// Dispatch to handler components: up the hierarchy past a disabled handler, on with the next
// handler after one raises, a walk started inside a handler, a record of the wrong type, and the
// refusal of a missing result list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;

    // A click handler that counts its calls, may raise, and may start a walk of its own.
    struct ClickCounter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ClickCounter, OrvixEngine::TarmicBehaviour, "UITests", "ClickCounter")
        TARMIC_IMPLEMENTS(UI::PointerClickHandler)
        TARMIC_FIELD(int32_t, m_Clicks, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_Raise, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_NestedRoot, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_NestedResult, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)

        void OnPointerClick(UI::PointerEvent* data)
        {
            // Counted before the nested walk and the raise, so a call that ends in an exception
            // still shows in m_Clicks.
            ++m_Clicks;
            // The nested walk runs to its end while the outer one is still inside this call, and
            // it passes on the same event record.
            if (m_NestedRoot != nullptr)
                m_NestedResult = UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(m_NestedRoot, data,
                    UI::UIDispatch::Handler<UI::PointerClickHandler>());
            if (m_Raise)
                Tarmic::RaiseInvalidOperation("the first handler failed");
        }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", ClickCounter)

    class UIDispatchTest : public UIScriptTest
    {
    protected:
        ClickCounter* Counter(GameObject& gameObject) { return AddScriptAs<ClickCounter>(gameObject); }
        // UIDispatch takes and returns script-side objects, while the tests build native ones.
        // This turns one into the other, so results can be compared by pointer.
        OrvixEngine::GameObject* Script(GameObject& gameObject) { return ScriptOf<OrvixEngine::GameObject>(&gameObject); }
        UI::PointerEvent* Click() { return UI::PointerEvent::New(nullptr); }
        UI::HandlerFunction<UI::PointerClickHandler*>* OnClick() { return UI::UIDispatch::Handler<UI::PointerClickHandler>(); }
    };

    TEST_F(UIDispatchTest, AClickSentUpFromAGrandchildReachesOnlyTheEnabledGrandparent)
    {
        GameObject& grandparent = MakeObject("grandparent");
        GameObject& parent = MakeObject("parent", &grandparent);
        GameObject& child = MakeObject("child", &parent);
        ClickCounter* top = Counter(grandparent);
        // Added through AddScript because SetEnabled is called on the native behaviour. The script
        // object that holds the click count is fetched from it afterwards.
        TarmicBehaviour& disabled = AddScript(parent, ClickCounter::Class());
        disabled.SetEnabled(false);
        ClickCounter* middle = static_cast<ClickCounter*>(ScriptInstance(disabled));

        // The child has no handler and the parent's is disabled, so the walk climbs two levels. It
        // returns the object that handled the click, not the one it started from.
        EXPECT_EQ(UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(Script(child), Click(), OnClick()), Script(grandparent));
        EXPECT_EQ(top->m_Clicks, 1);
        EXPECT_EQ(middle->m_Clicks, 0);
        EXPECT_EQ(UI::UIDispatch::FindHandler<UI::PointerClickHandler>(Script(child)), Script(grandparent));
        // CanHandle asks about this object alone. The disabled handler does not count, and neither
        // does the enabled one on the grandparent.
        EXPECT_FALSE(UI::UIDispatch::CanHandle<UI::PointerClickHandler>(Script(parent)));
        EXPECT_EQ(top->m_Clicks, 1) << "finding a handler calls none";

        // An inactive object has no handlers; a null root finds nothing.
        grandparent.SetActive(false);
        EXPECT_FALSE(UI::UIDispatch::Send<UI::PointerClickHandler>(Script(grandparent), Click(), OnClick()));
        EXPECT_EQ(UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(nullptr, Click(), OnClick()), nullptr);
    }

    TEST_F(UIDispatchTest, AHandlerThatRaisesIsLoggedAndTheNextStillRuns)
    {
        GameObject& target = MakeObject("target");
        ClickCounter* first = Counter(target);
        ClickCounter* second = Counter(target);
        // The handler added first is the one that raises, so the second can only be counted if
        // Send goes on after the exception. Send still returns true.
        first->m_Raise = true;
        LogCapture log;
        EXPECT_TRUE(UI::UIDispatch::Send<UI::PointerClickHandler>(Script(target), Click(), OnClick()));
        EXPECT_EQ(log.Count("the first handler failed"), 1);
        EXPECT_EQ(first->m_Clicks, 1);
        EXPECT_EQ(second->m_Clicks, 1);

        // A record of the wrong type reaches no handler; each refusal is logged and Send still
        // answers that handlers existed.
        log.Clear();
        first->m_Raise = false;
        EXPECT_TRUE(UI::UIDispatch::Send<UI::PointerClickHandler>(Script(target), UI::UIEvent::New(nullptr), OnClick()));
        // Both counts are still 1 from the first Send, so a sum of 2 shows that neither handler
        // was called with the plain UIEvent.
        EXPECT_EQ(first->m_Clicks + second->m_Clicks, 2);
        // The type is checked for each handler, so two handlers give two log entries.
        EXPECT_EQ(log.Count("passed to event expecting PointerEvent"), 2);
    }

    TEST_F(UIDispatchTest, AWalkStartedInsideAHandlerLeavesTheOuterWalkAsItWas)
    {
        GameObject& outerTop = MakeObject("outer top");
        GameObject& outerHandler = MakeObject("outer handler", &outerTop);
        GameObject& outerRoot = MakeObject("outer root", &outerHandler);
        // A separate tree, whose handler is two levels above its root where the outer one is a
        // single level up. If both walks shared their state, the inner one would overwrite it with
        // objects of this tree, and the outer result would show it.
        GameObject& innerTop = MakeObject("inner top");
        GameObject& innerMiddle = MakeObject("inner middle", &innerTop);
        GameObject& innerRoot = MakeObject("inner root", &innerMiddle);
        ClickCounter* outer = Counter(outerHandler);
        ClickCounter* above = Counter(outerTop);
        ClickCounter* inner = Counter(innerTop);
        // Only this handler has a nested root. The inner one's stays null, so the nesting ends
        // after one level.
        outer->m_NestedRoot = Script(innerRoot);

        // The returned object is settled only after the nested walk has finished, so it must still
        // be the outer handler's.
        EXPECT_EQ(UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(Script(outerRoot), Click(), OnClick()), Script(outerHandler));
        EXPECT_EQ(outer->m_NestedResult, Script(innerTop));
        EXPECT_EQ(inner->m_Clicks, 1);
        EXPECT_EQ(above->m_Clicks, 0) << "the walk stops at the first object with handlers";
    }

    TEST_F(UIDispatchTest, CollectingIntoNoListIsAnArgumentErrorEvenForNoObject)
    {
        // Both arguments are null on purpose. The list has to be checked before the object,
        // because returning early for a null object would hide the missing list.
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { UI::UIDispatch::CollectHandlers<UI::PointerClickHandler>(nullptr, nullptr); });
        // An assertion that ends the test here, because the next line dereferences the raised
        // object.
        ASSERT_NE(raised, nullptr);
        // The name of the exact class is compared, so an exception of a derived class would fail
        // too.
        EXPECT_EQ(std::string(raised->m_Class->m_Name), "ArgumentException");
    }
}
