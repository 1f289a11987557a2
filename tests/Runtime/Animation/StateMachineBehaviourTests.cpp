// State machine behaviour messages on behaviours compiled ahead of time: order of calls, the
// index-list order of two behaviours on one state, the playable argument by parameter count, the
// stop when a behaviour takes its animator away, and the warning for an unknown message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/AnimatorStateInfo.h"
#include "Scripts/Engine/Object.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

// The engine's script layer does not carry this class yet; the messages only need a base of that
// name for the script cache to look the state methods up.
namespace OrvixEngine
{
    struct StateMachineBehaviour : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(StateMachineBehaviour, OrvixEngine::TarmicBehaviour, "OrvixEngine", "StateMachineBehaviour")
    };
}
TARMIC_REGISTER_CLASS("OrvixEngine.dll", OrvixEngine::StateMachineBehaviour)

namespace BehaviourFixtures
{
    // The log shared by the fixture behaviours. A function-local static is built on first use, and
    // SetUp empties it so that no test sees the calls of another.
    std::vector<std::string>& BehaviourCalls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }

    // Set by the test: a behaviour's OnStateEnter takes the sender's memory away when it is set.
    bool*& BehaviourKill()
    {
        static bool* s_Kill = nullptr;
        // Returned by reference so that a test can set the pointer itself. SetUp puts it back to
        // null, because it would otherwise still point into the sender of an earlier test's
        // fixture.
        return s_Kill;
    }

    // The behaviour with the most messages. Its enter entry carries the state's full path and the
    // layer, so "Skate enter 7 1" proves that both arguments arrived.
    struct Skate : OrvixEngine::StateMachineBehaviour
    {
        TARMIC_CLASS(Skate, OrvixEngine::StateMachineBehaviour, "BehaviourTests", "Skate")
        TARMIC_METHOD(OnStateEnter)
        TARMIC_METHOD(OnStateUpdate)
        TARMIC_METHOD(OnStateExit)
        TARMIC_METHOD(OnStateMachineEnter)

        void OnStateEnter(TarmicObject*, OrvixEngine::AnimatorStateInfo info, int32_t layer)
        {
            // The call is recorded before the flag is cleared, so the log shows this enter even
            // when it is the one that stops the dispatch.
            BehaviourCalls().push_back("Skate enter " + std::to_string(info.m_FullPath) + " " + std::to_string(layer));
            if (BehaviourKill() != nullptr)
                *BehaviourKill() = false;
        }
        // With the playable: four parameters.
        void OnStateUpdate(TarmicObject*, OrvixEngine::AnimatorStateInfo, int32_t, TarmicObject*) { BehaviourCalls().push_back("Skate update"); }
        // Three parameters, so no playable is passed, unlike OnStateUpdate above. The two together
        // cover both argument counts.
        void OnStateExit(TarmicObject*, OrvixEngine::AnimatorStateInfo, int32_t) { BehaviourCalls().push_back("Skate exit"); }
        void OnStateMachineEnter(TarmicObject*, int32_t path) { BehaviourCalls().push_back("Skate machine " + std::to_string(path)); }
    };

    // Fails in every enter: the dispatch logs it and goes on.
    struct Stumble : OrvixEngine::StateMachineBehaviour
    {
        TARMIC_CLASS(Stumble, OrvixEngine::StateMachineBehaviour, "BehaviourTests", "Stumble")
        TARMIC_METHOD(OnStateEnter)
        void OnStateEnter(TarmicObject*, OrvixEngine::AnimatorStateInfo, int32_t)
        {
            // Recorded before the exception is raised, so the test can tell a call that started
            // and failed from one that was never made.
            BehaviourCalls().push_back("Stumble enter");
            Tarmic::RaiseInvalidOperation("stumbled");
        }
    };

    // Has an enter method only. Update and exit messages sent to a state that lists it therefore
    // add nothing to the log for it.
    struct Shoot : OrvixEngine::StateMachineBehaviour
    {
        TARMIC_CLASS(Shoot, OrvixEngine::StateMachineBehaviour, "BehaviourTests", "Shoot")
        TARMIC_METHOD(OnStateEnter)
        void OnStateEnter(TarmicObject*, OrvixEngine::AnimatorStateInfo, int32_t) { BehaviourCalls().push_back("Shoot enter"); }
    };
}

// The assembly name has to match the one that SetUpTestSuite gives to the manager.
TARMIC_REGISTER_CLASS("StateMachineBehaviourTests.dll", BehaviourFixtures::Skate)
TARMIC_REGISTER_CLASS("StateMachineBehaviourTests.dll", BehaviourFixtures::Shoot)
TARMIC_REGISTER_CLASS("StateMachineBehaviourTests.dll", BehaviourFixtures::Stumble)

namespace
{
    using BehaviourFixtures::BehaviourCalls;

    // Stands in for an animator: the tests fill the list and the description directly, and the
    // interface methods hand them to the dispatch. Clearing initialized makes the sender count as
    // gone.
    struct BehaviourSender final : IStateMachineBehaviourSender
    {
        bool initialized = true;
        StateMachineBehaviourList behaviours;
        StateMachineBehaviourVectorDescription description;
        bool IsInitialized() const override { return initialized; }
        bool HasStateMachineBehaviours() const override { return !behaviours.empty(); }
        const StateMachineBehaviourList& GetStateMachineBehaviours() const override { return behaviours; }
        const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override { return &description; }
    };

    struct BehaviourOwner final : kinetra::IStateMachineOwner
    {
        // The owner stays valid throughout, so the stop in the take-away test comes from the
        // sender's initialized flag and not from here.
        bool IsStillValid() const override { return true; }
    };

    class StateMachineBehaviourTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            EnsureGameObjectTestEnvironment();
            // Other suites in the same process may have registered the class already, so it is
            // registered only when no class info exists. The tables are rebuilt after each
            // addition.
            if (Object::GetClassInfo(TarmicScript::kClassID) == nullptr)
            {
                RegisterObjectClass<TarmicScript>(ClassRegistry::Get());
                ClassRegistry::Get().BuildClassTables();
            }
            s_Manager = new TarmicManager(kMemBaseObject);
            // The assembly names must be in place before AwakeFromLoad runs. The second one holds
            // the fixture behaviours registered above.
            s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "StateMachineBehaviourTests.dll" };
            LogCapture quiet;
            s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, s_Manager);
            if (Object::GetClassInfo(AnimatorController::kClassID) == nullptr)
            {
                RegisterAnimatorControllerClasses(ClassRegistry::Get());
                ClassRegistry::Get().BuildClassTables();
            }
        }
        static void TearDownTestSuite()
        {
            // The context slot is emptied before the manager is deleted, so that it does not keep
            // a pointer to freed memory.
            SetManagerInContext(kTarmicManagerSlot, nullptr);
            delete s_Manager;
            s_Manager = nullptr;
        }

        void SetUp() override
        {
            BehaviourCalls().clear();
            BehaviourFixtures::BehaviourKill() = nullptr;
            m_Holder = &MakeGameObject("Behaviours");
            // The record points at members of this fixture, so it must not be used beyond the test
            // that owns them.
            m_Record.m_Owner = &m_Owner;
            m_Record.m_Interface = static_cast<IStateMachineBehaviourSender*>(&m_Sender);
        }
        void TearDown() override { DestroyGameObjectForTests(m_Holder); }

        // Attaches a behaviour of the given class to the holder and appends it to the sender's
        // list. The order of the calls fixes the indices that Range refers to: the first behaviour
        // added is 0, the next 1.
        void Add(ScriptingClassPtr klass)
        {
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(*m_Holder, TarmicBehaviour::kClassID, nullptr, nullptr));
            behaviour->SetScriptClass(klass, nullptr);
            m_Sender.behaviours.push_back(PPtr<TarmicBehaviour>(behaviour));
        }

        // Appends the indices to one flat array and stores where they lie under the key of id and
        // layer. After Range(7, 1, { 1, 0 }) the range is start 0, count 2; a following Range(7,
        // 0, {}) gets start 2, count 0. A second call with the same key replaces the range but
        // leaves the old indices in the array.
        void Range(uint32_t id, int32_t layer, std::vector<uint32_t> indices)
        {
            StateRange range;
            // Read before the loop appends anything, since the current length of the array is
            // where the new range begins.
            range.m_StartIndex = static_cast<uint32_t>(m_Sender.description.m_StateMachineBehaviourIndices.size());
            range.m_Count = static_cast<uint32_t>(indices.size());
            for (uint32_t index : indices)
                m_Sender.description.m_StateMachineBehaviourIndices.push_back(index);
            m_Sender.description.m_StateMachineBehaviourRanges[StateKey{ id, layer }] = range;
        }

        // Sets only the full path, the part the range lookup needs; the other fields keep their
        // defaults.
        AnimationStateInformation State(uint32_t fullPath)
        {
            AnimationStateInformation state;
            state.m_FullPathID = fullPath;
            return state;
        }

        static TarmicManager* s_Manager;
        GameObject* m_Holder = nullptr;
        BehaviourSender m_Sender;
        BehaviourOwner m_Owner;
        kinetra::StateMachineMessageSender m_Record;
    };

    TarmicManager* StateMachineBehaviourTest::s_Manager = nullptr;
}

TEST_F(StateMachineBehaviourTest, EnterUpdateExitReachTheBehavioursOfTheirStateInIndexOrder)
{
    Add(BehaviourFixtures::Skate::Class());
    Add(BehaviourFixtures::Shoot::Class());
    // State 7 of layer 1 lists the shooter first; state 7 of layer 0 has no behaviours.
    Range(7, 1, { 1, 0 });
    // An empty range differs from a missing one: layer 0 has an entry with count 0, while state 8
    // has no entry at all. Both must make the send return false.
    Range(7, 0, {});
    const AnimationStateInformation state = State(7);
    EXPECT_TRUE(SendStateMessage(m_Record, state, 1, kStateMessageEnter));
    EXPECT_TRUE(SendStateMessage(m_Record, state, 1, kStateMessageUpdate));
    EXPECT_TRUE(SendStateMessage(m_Record, state, 1, kStateMessageExit));
    EXPECT_FALSE(SendStateMessage(m_Record, state, 0, kStateMessageEnter));
    EXPECT_FALSE(SendStateMessage(m_Record, State(8), 1, kStateMessageEnter));
    // State machine messages find their behaviours through the same ranges, here with 7 as the
    // path of the machine. Shoot has no such method, so only Skate records the call.
    EXPECT_TRUE(SendStateMachineMessage(m_Record, 7, 1, kStateMachineMessageEnter));
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{ "Shoot enter", "Skate enter 7 1", "Skate update", "Skate exit", "Skate machine 7" }));
}

TEST_F(StateMachineBehaviourTest, AnExceptionIsLoggedOnceAndTheNextBehaviourStillRuns)
{
    Add(BehaviourFixtures::Stumble::Class());
    Add(BehaviourFixtures::Shoot::Class());
    Range(6, 0, { 0, 1 });
    LogCapture capture;
    // The result is true because Shoot returned normally, although Stumble before it raised an
    // exception.
    EXPECT_TRUE(SendStateMessage(m_Record, State(6), 0, kStateMessageEnter));
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{ "Stumble enter", "Shoot enter" }));
    // Counts only the messages that contain the exception's text, so other log output during the
    // send does not disturb the result.
    int logged = 0;
    for (const std::string& message : capture.Messages())
        logged += message.find("stumbled") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1);
    // Only the failing behaviour: no call returned normally.
    BehaviourCalls().clear();
    // A new state that lists index 0 alone, which is Stumble. Its range starts at 2 in the flat
    // array, behind the two indices of state 6.
    Range(9, 0, { 0 });
    EXPECT_FALSE(SendStateMessage(m_Record, State(9), 0, kStateMessageEnter));
}

TEST_F(StateMachineBehaviourTest, ABehaviourThatTakesItsAnimatorAwayStopsTheRest)
{
    Add(BehaviourFixtures::Skate::Class());
    Add(BehaviourFixtures::Shoot::Class());
    Range(3, 0, { 0, 1 });
    // Skate's enter clears the sender's flag through this pointer. The dispatch has to check the
    // sender again after that call and must not go on to index 1, so "Shoot enter" never appears.
    BehaviourFixtures::BehaviourKill() = &m_Sender.initialized;
    SendStateMessage(m_Record, State(3), 0, kStateMessageEnter);
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{ "Skate enter 3 0" }));
    EXPECT_FALSE(IsSenderValid(m_Record));
}

TEST_F(StateMachineBehaviourTest, UnknownMessagesAreWarnedAboutAndIndicesPastTheListSkipped)
{
    Add(BehaviourFixtures::Skate::Class());
    // The list holds one behaviour, so index 5 lies past its end and index 0 is the only usable
    // one. Putting the bad index first shows that it is skipped and does not end the dispatch.
    Range(4, 0, { 5, 0 });
    LogCapture capture;
    // An unknown message is refused before a behaviour is called: the send returns false, the
    // warning names the number and the call log stays empty.
    EXPECT_FALSE(SendStateMessage(m_Record, State(4), 0, 3));
    EXPECT_TRUE(capture.Contains("Unknow Message ID: 3"));
    EXPECT_TRUE(BehaviourCalls().empty());
    EXPECT_TRUE(SendStateMessage(m_Record, State(4), 0, kStateMessageEnter));
    EXPECT_EQ(BehaviourCalls().size(), 1u);
}

TEST_F(StateMachineBehaviourTest, EachPlayableClonesTheAssetsBehavioursAndDestroysItsClones)
{
    TarmicScript* script = CreateTarmicScriptForClass(BehaviourFixtures::Skate::Class());
    ASSERT_NE(script, nullptr);
    TarmicBehaviour* asset = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
    asset->SetScript(script);
    // Confirms that the asset itself has a script instance, so a clone found without one below
    // would be the fault of the cloning.
    ASSERT_NE(asset->GetInstance(), nullptr);
    AnimatorController* controller = static_cast<AnimatorController*>(Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateNormal));
    uint32_t size = 0;
    controller->SetControllerConstant(kinetra::builder::BuildControllerConstant(kinetra::builder::MakePlayerControllerDescription(), controller->GetBlobAllocator(), &size), size);
    controller->GetBehaviourList().push_back(PPtr<TarmicBehaviour>(asset));

    // Declared outside the block because it is needed after the playable, and with it the clone,
    // has been destroyed. An ID can still be looked up then, while the pointer could not be used.
    int32_t cloneID = 0;
    {
        AnimatorControllerPlayable playable;
        // The controller is set before the behaviours are created, since its behaviour list is
        // what gets cloned.
        playable.SetController(controller);
        playable.CreateStateMachineBehaviours(&m_Owner);
        ASSERT_TRUE(playable.HasStateMachineBehaviours());
        TarmicBehaviour* clone = playable.GetStateMachineBehaviours()[0].Dereference();
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, asset);
        EXPECT_EQ(clone->GetHideFlags(), 61u);
        EXPECT_NE(clone->GetInstance(), nullptr);
        cloneID = clone->GetInstanceID();
        // A second playable has clones of its own.
        AnimatorControllerPlayable other;
        other.SetController(controller);
        other.CreateStateMachineBehaviours(&m_Owner);
        EXPECT_NE(other.GetStateMachineBehaviours()[0].GetInstanceID(), cloneID);
    }
    // Leaving the block destroyed both playables. The clone's ID must no longer lead to an object,
    // while the asset that it was copied from must still exist.
    EXPECT_EQ(Object::IDToPointer(cloneID), nullptr);
    EXPECT_NE(Object::IDToPointer(asset->GetInstanceID()), nullptr);
    // The objects go in the reverse order of their use: the controller lists the asset, and the
    // asset uses the script.
    DestroyObjectImmediately(controller);
    DestroyObjectImmediately(asset);
    DestroyObjectImmediately(script);
}
