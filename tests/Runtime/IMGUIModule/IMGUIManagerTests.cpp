// The dispatcher over script behaviours whose OnGUI methods are compiled into a test assembly: the
// layout pass, the depth order with the windows' place, control IDs across frames, Tab cycling,
// used events and the queue, an OnGUI that throws, and the GUI windows such a behaviour declares,
// whose function is a static method of the test assembly.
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
#include "Runtime/IMGUIModule/GUIScriptMethods.h"
#include "Runtime/IMGUIModule/GUIWindows.h"
#include "Runtime/IMGUIModule/IMGUIManager.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/Object.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace GUIFixtures
{
    // "<tag>:<event type>" per OnGUI call, and "W:<call>" per window call, in order.
    std::vector<std::string>& Trace()
    {
        // OnGUI is called by the engine and cannot return anything to a test, so the fixtures
        // report through function-local statics like this one. They outlive a test; SetUp clears
        // the ones that would carry over, and the layout test clears its button list itself.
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

    // A script class whose behaviour is steered by its fields. AddPanel fills them in once the
    // instance exists, and the tests read the outcome from Trace() and IDs().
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
            // The type is copied first because the panel may overwrite event.type further down,
            // and the trace and the comparisons need the type it was called with.
            const int32_t type = event.type;
            Trace().push_back(std::to_string(m_Tag) + ":" + std::to_string(type));
            // The dispatcher learns a panel's depth from inside OnGUI, so a panel has to be called
            // once before its depth can count.
            state.m_Depth = m_Depth;
            std::vector<int32_t> ids;
            for (int32_t hint : Hints()[m_Tag])
                ids.push_back(state.GetControlID(hint, 1));
            // The layout pass requests the same IDs but does not record them, so the stored list
            // comes from the event or repaint that followed.
            if (type != kGUIEventLayout)
                IDs()[m_Tag] = ids;
            // With -1 no event type matches. A panel set to use key-downs leaves its own layout
            // pass alone, because that pass arrives with the layout type.
            if (type == m_UseType)
            {
                event.type = kGUIEventUsed;
                // This request comes after the event was marked used. It is filed under the
                // negated tag so that it does not replace the panel's ordinary IDs.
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
            // The clip is pushed and deliberately not popped: the exception leaves the stack
            // unbalanced, and the test then checks that the dispatcher has emptied it.
            GetIMGUIState().m_ClipStack.Push(GetIMGUIState().GetCurrentEvent(), Rectf(0.0f, 0.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f),
                Vector2f(0.0f, 0.0f), false);
            Tarmic::RaiseInvalidOperation("the panel broke");
        }
    };

    struct WindowDeclaration
    {
        int32_t id;
        Rectf rect;
        bool modal;
    };

    // What the window panel declares in each OnGUI, in order.
    std::vector<WindowDeclaration>& Declarations()
    {
        static std::vector<WindowDeclaration> s_Declarations;
        return s_Declarations;
    }

    // Per window ID, from its declaration in the latest layout pass: the answered rect, and the
    // window's depth and control-ID count right after it.
    struct Declared
    {
        // A new window shows depth -1 at this point and the front window 0. A depth of -2 is the
        // fixture's own mark for a window that could not be found.
        Rectf rect;
        int32_t depth;
        size_t ids;
    };
    std::map<int32_t, Declared>& LastDeclared()
    {
        static std::map<int32_t, Declared> s_Declared;
        return s_Declared;
    }

    // A window the panel moves after its declarations in its next non-layout pass; ID 0 for none.
    std::pair<int32_t, Rectf>& MoveRequest()
    {
        static std::pair<int32_t, Rectf> s_Move;
        return s_Move;
    }

    // The window whose function declares window 99 in its layout pass (0 for none), and what that
    // declaration answered.
    int32_t& NestingWindow()
    {
        // Window 99 is declared in no other place, so finding it in the list would mean that a
        // nested declaration was accepted.
        static int32_t s_Window = 0;
        return s_Window;
    }
    Rectf& NestedRect()
    {
        static Rectf s_Rect;
        return s_Rect;
    }

    // The hover-allowed flag each window's function saw on its latest repaint.
    std::map<int32_t, int32_t>& HoverSeen()
    {
        static std::map<int32_t, int32_t> s_Hover;
        return s_Hover;
    }

    IMGUIWindow* FindDeclared(const IMGUIWindowList& list, int32_t id)
    {
        // The modal window is held apart from the ordinary ones, so both places are searched. The
        // result is null when neither has the ID.
        for (IMGUIWindow* window : list.GetWindows())
            if (window->m_ID == id)
                return window;
        IMGUIWindow* modal = list.GetModalWindow();
        return modal != nullptr && modal->m_ID == id ? modal : nullptr;
    }

    // Declared ahead because WindowPanel::OnGUI passes the function on, while its definition needs
    // RunWindowFunction, which in turn declares a window with it.
    OrvixEngine::GUIWindowFunction* WindowFunction();

    struct WindowPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(WindowPanel, OrvixEngine::TarmicBehaviour, "GUITests", "WindowPanel")
        TARMIC_METHOD(OnGUI)

        void OnGUI()
        {
            // Each pass declares all windows again, in the order of the list; a window missing
            // from a layout pass is dropped. The move request is handled last, so it acts on
            // windows this pass has already declared.
            IMGUIState& state = GetIMGUIState();
            const int32_t type = state.GetCurrentEvent().type;
            Trace().push_back("P:" + std::to_string(type));
            state.m_Depth = 1;
            for (const WindowDeclaration& declaration : Declarations())
            {
                const Rectf rect = IMGUIWindowList::DoWindow(state, declaration.id, declaration.rect, ToScriptingObject(WindowFunction()),
                    GUIContent(), ToScriptingObject(OrvixEngine::GUIStyle::get_none()), nullptr, false, declaration.modal);
                // Only layout declarations are recorded. Later passes of the same frame would
                // otherwise overwrite the state a window had right after its layout declaration.
                if (type != kGUIEventLayout)
                    continue;
                // The lookup follows DoWindow at once, before the window's own function has run in
                // this pass. That is why a new window is recorded with no control IDs.
                const IMGUIWindow* window = FindDeclared(IMGUIWindowList::Get(state), declaration.id);
                LastDeclared()[declaration.id] =
                    Declared{ rect, window != nullptr ? window->m_Depth : -2, window != nullptr ? window->m_OwnerState.m_IDs.size() : 0 };
            }
            if (type != kGUIEventLayout && MoveRequest().first != 0)
            {
                IMGUIWindowList::MoveWindow(state, MoveRequest().first, MoveRequest().second);
                // Setting the ID back to 0 makes the request good for one pass; otherwise the
                // window would be moved again on each later one.
                MoveRequest().first = 0;
            }
        }
    };

    // Every window's function: the engine runs it through GUI.CallWindowDelegate.
    void RunWindowFunction(int32_t id)
    {
        IMGUIState& state = GetIMGUIState();
        const int32_t type = state.GetCurrentEvent().type;
        Trace().push_back("w" + std::to_string(id) + ":" + std::to_string(type));
        // One control ID per call marks the window's owner state: a window that has run before
        // shows a count of 1 in LastDeclared(), a new one 0.
        state.GetControlID(7, 1);
        // The flag is sampled on repaint alone, the pass in which hover is drawn, so an input pass
        // cannot replace the value a test looks at.
        if (type == kGUIEventRepaint)
            HoverSeen()[id] = state.m_Shared->m_HoverAllowed;
        // Limiting the nested declaration to the layout pass makes one Repaint() log the refusal
        // once, not twice.
        if (id == NestingWindow() && type == kGUIEventLayout)
            NestedRect() = IMGUIWindowList::DoWindow(state, 99, Rectf(1.0f, 2.0f, 3.0f, 4.0f), ToScriptingObject(WindowFunction()), GUIContent(),
                ToScriptingObject(OrvixEngine::GUIStyle::get_none()), nullptr, false, false);
    }

    OrvixEngine::GUIWindowFunction* WindowFunction()
    {
        return OrvixEngine::GUIWindowFunction::FromLambda([](int32_t id) { RunWindowFunction(id); });
    }

    // A window laid out by the script layout API: two buttons in a column, in a skin of the test's.
    OrvixEngine::GUISkin*& LayoutSkin()
    {
        // Null except during the layout test, which builds the skin, points this at it and clears
        // it again after destroying it.
        static OrvixEngine::GUISkin* s_Skin = nullptr;
        return s_Skin;
    }
    // The buttons' rects in the window, as each repaint of the window's function saw them.
    std::vector<OrvixEngine::Rect>& LaidOutButtons()
    {
        static std::vector<OrvixEngine::Rect> s_Rects;
        return s_Rects;
    }

    void TwoButtons()
    {
        // Both buttons are requested in every pass, because the layout pass and the repaint must
        // ask for the same controls in the same order. Whether a button was pressed does not
        // matter here.
        OrvixEngine::GUILayout::Button(Tarmic::StringNew(u"one"), nullptr);
        OrvixEngine::GUILayout::Button(Tarmic::StringNew(u"two"), nullptr);
        // The rects are read on repaint, when the preceding layout pass has already placed the
        // buttons.
        if (GetIMGUIState().GetCurrentEvent().type != kGUIEventRepaint)
            return;
        OrvixEngine::GUILayoutStack::ItemList* children = OrvixEngine::GUILayoutUtility::current->topLevel->children;
        // All children of the window's layout group are recorded, not just two, so a stray entry
        // would show as a wrong total in the test.
        for (int32_t i = 0; i < children->get_Count(); ++i)
            LaidOutButtons().push_back(children->get_Item(i)->rect);
    }

    struct LayoutWindowPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LayoutWindowPanel, OrvixEngine::TarmicBehaviour, "GUITests", "LayoutWindowPanel")
        TARMIC_METHOD(OnGUI)

        void OnGUI()
        {
            // The skin is set before the window is declared, so the window and its buttons use the
            // test's skin with its fixed button height. The width of 150 is the limit the test
            // holds the buttons to.
            OrvixEngine::GUI::set_skin(LayoutSkin());
            OrvixEngine::GUILayout::Window(5, OrvixEngine::Rect::Make(20, 30, 150, 100),
                OrvixEngine::GUIWindowFunction::FromLambda([](int32_t) { TwoButtons(); }), Tarmic::StringNew(u"two buttons"), nullptr);
        }
    };
}

// The assembly name is the one SetUpTestSuite puts in the manager's list beside OrvixEngine.dll.
TARMIC_REGISTER_CLASS("GUITests.dll", GUIFixtures::WindowPanel)
TARMIC_REGISTER_CLASS("GUITests.dll", GUIFixtures::LayoutWindowPanel)

namespace
{
    using GUIFixtures::Trace;

    // The lambda runs during static initialisation, so the native class is registered before a
    // test adds the component by its class ID.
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
    // The observer is a plain function without a context argument, hence the file-level vector it
    // writes to. The second argument is not needed and is dropped.
    void Observe(const std::string& message, int, int instanceID)
    {
        s_Entries.push_back(LoggedEntry{ message, instanceID });
    }

    // The layout mode of every OnGUI call, by the order of the calls.
    std::vector<int32_t> s_LayoutModes;
    // The module's own entry, saved by SetUp. It is valid only between SetUp and TearDown, since
    // the module is created anew for each test.
    bool (*s_ModuleRunGUI)(void*, int32_t, int32_t, const ScriptingMethodRef&, int32_t) = nullptr;
    // Stands in for the module's entry: it notes the layout mode and forwards the call unchanged,
    // so the behaviours run as usual. The modes line up with the trace entries one to one as long
    // as each OnGUI writes one entry.
    bool RecordingRunGUI(void* state, int32_t layoutMode, int32_t skinMode, const ScriptingMethodRef& method, int32_t instanceID)
    {
        s_LayoutModes.push_back(layoutMode);
        return s_ModuleRunGUI(state, layoutMode, skinMode, method, instanceID);
    }

    void TraceWindows(const char* call) { Trace().push_back(std::string("W:") + call); }
    // The table is filled by position, so its order has to follow the members of IMGUIWindowCalls.
    // Four entries write to the trace with a capital W; the others do nothing and answer false or
    // null, so no real window takes part in the depth test.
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
        // Runs once for the whole suite, as the script runtime and its assemblies are shared by
        // all tests. The runtime has to be up before the internal calls are registered and the
        // manager loads the assemblies.
        static void SetUpTestSuite()
        {
            (void)s_ClassesRegistered;
            ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed"));
            // The window functions run through the script side's GUI.CallWindowDelegate, which
            // reads the event and the layout through the engine's internal calls.
            RegisterScriptAPIInternalCalls();
            EnsureGameObjectTestEnvironment();
            s_Manager = new TarmicManager(kMemBaseObject);
            s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "GUITests.dll" };
            // Holds back what the assembly loading logs, until the end of this function.
            LogCapture quiet;
            s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, s_Manager);
        }
        static void TearDownTestSuite()
        {
            // The context slot is emptied before the manager is deleted, so it does not keep a
            // dangling pointer. The runtime goes last because the manager still belongs to it.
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
            GUIFixtures::Declarations().clear();
            GUIFixtures::LastDeclared().clear();
            GUIFixtures::HoverSeen().clear();
            GUIFixtures::MoveRequest().first = 0;
            GUIFixtures::NestingWindow() = 0;
            s_LayoutModes.clear();
            // The module fills in the script behaviour entries when it is created, so runGUI can
            // be saved and replaced only after this call.
            CreateIMGUIModule();
            s_ModuleRunGUI = GetScriptBehaviourModules().runGUI;
            GetScriptBehaviourModules().runGUI = &RecordingRunGUI;
            // The event queue is global; events left by other tests would otherwise be handled in
            // this one.
            GetGUIEventManager().Clear();
        }
        void TearDown() override
        {
            // The objects go first, while the module their behaviours are registered with still
            // exists.
            for (GameObject* object : m_Objects)
                DestroyGameObjectForTests(object);
            // The recorder is taken out before the module is destroyed, so that the clean-up meets
            // its own entry again.
            GetScriptBehaviourModules().runGUI = s_ModuleRunGUI;
            DestroyIMGUIModule();
            GetGUIEventManager().Clear();
        }

        void AddWindowPanel()
        {
            GameObject& object = MakeGameObject("Windows");
            // Every object a test makes is listed here so that TearDown destroys it.
            m_Objects.push_back(&object);
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
            // With layout switched on, each event or repaint reaches OnGUI twice, first as a
            // layout pass. The windows depend on that pass, because it settles which of them
            // exist.
            behaviour->UseGUILayout() = 1;
            behaviour->SetScriptClass(GUIFixtures::WindowPanel::Class(), nullptr);
        }

        static InputEvent MouseDown(float x, float y)
        {
            InputEvent event = Event(kGUIEventMouseDown);
            event.mousePosition = Vector2f(x, y);
            return event;
        }

        // The window functions' calls of one event type, in order.
        static std::vector<std::string> WindowCalls(int32_t type)
        {
            // Window entries start with a small w, the panel's own with P and the traced table's
            // with a capital W. The colon belongs to the suffix: ":0" matches "w1:0" but not
            // "w1:10".
            std::vector<std::string> result;
            const std::string suffix = ":" + std::to_string(type);
            for (const std::string& entry : Trace())
                if (entry[0] == 'w' && entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
                    result.push_back(entry);
            return result;
        }

        static IMGUIWindowList& Windows()
        {
            // Windows outlive a single pass, so their list hangs on the saved state. Call this
            // after a pass that has declared a window, as the tests here do.
            IMGUIWindowList* list = GetIMGUIManager().GetSavedKeyboardState().windows;
            EXPECT_NE(list, nullptr);
            return *list;
        }

        TarmicBehaviour& AddPanel(int32_t tag, int32_t depth = 1, bool layout = true, int32_t useType = -1)
        {
            GameObject& object = MakeGameObject(("Panel" + std::to_string(tag)).c_str());
            m_Objects.push_back(&object);
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
            // Set before the script class, so the choice is in place by the time the behaviour
            // gets its script instance.
            behaviour->UseGUILayout() = layout ? 1 : 0;
            behaviour->SetScriptClass(GUIFixtures::Panel::Class(), nullptr);
            // The instance exists only once the script class is set, so this line and the field
            // writes have to stay below SetScriptClass.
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
            // A fixed position for tests that do not care about the mouse; MouseDown() replaces
            // it.
            event.mousePosition = Vector2f(20.0f, 20.0f);
            return event;
        }

        // Runs one queued event through the dispatcher as the player loop does.
        static void Send(const InputEvent& event)
        {
            // ProcessEvents takes only used events out of the queue. Without the Clear() an unused
            // event would be handled again by the next Send().
            GetGUIEventManager().QueueEvent(event);
            GetIMGUIManager().ProcessEvents();
            GetGUIEventManager().Clear();
        }

        static std::vector<std::string> TraceWithout(int32_t type)
        {
            // The counterpart of WindowCalls: it drops the entries of one type and keeps the rest
            // in order. Tests pass the layout type to see the events and repaints alone; entries
            // such as "W:draw" stay.
            std::vector<std::string> result;
            const std::string suffix = ":" + std::to_string(type);
            for (const std::string& entry : Trace())
                if (entry.size() < suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
                    result.push_back(entry);
            return result;
        }

        // The control ID that has the keyboard focus between events, or 0 when none has it.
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
        // The recorder is removed first, as in TearDown, so that the null check on runGUI below
        // tests the module's own clean-up.
        GetScriptBehaviourModules().runGUI = s_ModuleRunGUI;
        DestroyIMGUIModule();
        EXPECT_EQ(GetIIMGUI(), nullptr);
        EXPECT_EQ(GetIMGUIStatePtr(), nullptr);
        EXPECT_EQ(GetScriptBehaviourModules().addGUIBehaviour, nullptr);
        EXPECT_EQ(GetScriptBehaviourModules().runGUI, nullptr);
        // TearDown destroys the module once more, so the test leaves a live one behind.
        CreateIMGUIModule();
        GetScriptBehaviourModules().runGUI = &RecordingRunGUI;
    }

    TEST_F(IMGUIManagerTest, ALayoutBehaviourGetsALayoutPassBeforeEachEventAndOneWithoutLayoutIsCalledOncePerEvent)
    {
        AddPanel(1, 1, true);
        AddPanel(2, 1, false);
        Send(Event(kGUIEventMouseDown));
        Send(Event(kGUIEventKeyDown, 'a'));
        // Types here are 0 for mouse down, 4 for key down and 8 for layout. Two events give panel
        // 2 one call each and panel 1 two each, six in all.
        const std::vector<std::string> expected = { "2:0", "1:8", "1:0", "2:4", "1:8", "1:4" };
        EXPECT_EQ(Trace(), expected);
        // The modes match the trace call by call: 0 for panel 2, which has no layout, and 1 for
        // both the layout pass and the event of panel 1.
        const std::vector<int32_t> modes = { 0, 1, 1, 0, 1, 1 };
        EXPECT_EQ(s_LayoutModes, modes);
    }

    TEST_F(IMGUIManagerTest, DepthsOrderTheRepaintDownwardsAndInputUpwardsWithTheWindowsBetweenBelowOneAndTheRest)
    {
        GetIMGUIManager().SetWindowCalls(kTracedWindows);
        // The panels are added out of depth order, and the tags name their depths except for 5,
        // which stands at -5. The expected order can therefore not come from the order of
        // creation.
        AddPanel(2, 2);
        AddPanel(5, -5);
        AddPanel(3, 3);
        AddPanel(0, 0);
        GetIMGUIManager().Repaint();
        // Back to front: high depths are drawn first. The windows come after depth 2 and before
        // depth 0, and the modal window is drawn last, on top of everything.
        const std::vector<std::string> repaint = { "3:7", "2:7", "W:draw", "0:7", "5:7", "W:modal" };
        EXPECT_EQ(TraceWithout(kGUIEventLayout), repaint);

        Trace().clear();
        Send(Event(kGUIEventMouseDown));
        // Input goes front to back, so the lowest depth is asked first. The windows get the event
        // between depths 0 and 2, and their finishing call comes after the panel at depth 2 and
        // before the one at 3.
        const std::vector<std::string> input = { "5:0", "0:0", "W:event", "2:0", "W:finish", "3:0" };
        EXPECT_EQ(TraceWithout(kGUIEventLayout), input);
    }

    TEST_F(IMGUIManagerTest, AUsedEventStopsTheWalkLeavesTheQueueAndTheOthersStay)
    {
        AddPanel(1, 0, true, kGUIEventKeyDown);
        AddPanel(2, 5);
        GUIEventManager& queue = GetGUIEventManager();
        // The queue is filled by hand because Send() would clear it, and what stays in it is part
        // of the test.
        queue.QueueEvent(Event(kGUIEventMouseDown));
        queue.QueueEvent(Event(kGUIEventKeyDown, 'x'));
        queue.QueueEvent(Event(kGUIEventKeyUp, 'x'));
        GetIMGUIManager().ProcessEvents();
        // Panel 1 uses the key-down (type 4), so there is no "2:4". The mouse-down and the key-up,
        // which nobody uses, reach both panels.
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
        // Taken as a copy, because the next repaint overwrites the list stored under this tag.
        const std::vector<int32_t> first = GUIFixtures::IDs()[1];
        GetIMGUIManager().Repaint();
        EXPECT_EQ(GUIFixtures::IDs()[1], first);
        Send(Event(kGUIEventMouseDown));
        EXPECT_EQ(GUIFixtures::IDs()[1], first) << "the layout pass and the event share the IDs";

        // Putting 50 in front moves each old hint back by one: after[1] and first[0] both answer
        // hint 100. They must differ, so an ID depends on the requests before it as well as on its
        // hint.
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
        // The repaint lets both panels request their controls, which gives the test the IDs to
        // expect. They stay valid because identical frames repeat them.
        GetIMGUIManager().Repaint();
        const std::vector<int32_t> a = GUIFixtures::IDs()[1];
        const std::vector<int32_t> b = GUIFixtures::IDs()[2];
        // Character 9 is Tab. With no focus at first, it starts at the first control of the lower
        // depth, passes on to panel 2 after a[1], and the fifth press wraps to a[0].
        const std::vector<int32_t> forward = { a[0], a[1], b[0], b[1], a[0] };
        for (int32_t expected : forward)
        {
            Send(Event(kGUIEventKeyDown, 9));
            EXPECT_EQ(KeyboardControl(), expected);
        }
        // The walk starts from a[0], where the forward one ended, so the first step back wraps to
        // the last control, b[1].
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
        // Tab gives the keyboard to panel 1's single control, so the click that follows has a
        // focus to clear.
        Send(Event(kGUIEventKeyDown, 9));
        ASSERT_NE(KeyboardControl(), 0);
        Send(Event(kGUIEventMouseDown));
        EXPECT_EQ(KeyboardControl(), 0);
        EXPECT_EQ(GetIMGUIManager().GetMouseUsed(), 0);

        // Panel 2 has no controls, so Tab can only land on the control of panel 1. Panel 2 then
        // uses the click, and that alone keeps the focus in place.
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
        // Taken off the list as well, or TearDown would destroy the object a second time.
        m_Objects.pop_back();
        Trace().clear();
        EXPECT_FALSE(GetIMGUIManager().HasGUIBehaviours());
        // The event still goes through ProcessEvents. With no behaviour left it must also reset
        // the flag that the earlier click raised.
        Send(Event(kGUIEventMouseDown));
        EXPECT_TRUE(Trace().empty());
        EXPECT_EQ(GetIMGUIManager().GetMouseUsed(), 0);
    }

    TEST_F(IMGUIManagerTest, AnOnGUIThatThrowsIsLoggedAgainstItsBehaviourAndLeavesTheStateClean)
    {
        GameObject& object = MakeGameObject("Broken");
        m_Objects.push_back(&object);
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
        // UseGUILayout keeps its default here; the two logged exceptions expected below rely on
        // that default being on.
        behaviour->SetScriptClass(GUIFixtures::Faulty::Class(), nullptr);
        AddPanel(2, 3);

        // SetUp does not clear these entries, so the test does so before it starts listening.
        s_Entries.clear();
        LogCapture quiet;
        // The observer supplies the instance ID of each message, which the text alone does not
        // show. It is attached for this one repaint and removed before the checks.
        SetLogEntryObserver(&Observe);
        GetIMGUIManager().Repaint();
        SetLogEntryObserver(nullptr);

        int logged = 0;
        // Entries are filtered by the exception's text, because the repaint may log other lines
        // too.
        for (const LoggedEntry& entry : s_Entries)
            if (entry.message.find("the panel broke") != std::string::npos)
            {
                ++logged;
                EXPECT_EQ(entry.instanceID, behaviour->GetInstanceID());
            }
        EXPECT_EQ(logged, 2) << "the layout pass and the repaint each throw";
        EXPECT_EQ(quiet.Count("GUIClips"), 0) << "a thrown pass is not checked for balance";
        IMGUIState& state = GetIMGUIState();
        // Faulty left a clip on the stack in both passes. Zero here means the dispatcher cleared
        // it and also reset the depth and owner of the interrupted call.
        EXPECT_EQ(state.m_ClipStack.GetCount(), 0);
        EXPECT_EQ(state.m_GUIDepth, 0);
        EXPECT_EQ(state.m_CurrentOwner, nullptr);
        EXPECT_EQ(TraceWithout(kGUIEventLayout), std::vector<std::string>{ "2:7" }) << "the other behaviour still repaints";
    }

    TEST_F(IMGUIManagerTest, ALaidOutWindowRunsItsButtonsInItsOwnLayoutThroughTheScriptWindowCall)
    {
        {
            // The inner block limits this capture to building the skin, so that the later count of
            // exceptions covers only the repaints.
            LogCapture quiet;
            // The skin is built by hand in three steps: allocate, construct, enable. The button
            // style is fetched only after that.
            GUIFixtures::LayoutSkin() = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
            GUIFixtures::LayoutSkin()->Construct();
            GUIFixtures::LayoutSkin()->OnEnable();
            // The test tree has no font to measure a button by: the buttons get a height of their own.
            GUIFixtures::LayoutSkin()->get_button()->set_fixedHeight(20.0f);
        }
        // Not part of SetUp's clearing, so an earlier run would add to the total checked below.
        GUIFixtures::LaidOutButtons().clear();
        GameObject& object = MakeGameObject("Laid-out window");
        m_Objects.push_back(&object);
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour->UseGUILayout() = 1;
        behaviour->SetScriptClass(GUIFixtures::LayoutWindowPanel::Class(), nullptr);
        {
            LogCapture log;
            GetIMGUIManager().Repaint();
            GetIMGUIManager().Repaint();
            // An exception thrown in a script is logged, not passed on to the test, so the log has
            // to be searched. The first captured message is shown on failure.
            EXPECT_EQ(log.Count("Exception"), 0) << (log.Messages().empty() ? std::string() : log.Messages().front());
        }
        const std::vector<OrvixEngine::Rect>& buttons = GUIFixtures::LaidOutButtons();
        // Two repaints with two buttons each: 0 and 1 come from the first, 2 and 3 from the
        // second. Equal pairs show that the layout is stable from frame to frame.
        ASSERT_EQ(buttons.size(), 4u) << "each repaint handed the window its two recorded buttons";
        EXPECT_EQ(buttons[0], buttons[2]);
        EXPECT_EQ(buttons[1], buttons[3]);
        EXPECT_GT(buttons[1].get_y(), buttons[0].get_y()) << "the buttons stand in a column";
        EXPECT_LE(buttons[0].get_xMax(), 150.0f) << "the buttons lie inside the window's width";
        EXPECT_NE(GUIFixtures::FindDeclared(Windows(), 5), nullptr);
        OrvixEngine::Object::DestroyImmediate(GUIFixtures::LayoutSkin());
        // Cleared along with the skin so that nothing can pick up the destroyed object.
        GUIFixtures::LayoutSkin() = nullptr;
    }

    TEST_F(IMGUIManagerTest, ClickingTheBackWindowFocusesItAndDrawsItInFrontFromTheNextRepaint)
    {
        using GUIFixtures::Declarations;
        AddWindowPanel();
        // Window 1 is shown alone for one frame first, which makes window 2 the newer one when it
        // joins.
        Declarations() = { { 1, Rectf(0.0f, 0.0f, 100.0f, 100.0f), false } };
        GetIMGUIManager().Repaint();
        // Declared later, window 2 goes to the front.
        Declarations().push_back({ 2, Rectf(50.0f, 50.0f, 100.0f, 100.0f), false });
        GetIMGUIManager().Repaint();
        Trace().clear();
        GetIMGUIManager().Repaint();
        EXPECT_EQ(WindowCalls(kGUIEventRepaint), (std::vector<std::string>{ "w1:7", "w2:7" })) << "back to front";

        Trace().clear();
        // Window 1 covers 0 to 100 and window 2 covers 50 to 150 on both axes. The point (10, 10)
        // hits window 1 alone, although window 2 is in front.
        Send(MouseDown(10.0f, 10.0f));
        EXPECT_EQ(WindowCalls(kGUIEventMouseDown), std::vector<std::string>{ "w1:0" });
        EXPECT_EQ(Windows().GetFocusedWindowID(), 1);
        Trace().clear();
        GetIMGUIManager().Repaint();
        EXPECT_EQ(WindowCalls(kGUIEventRepaint), (std::vector<std::string>{ "w2:7", "w1:7" }));

        // Where they overlap the click now reaches window 1.
        Trace().clear();
        // The point (60, 60) lies in both windows, so only their order decides who gets the click.
        Send(MouseDown(60.0f, 60.0f));
        EXPECT_EQ(WindowCalls(kGUIEventMouseDown), std::vector<std::string>{ "w1:0" });
        // A click beside every window focuses none.
        Send(MouseDown(500.0f, 500.0f));
        EXPECT_EQ(Windows().GetFocusedWindowID(), -1);
    }

    TEST_F(IMGUIManagerTest, AWindowLeftOutOfALayoutPassGoesWithItsFocusAndComesBackAsANewWindow)
    {
        using GUIFixtures::Declarations;
        using GUIFixtures::LastDeclared;
        AddWindowPanel();
        Declarations() = { { 1, Rectf(0.0f, 0.0f, 100.0f, 100.0f), false }, { 2, Rectf(200.0f, 0.0f, 100.0f, 100.0f), false } };
        GetIMGUIManager().Repaint();
        // The point (210, 10) lies in window 2, which spans 200 to 300 across.
        Send(MouseDown(210.0f, 10.0f));
        ASSERT_EQ(Windows().GetFocusedWindowID(), 2);
        // Depths are recorded during a layout pass, so one more repaint is needed to see the
        // effect of the click.
        GetIMGUIManager().Repaint();
        EXPECT_EQ(LastDeclared()[2].depth, 0) << "the clicked window is in front";
        EXPECT_EQ(LastDeclared()[2].ids, 1u);

        // Leaving window 2 out of the next layout pass is all it takes to remove it; there is no
        // separate call to close a window. Its focus falls back to -1.
        Declarations().pop_back();
        GetIMGUIManager().Repaint();
        ASSERT_EQ(Windows().GetWindows().size(), 1u);
        EXPECT_EQ(Windows().GetWindows()[0]->m_ID, 1);
        EXPECT_EQ(Windows().GetFocusedWindowID(), -1);

        Declarations().push_back({ 2, Rectf(200.0f, 0.0f, 100.0f, 100.0f), false });
        GetIMGUIManager().Repaint();
        // Depth -1 and an empty ID list show that nothing of the old window 2 was kept, even
        // though ID and rect are the same.
        EXPECT_EQ(LastDeclared()[2].depth, -1);
        EXPECT_EQ(LastDeclared()[2].ids, 0u) << "a fresh owner state";
    }

    TEST_F(IMGUIManagerTest, AModalWindowTakesTheClicksAndTheHoverOfEveryWindowBehindIt)
    {
        using GUIFixtures::Declarations;
        using GUIFixtures::HoverSeen;
        AddWindowPanel();
        Declarations() = { { 1, Rectf(0.0f, 0.0f, 100.0f, 100.0f), false } };
        // The click focuses window 1 and also leaves the mouse at (10, 10): the newest event is
        // the template for the repaints that follow.
        Send(MouseDown(10.0f, 10.0f));
        GetIMGUIManager().Repaint();
        EXPECT_EQ(HoverSeen()[1], 1) << "the window under the mouse draws hover";

        Declarations().push_back({ 5, Rectf(200.0f, 200.0f, 50.0f, 50.0f), true });
        // The modal window has to be shown by one pass before the click, so that it is already in
        // place to take it.
        GetIMGUIManager().Repaint();
        Trace().clear();
        Send(MouseDown(10.0f, 10.0f));
        // The click lies outside window 5, whose rect starts at (200, 200), and over window 1. The
        // modal window receives it all the same, and the focus with it.
        EXPECT_EQ(WindowCalls(kGUIEventMouseDown), std::vector<std::string>{ "w5:0" });
        EXPECT_EQ(TraceWithout(kGUIEventLayout).back(), "P:11") << "the behaviour sees the click ignored";
        EXPECT_EQ(Windows().GetFocusedWindowID(), 5);

        GetIMGUIManager().Repaint();
        EXPECT_EQ(HoverSeen()[1], 0);
        // Window 5 may draw hover although the mouse is not over it: the flag says that hover is
        // allowed, not that something is hovered.
        EXPECT_EQ(HoverSeen()[5], 1);
    }

    TEST_F(IMGUIManagerTest, AMovedWindowKeepsItsRectAndRefusedDeclarationsAreLogged)
    {
        using GUIFixtures::Declarations;
        using GUIFixtures::LastDeclared;
        AddWindowPanel();
        const Rectf declared(0.0f, 0.0f, 100.0f, 100.0f);
        Declarations() = { { 1, declared, false }, { 2, Rectf(300.0f, 0.0f, 10.0f, 10.0f), false } };
        GetIMGUIManager().Repaint();
        // The panel carries out the move in its next non-layout pass, after declaring its windows.
        // The click at (500, 500) misses both windows and merely provides such a pass.
        GUIFixtures::MoveRequest() = { 1, Rectf(30.0f, 40.0f, 100.0f, 100.0f) };
        Send(MouseDown(500.0f, 500.0f));
        GetIMGUIManager().Repaint();
        EXPECT_EQ(LastDeclared()[1].rect, Rectf(30.0f, 40.0f, 100.0f, 100.0f)) << "the old rect passed again is not taken";
        // The panel passes the same old rect in every frame. In the first frame after the move it
        // is ignored, in the second it is taken, so window 1 jumps back to its declared place.
        GetIMGUIManager().Repaint();
        EXPECT_EQ(LastDeclared()[1].rect, declared) << "only the declaration after the move keeps it";

        struct Refusal
        {
            const char* what;
            std::vector<GUIFixtures::WindowDeclaration> declarations;
            int32_t nestingWindow;
            const char* message;
            // The panel declares in the layout pass and the repaint; a window function declares
            // only in its layout pass.
            int logged;
        };
        // The rows build on each other and must keep their order. The second row makes window 5
        // modal and window 2 ordinary; the third then asks for window 2 to be modal as well.
        const Refusal refusals[] = {
            { "a window inside a window function", { { 1, declared, false } }, 1,
                "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.", 1 },
            { "a second new modal window", { { 2, declared, false }, { 5, declared, true }, { 6, Rectf(7.0f, 8.0f, 9.0f, 10.0f), true } }, 0,
                "You cannot show two modal windows at once", 2 },
            { "a shown window made modal beside another", { { 5, declared, true }, { 2, declared, true } }, 0,
                "Attempting to show modal windows at once; the newer windows will not be modal", 2 },
        };
        for (const Refusal& refusal : refusals)
        {
            Declarations() = refusal.declarations;
            GUIFixtures::NestingWindow() = refusal.nestingWindow;
            GUIFixtures::NestedRect() = Rectf(-1.0f, -1.0f, -1.0f, -1.0f);
            // A new capture for every row, so that messages from an earlier row are not counted.
            LogCapture log;
            GetIMGUIManager().Repaint();
            EXPECT_EQ(log.Count(refusal.message), refusal.logged) << refusal.what;
        }
        // As the only ordinary window, number 2 is the front one at depth 0. Window 5 keeps the
        // modal place it took in the second row.
        EXPECT_EQ(LastDeclared()[2].depth, 0) << "window 2 stays an ordinary window";
        EXPECT_EQ(Windows().GetModalWindow()->m_ID, 5);
    }

    TEST_F(IMGUIManagerTest, ANestedDeclarationAnswersAnEmptyRectAndAnUnknownWindowHasNone)
    {
        using GUIFixtures::Declarations;
        AddWindowPanel();
        Declarations() = { { 1, Rectf(0.0f, 0.0f, 100.0f, 100.0f), false } };
        GUIFixtures::NestingWindow() = 1;
        // The refused declaration logs an error, which is expected here and kept out of the test
        // output.
        LogCapture quiet;
        GetIMGUIManager().Repaint();
        EXPECT_EQ(GUIFixtures::NestedRect(), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(Windows().GetWindows().size(), 1u) << "window 99 was never made";

        // Outside a pass, on a state of its own.
        IMGUIState state;
        EXPECT_EQ(IMGUIWindowList::GetWindowRect(state, 1), Rectf(0.0f, 0.0f, 0.0f, 0.0f)) << "no window list yet";
        // On a state without a current pass the declaration still stores the rect; the function
        // and the style may be null because nothing is drawn.
        IMGUIWindowList::DoWindow(state, 1, Rectf(1.0f, 2.0f, 3.0f, 4.0f), nullptr, GUIContent(), nullptr, nullptr, false, false);
        EXPECT_EQ(IMGUIWindowList::GetWindowRect(state, 1), Rectf(1.0f, 2.0f, 3.0f, 4.0f));
        // An empty rect answers two different cases: above, the state had no window list at all;
        // here it has one, but without window 42.
        EXPECT_EQ(IMGUIWindowList::GetWindowRect(state, 42), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    }
}
