// The event system: one running system, the module chosen each frame (switching frames process
// nothing, the fallback when none asks), the selection and its guard, and the ranking of hits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;

    // One shared log for all modules and recorders, so a test can compare the order of calls
    // across objects. SetUp empties it, and tests clear it between steps to look at a single
    // frame.
    std::vector<std::string> s_Events;

    // A module whose answers come from plain fields, so a test can change between two updates
    // whether it is supported and wants control. Every call except those two queries is logged
    // with the module's label, or "?" while no label is set.
    struct TestModule : UI::InputModuleBase
    {
        TARMIC_CLASS(TestModule, UI::InputModuleBase, "UITests", "TestModule")
        TARMIC_FIELD(bool, m_Supported, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_Wants, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_Label, Tarmic::kFieldPublic)
        TARMIC_METHOD(Process, Tarmic::kOverride)
        TARMIC_METHOD(IsSupported, Tarmic::kOverride)
        TARMIC_METHOD(ShouldActivate, Tarmic::kOverride)
        TARMIC_METHOD(Activate, Tarmic::kOverride)
        TARMIC_METHOD(Deactivate, Tarmic::kOverride)
        TARMIC_METHOD(Tick, Tarmic::kOverride)

        std::string Label() { return m_Label != nullptr ? Tarmic::StringToUTF8(m_Label) : std::string("?"); }
        void Process() { s_Events.push_back(Label() + " process"); }
        bool IsSupported() { return m_Supported; }
        bool ShouldActivate() { return m_Wants; }
        void Activate() { s_Events.push_back(Label() + " activate"); }
        void Deactivate() { s_Events.push_back(Label() + " deactivate"); }
        void Tick() { s_Events.push_back(Label() + " tick"); }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", TestModule)

    // Records selection changes; one that reselects while being told runs into the guard.
    struct SelectionRecorder : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SelectionRecorder, OrvixEngine::TarmicBehaviour, "UITests", "SelectionRecorder")
        TARMIC_IMPLEMENTS(UI::SelectHandler)
        TARMIC_IMPLEMENTS(UI::DeselectHandler)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_Reselect, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnSelect, Tarmic::kVirtual)
        TARMIC_METHOD(OnDeselect, Tarmic::kVirtual)

        std::string Name() { return Tarmic::StringToUTF8(gameObject()->GetName()); }
        // The event is logged before the reselect, so the log shows that this object was told even
        // when the nested change is refused.
        void OnSelect(UI::UIEvent* data)
        {
            s_Events.push_back("select " + Name());
            if (m_Reselect != nullptr)
                data->set_selectedObject(m_Reselect);
        }
        void OnDeselect(UI::UIEvent*) { s_Events.push_back("deselect " + Name()); }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", SelectionRecorder)

    struct TestRaycaster : UI::RaycasterBase
    {
        TARMIC_CLASS(TestRaycaster, UI::RaycasterBase, "UITests", "TestRaycaster")
        TARMIC_FIELD(OrvixEngine::Camera*, m_Camera, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_SortingOrder, Tarmic::kFieldPublic)
        TARMIC_METHOD(Raycast, Tarmic::kOverride)
        TARMIC_METHOD(get_eventCamera, Tarmic::kOverride)

        // Two hits at one distance, appended with their index.
        void Raycast(UI::PointerEvent*, HitList* hits)
        {
            // The two hits differ only in their index, which makes the index the sole way to tell
            // whether sorting kept their order.
            for (int i = 0; i < 2; ++i)
            {
                UI::UIRaycastHit hit{};
                hit.hitObject = gameObject();
                hit.raycaster = this;
                hit.distance = 1.0f;
                hit.sortingOrder = m_SortingOrder;
                // The count is read before adding and the list is shared by all raycasters, so
                // numbering continues: the first raycaster's hits get 0 and 1, the second's 2 and
                // 3.
                hit.index = float(hits->get_Count());
                hits->Add(hit);
            }
        }
        OrvixEngine::Camera* get_eventCamera() { return m_Camera; }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", TestRaycaster)

    class EventSystemTest : public UIScriptTest
    {
    protected:
        void SetUp() override
        {
            // The active system is static and outlives a test. Without resetting it, a system left
            // from an earlier test could keep the first one created here from becoming active.
            UIScriptTest::SetUp();
            s_Events.clear();
            UI::EventSystem::set_activeSystem(nullptr);
        }

        // Attaches a module to the object that holds the event system. The fields are filled after
        // the component is added, so they take effect from the next update, not while it is being
        // added.
        TestModule* Module(GameObject& owner, const char* label, bool supported, bool wants)
        {
            TestModule* module = AddScriptAs<TestModule>(owner);
            module->m_Label = Tarmic::StringNewUTF8(label);
            module->m_Supported = supported;
            module->m_Wants = wants;
            return module;
        }
        OrvixEngine::GameObject* Script(GameObject& gameObject) { return ScriptOf<OrvixEngine::GameObject>(&gameObject); }
    };

    TEST_F(EventSystemTest, OnlyTheFirstEnabledSystemRunsAndDisablingItLeavesNone)
    {
        GameObject& a = MakeObject("a");
        GameObject& b = MakeObject("b");
        UI::EventSystem* first = AddScriptAs<UI::EventSystem>(a);
        UI::EventSystem* second = AddScriptAs<UI::EventSystem>(b);
        Module(a, "A", true, true);
        Module(b, "B", true, true);
        EXPECT_EQ(UI::EventSystem::get_activeSystem(), first);
        // Both updates are called by hand, so the second system gets its chance and must decline:
        // B wants control, yet not even its tick is logged. A is activated but does not process in
        // this frame.
        first->Update();
        second->Update();
        EXPECT_EQ(s_Events, (std::vector<std::string>{ "A tick", "A activate" }));

        a.SetActive(false);
        EXPECT_EQ(UI::EventSystem::get_activeSystem(), nullptr);
        EXPECT_EQ(first->get_activeModule(), nullptr);
        s_Events.clear();
        second->Update();
        EXPECT_TRUE(s_Events.empty()) << "the second system waits until it is enabled again";
        // A waiting system is not promoted when the active one goes away. Turning its object off
        // and on enables it again, and with no active system left it takes the place.
        b.SetActive(false);
        b.SetActive(true);
        EXPECT_EQ(UI::EventSystem::get_activeSystem(), second);
    }

    TEST_F(EventSystemTest, AModuleThatActivatesInAFrameProcessesFromTheNext)
    {
        GameObject& owner = MakeObject("events");
        UI::EventSystem* system = AddScriptAs<UI::EventSystem>(owner);
        TestModule* quiet = Module(owner, "quiet", true, false);
        TestModule* eager = Module(owner, "eager", false, false);
        (void)quiet;
        // Neither module asks for control, so the first supported one is used. Both are ticked
        // before the choice is made, including "eager", which is unsupported at this point.
        system->Update();
        EXPECT_EQ(s_Events, (std::vector<std::string>{ "quiet tick", "eager tick", "quiet activate" })) << "the fallback: first supported";
        s_Events.clear();
        system->Update();
        EXPECT_EQ(s_Events, (std::vector<std::string>{ "quiet tick", "eager tick", "quiet process" }));

        // Both flags are needed for a takeover. In the switching frame the old module is
        // deactivated before the new one is activated, and neither processes; "eager" does so only
        // in the following update.
        eager->m_Supported = true;
        eager->m_Wants = true;
        s_Events.clear();
        system->Update();
        EXPECT_EQ(s_Events, (std::vector<std::string>{ "quiet tick", "eager tick", "quiet deactivate", "eager activate" }));
        s_Events.clear();
        system->Update();
        EXPECT_EQ(s_Events.back(), "eager process");
    }

    TEST_F(EventSystemTest, SelectionSendsDeselectThenSelectOnceAndRefusesAChangeInsideOne)
    {
        GameObject& owner = MakeObject("events");
        UI::EventSystem* system = AddScriptAs<UI::EventSystem>(owner);
        GameObject& one = MakeObject("one");
        GameObject& two = MakeObject("two");
        AddScriptAs<SelectionRecorder>(one);
        SelectionRecorder* recorderTwo = AddScriptAs<SelectionRecorder>(two);

        system->SetSelectedObject(Script(one));
        // Selecting the same object again is deliberately repeated: the expected log has a single
        // "select one", so an unchanged selection sends nothing.
        system->SetSelectedObject(Script(one));
        system->SetSelectedObject(Script(two));
        system->SetSelectedObject(nullptr);
        EXPECT_EQ(s_Events, (std::vector<std::string>{ "select one", "deselect one", "select two", "deselect two" }));
        EXPECT_EQ(system->get_selectedObject(), nullptr);

        s_Events.clear();
        // When "two" is told of its selection it tries to select "one" from inside the handler.
        // The nested call must be refused and logged, and the outer selection must stand.
        recorderTwo->m_Reselect = Script(one);
        LogCapture log;
        system->SetSelectedObject(Script(two));
        EXPECT_EQ(log.Count("while already selecting an object"), 1);
        EXPECT_EQ(system->get_selectedObject(), Script(two)) << "the outer change completes";
        // The guard has to be lowered again after the refused call; if it stayed up, every later
        // selection would be turned away.
        EXPECT_FALSE(system->get_isSelecting());
        // Nothing was selected beforehand, so there is no deselect, and the refused change told
        // "one" nothing.
        EXPECT_EQ(s_Events, (std::vector<std::string>{ "select two" }));
    }

    TEST_F(EventSystemTest, HitsRankByCameraDepthFirstAndKeepTheirOrderWhenEqual)
    {
        GameObject& owner = MakeObject("events");
        UI::EventSystem* system = AddScriptAs<UI::EventSystem>(owner);
        GameObject& nearObject = MakeObject("near camera");
        GameObject& farObject = MakeObject("far camera");
        ::Camera& deep = *static_cast<::Camera*>(AddComponent(nearObject, ::Camera::kClassID, nullptr, nullptr));
        ::Camera& shallow = *static_cast<::Camera*>(AddComponent(farObject, ::Camera::kClassID, nullptr, nullptr));
        deep.SetDepth(1.0f);
        shallow.SetDepth(0.0f);
        // The back raycaster registers first, so its hits are cast first.
        TestRaycaster* back = AddScriptAs<TestRaycaster>(farObject);
        TestRaycaster* front = AddScriptAs<TestRaycaster>(nearObject);
        front->m_Camera = ScriptOf<OrvixEngine::Camera>(&deep);
        back->m_Camera = ScriptOf<OrvixEngine::Camera>(&shallow);
        // The sorting orders are set against the camera depths on purpose: the back raycaster has
        // 10 and the front 0. If the order were compared first, the back hits would win.
        front->m_SortingOrder = 0;
        back->m_SortingOrder = 10;

        UI::EventSystem::HitList* hits = UI::EventSystem::HitList::New();
        system->RaycastAll(UI::PointerEvent::New(system), hits);
        ASSERT_EQ(hits->get_Count(), 4);
        EXPECT_EQ(hits->get_Item(0).GetRaycaster(), front) << "depth 1 outranks a higher sorting order";
        // The front raycaster is cast second, so its hits carry indices 2 and 3. They move to the
        // head of the list as a pair, followed by the back hits 0 and 1, each pair in its cast
        // order.
        EXPECT_EQ(hits->get_Item(0).index, 2.0f);
        EXPECT_EQ(hits->get_Item(1).index, 3.0f);
        EXPECT_EQ(hits->get_Item(2).index, 0.0f);
        EXPECT_EQ(hits->get_Item(3).index, 1.0f);

        // Within one raycaster: signed orders, then distance with NaN smallest, then the index.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Copies of the two front hits, which are equal apart from indices 2 and 3, so each step
        // below changes just the field under test and leaves the list alone.
        UI::UIRaycastHit a = hits->get_Item(0), b = hits->get_Item(1);
        a.sortingOrder = -1;
        b.sortingOrder = 1;
        // A positive result places a after b, since the higher order comes first. Read as
        // unsigned, -1 would become a huge number and a would wrongly win.
        EXPECT_GT(UI::EventSystem::CompareHits(a, b), 0);
        b.sortingOrder = -1;
        a.distance = nan;
        // The orders are equal again, so distance decides between NaN and 1. A plain less-than
        // with NaN is false both ways and would give no consistent sort order; ranking NaN as
        // smallest does, and puts a first.
        EXPECT_LT(UI::EventSystem::CompareHits(a, b), 0);
        b.distance = nan;
        EXPECT_LT(UI::EventSystem::CompareHits(a, b), 0) << "equal otherwise: the index decides";
        // With the last difference removed the comparison must return 0, as two equal hits may not
        // claim to precede each other.
        b.index = a.index;
        EXPECT_EQ(UI::EventSystem::CompareHits(a, b), 0);

        UI::UIRaycastHit cleared = a;
        // Only the copy is cleared, because a is still needed for the description below. Clearing
        // makes the hit invalid, resets the normal to point up, and leaves an empty description.
        cleared.Clear();
        EXPECT_FALSE(cleared.get_isValid());
        EXPECT_EQ(cleared.worldNormal.y, 1.0f);
        EXPECT_EQ(Tarmic::StringToUTF8(cleared.Describe()), "");
        EXPECT_NE(Tarmic::StringToUTF8(a.Describe()).find("sortingOrder: -1"), std::string::npos);
    }
}
