// The dispatcher over script behaviours whose OnGUI methods are compiled into a test assembly: the
// layout pass, the depth order with the windows' place, control IDs across frames, Tab cycling,
// used events and the queue, and an OnGUI that throws.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/IMGUIManager.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/Object.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace GUIFixtures
{
    // "<tag>:<event type>" per OnGUI call, and "W:<call>" per window call, in order.
    std::vector<std::string>& Trace()
    {
        static std::vector<std::string> s_Trace;
        return s_Trace;
    }

    // The IDs each panel's controls got in its latest non-layout pass, by tag.
    std::map<int32_t, std::vector<int32_t>>& IDs()
    {
        static std::map<int32_t, std::vector<int32_t>> s_IDs;
        return s_IDs;
    }

    // Control hints per tag; a panel without an entry has no controls.
    std::map<int32_t, std::vector<int32_t>>& Hints()
    {
        static std::map<int32_t, std::vector<int32_t>> s_Hints;
        return s_Hints;
    }

    struct Panel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Panel, OrvixEngine::TarmicBehaviour, "GUITests", "Panel")
        TARMIC_FIELD(int32_t, m_Tag, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Depth, Tarmic::kFieldPublic)
        // The event type this panel uses, or -1.
        TARMIC_FIELD(int32_t, m_UseType, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnGUI)

        void OnGUI()
        {
            IMGUIState& state = GetIMGUIState();
            InputEvent& event = state.GetCurrentEvent();
            const int32_t type = event.type;
            Trace().push_back(std::to_string(m_Tag) + ":" + std::to_string(type));
            state.m_Depth = m_Depth;
            std::vector<int32_t> ids;
            for (int32_t hint : Hints()[m_Tag])
                ids.push_back(state.GetControlID(hint, 1));
            if (type != kGUIEventLayout)
                IDs()[m_Tag] = ids;
            if (type == m_UseType)
            {
                event.type = kGUIEventUsed;
                IDs()[-m_Tag] = { state.GetControlID(1, 1) };
            }
        }
    };

    struct Faulty : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Faulty, OrvixEngine::TarmicBehaviour, "GUITests", "Faulty")
        TARMIC_METHOD(OnGUI)

        void OnGUI()
        {
            GetIMGUIState().m_ClipStack.Push(GetIMGUIState().GetCurrentEvent(), Rectf(0.0f, 0.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f),
                Vector2f(0.0f, 0.0f), false);
            Tarmic::RaiseInvalidOperation("the panel broke");
        }
    };
}

TARMIC_REGISTER_CLASS("GUITests.dll", GUIFixtures::Panel)
TARMIC_REGISTER_CLASS("GUITests.dll", GUIFixtures::Faulty)

namespace
{
    using GUIFixtures::Trace;

    const bool s_ClassesRegistered = [] {
        ClassRegistry::Get().RegisterClassCallback(TarmicBehaviour::kClassID, &RegisterObjectClass<TarmicBehaviour>, nullptr, nullptr, nullptr);
        return true;
    }();

    struct LoggedEntry
    {
        std::string message;
        int instanceID;
    };
    std::vector<LoggedEntry> s_Entries;
    void Observe(const std::string& message, int, int instanceID)
    {
        s_Entries.push_back(LoggedEntry{ message, instanceID });
    }

    // The layout mode of every OnGUI call, by the order of the calls.
    std::vector<int32_t> s_LayoutModes;
    bool (*s_ModuleRunGUI)(void*, int32_t, int32_t, const ScriptingMethodRef&, int32_t) = nullptr;
    bool RecordingRunGUI(void* state, int32_t layoutMode, int32_t skinMode, const ScriptingMethodRef& method, int32_t instanceID)
    {
        s_LayoutModes.push_back(layoutMode);
        return s_ModuleRunGUI(state, layoutMode, skinMode, method, instanceID);
    }

    void TraceWindows(const char* call) { Trace().push_back(std::string("W:") + call); }
    const IMGUIWindowCalls kTracedWindows = {
        [](IMGUIState&) { return false; },
        [](IMGUIState&) -> OwnerGUIState* { return nullptr; },
        [](IMGUIState&) {},
        [](IMGUIState&) {},
        [](IMGUIState&) { TraceWindows("event"); },
        [](IMGUIState&) { TraceWindows("finish"); },
        [](IMGUIState&) {},
        [](IMGUIState&) { TraceWindows("draw"); },
        [](IMGUIState&) { TraceWindows("modal"); },
        [](IMGUIState&) {},
    };

    class IMGUIManagerTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            (void)s_ClassesRegistered;
            ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed"));
            EnsureGameObjectTestEnvironment();
            s_Manager = new TarmicManager(kMemBaseObject);
            s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "GUITests.dll" };
            LogCapture quiet;
            s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, s_Manager);
        }
        static void TearDownTestSuite()
        {
            SetManagerInContext(kTarmicManagerSlot, nullptr);
            delete s_Manager;
            s_Manager = nullptr;
            ScriptingRuntimeShutdown();
        }

        void SetUp() override
        {
            Trace().clear();
            GUIFixtures::IDs().clear();
            GUIFixtures::Hints().clear();
            s_LayoutModes.clear();
            CreateIMGUIModule();
            s_ModuleRunGUI = GetScriptBehaviourModules().runGUI;
            GetScriptBehaviourModules().runGUI = &RecordingRunGUI;
            GetGUIEventManager().Clear();
        }
        void TearDown() override
        {
            for (GameObject* object : m_Objects)
                DestroyGameObjectForTests(object);
            GetScriptBehaviourModules().runGUI = s_ModuleRunGUI;
            DestroyIMGUIModule();
            GetGUIEventManager().Clear();
        }

        TarmicBehaviour& AddPanel(int32_t tag, int32_t depth = 1, bool layout = true, int32_t useType = -1)
        {
            GameObject& object = MakeGameObject(("Panel" + std::to_string(tag)).c_str());
            m_Objects.push_back(&object);
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
            behaviour->UseGUILayout() = layout ? 1 : 0;
            behaviour->SetScriptClass(GUIFixtures::Panel::Class(), nullptr);
            auto* panel = static_cast<GUIFixtures::Panel*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
            panel->m_Tag = tag;
            panel->m_Depth = depth;
            panel->m_UseType = useType;
            return *behaviour;
        }

        static InputEvent Event(int32_t type, uint16_t character = 0, int32_t modifiers = 0)
        {
            InputEvent event;
            event.type = type;
            event.character = character;
            event.modifiers = modifiers;
            event.mousePosition = Vector2f(20.0f, 20.0f);
            return event;
        }

        // Runs one queued event through the dispatcher as the player loop does.
        static void Send(const InputEvent& event)
        {
            GetGUIEventManager().QueueEvent(event);
            GetIMGUIManager().ProcessEvents();
            GetGUIEventManager().Clear();
        }

        static std::vector<std::string> TraceWithout(int32_t type)
        {
            std::vector<std::string> result;
            const std::string suffix = ":" + std::to_string(type);
            for (const std::string& entry : Trace())
                if (entry.size() < suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
                    result.push_back(entry);
            return result;
        }

        static int32_t KeyboardControl() { return GetIMGUIManager().GetSavedKeyboardState().keyboardControl; }

        static TarmicManager* s_Manager;
        std::vector<GameObject*> m_Objects;
    };
    TarmicManager* IMGUIManagerTest::s_Manager = nullptr;

    TEST_F(IMGUIManagerTest, StartUpPublishesTheModuleAndCleanUpClearsItsEntries)
    {
        EXPECT_NE(GetIIMGUI(), nullptr);
        EXPECT_NE(GetIMGUIStatePtr(), nullptr);
        EXPECT_NE(GetScriptBehaviourModules().addGUIBehaviour, nullptr);
        GetScriptBehaviourModules().runGUI = s_ModuleRunGUI;
        DestroyIMGUIModule();
        EXPECT_EQ(GetIIMGUI(), nullptr);
        EXPECT_EQ(GetIMGUIStatePtr(), nullptr);
        EXPECT_EQ(GetScriptBehaviourModules().addGUIBehaviour, nullptr);
        EXPECT_EQ(GetScriptBehaviourModules().runGUI, nullptr);
        CreateIMGUIModule();
        GetScriptBehaviourModules().runGUI = &RecordingRunGUI;
    }

    TEST_F(IMGUIManagerTest, ALayoutBehaviourGetsALayoutPassBeforeEachEventAndOneWithoutLayoutIsCalledOncePerEvent)
    {
        AddPanel(1, 1, true);
        AddPanel(2, 1, false);
        Send(Event(kGUIEventMouseDown));
        Send(Event(kGUIEventKeyDown, 'a'));
        const std::vector<std::string> expected = { "2:0", "1:8", "1:0", "2:4", "1:8", "1:4" };
        EXPECT_EQ(Trace(), expected);
        const std::vector<int32_t> modes = { 0, 1, 1, 0, 1, 1 };
        EXPECT_EQ(s_LayoutModes, modes);
    }

    TEST_F(IMGUIManagerTest, DepthsOrderTheRepaintDownwardsAndInputUpwardsWithTheWindowsBetweenBelowOneAndTheRest)
    {
        GetIMGUIManager().SetWindowCalls(kTracedWindows);
        AddPanel(2, 2);
        AddPanel(5, -5);
        AddPanel(3, 3);
        AddPanel(0, 0);
        GetIMGUIManager().Repaint();
        const std::vector<std::string> repaint = { "3:7", "2:7", "W:draw", "0:7", "5:7", "W:modal" };
        EXPECT_EQ(TraceWithout(kGUIEventLayout), repaint);

        Trace().clear();
        Send(Event(kGUIEventMouseDown));
        const std::vector<std::string> input = { "5:0", "0:0", "W:event", "2:0", "W:finish", "3:0" };
        EXPECT_EQ(TraceWithout(kGUIEventLayout), input);
    }

    TEST_F(IMGUIManagerTest, AUsedEventStopsTheWalkLeavesTheQueueAndTheOthersStay)
    {
        AddPanel(1, 0, true, kGUIEventKeyDown);
        AddPanel(2, 5);
        GUIEventManager& queue = GetGUIEventManager();
        queue.QueueEvent(Event(kGUIEventMouseDown));
        queue.QueueEvent(Event(kGUIEventKeyDown, 'x'));
        queue.QueueEvent(Event(kGUIEventKeyUp, 'x'));
        GetIMGUIManager().ProcessEvents();
        const std::vector<std::string> calls = { "1:0", "2:0", "1:4", "1:5", "2:5" };
        EXPECT_EQ(TraceWithout(kGUIEventLayout), calls);
        ASSERT_EQ(queue.GetEventCount(), 2);
        EXPECT_EQ(queue.GetEvent(0).type, kGUIEventMouseDown);
        EXPECT_EQ(queue.GetEvent(1).type, kGUIEventKeyUp);
        EXPECT_EQ(GetIMGUIManager().GetLastEvent().type, kGUIEventKeyUp) << "the newest event is the repaint's template";
        // The panel asked for an ID after using the event.
        EXPECT_EQ(GUIFixtures::IDs()[-1], std::vector<int32_t>{ -1 });
    }

    TEST_F(IMGUIManagerTest, TwoIdenticalFramesGiveTheSameIDsAndANewHintBeforeThemGivesTheLaterControlsNewOnes)
    {
        AddPanel(1);
        GUIFixtures::Hints()[1] = { 100, 200, 300 };
        GetIMGUIManager().Repaint();
        const std::vector<int32_t> first = GUIFixtures::IDs()[1];
        GetIMGUIManager().Repaint();
        EXPECT_EQ(GUIFixtures::IDs()[1], first);
        Send(Event(kGUIEventMouseDown));
        EXPECT_EQ(GUIFixtures::IDs()[1], first) << "the layout pass and the event share the IDs";

        GUIFixtures::Hints()[1] = { 50, 100, 200, 300 };
        GetIMGUIManager().Repaint();
        const std::vector<int32_t> after = GUIFixtures::IDs()[1];
        ASSERT_EQ(after.size(), 4u);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_NE(after[i], first[i - 1]) << "control " << i;
    }

    TEST_F(IMGUIManagerTest, TabAndShiftTabCycleOverTheFocusableControlsOfTwoBehavioursAndWrap)
    {
        AddPanel(1, 1);
        AddPanel(2, 4);
        GUIFixtures::Hints()[1] = { 10, 11 };
        GUIFixtures::Hints()[2] = { 20, 21 };
        GetIMGUIManager().Repaint();
        const std::vector<int32_t> a = GUIFixtures::IDs()[1];
        const std::vector<int32_t> b = GUIFixtures::IDs()[2];
        const std::vector<int32_t> forward = { a[0], a[1], b[0], b[1], a[0] };
        for (int32_t expected : forward)
        {
            Send(Event(kGUIEventKeyDown, 9));
            EXPECT_EQ(KeyboardControl(), expected);
        }
        const std::vector<int32_t> backward = { b[1], b[0], a[1] };
        for (int32_t expected : backward)
        {
            // Back-tab with bit 4 set still counts as back-tab.
            Send(Event(kGUIEventKeyDown, 25 | 16, kGUIModifierShift));
            EXPECT_EQ(KeyboardControl(), expected);
        }
    }

    TEST_F(IMGUIManagerTest, AnUnusedMouseDownClearsTheKeyboardControlAndAUsedOneRaisesMouseUsed)
    {
        AddPanel(1);
        GUIFixtures::Hints()[1] = { 10 };
        GetIMGUIManager().Repaint();
        Send(Event(kGUIEventKeyDown, 9));
        ASSERT_NE(KeyboardControl(), 0);
        Send(Event(kGUIEventMouseDown));
        EXPECT_EQ(KeyboardControl(), 0);
        EXPECT_EQ(GetIMGUIManager().GetMouseUsed(), 0);

        AddPanel(2, 1, true, kGUIEventMouseDown);
        Send(Event(kGUIEventKeyDown, 9));
        const int32_t focused = KeyboardControl();
        ASSERT_NE(focused, 0);
        Send(Event(kGUIEventMouseDown));
        EXPECT_EQ(KeyboardControl(), focused);
        EXPECT_EQ(GetIMGUIManager().GetMouseUsed(), 1);
        // A repaint clears it again.
        GetIMGUIManager().Repaint();
        EXPECT_EQ(GetIMGUIManager().GetMouseUsed(), 0);
    }

    TEST_F(IMGUIManagerTest, WithoutGUIBehavioursNothingRunsAndTheMouseUsedFlagIsCleared)
    {
        AddPanel(1, 1, true, kGUIEventMouseDown);
        Send(Event(kGUIEventMouseDown));
        ASSERT_EQ(GetIMGUIManager().GetMouseUsed(), 1);
        DestroyGameObjectForTests(m_Objects.back());
        m_Objects.pop_back();
        Trace().clear();
        EXPECT_FALSE(GetIMGUIManager().HasGUIBehaviours());
        Send(Event(kGUIEventMouseDown));
        EXPECT_TRUE(Trace().empty());
        EXPECT_EQ(GetIMGUIManager().GetMouseUsed(), 0);
    }

    TEST_F(IMGUIManagerTest, AnOnGUIThatThrowsIsLoggedAgainstItsBehaviourAndLeavesTheStateClean)
    {
        GameObject& object = MakeGameObject("Broken");
        m_Objects.push_back(&object);
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour->SetScriptClass(GUIFixtures::Faulty::Class(), nullptr);
        AddPanel(2, 3);

        s_Entries.clear();
        LogCapture quiet;
        SetLogEntryObserver(&Observe);
        GetIMGUIManager().Repaint();
        SetLogEntryObserver(nullptr);

        int logged = 0;
        for (const LoggedEntry& entry : s_Entries)
            if (entry.message.find("the panel broke") != std::string::npos)
            {
                ++logged;
                EXPECT_EQ(entry.instanceID, behaviour->GetInstanceID());
            }
        EXPECT_EQ(logged, 2) << "the layout pass and the repaint each throw";
        EXPECT_EQ(quiet.Count("GUIClips"), 0) << "a thrown pass is not checked for balance";
        IMGUIState& state = GetIMGUIState();
        EXPECT_EQ(state.m_ClipStack.GetCount(), 0);
        EXPECT_EQ(state.m_GUIDepth, 0);
        EXPECT_EQ(state.m_CurrentOwner, nullptr);
        EXPECT_EQ(TraceWithout(kGUIEventLayout), std::vector<std::string>{ "2:7" }) << "the other behaviour still repaints";
    }
}
