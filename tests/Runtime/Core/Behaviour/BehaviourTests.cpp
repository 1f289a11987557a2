// Tests of behaviours and the update managers: enabled state against activation, execution order,
// and behaviours that join, leave or are destroyed while a manager runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Drives behaviours through the fixed, normal and late managers and compares the calls they
    // log with the expected sequence. A test behaviour owns one list node per manager, joins all
    // three at its own execution order, and appends a line to a shared log whenever it is called.
    // A one-shot action lets it change other behaviours, or destroy itself, in the middle of a
    // pass. The fixture gives each test a fresh owner object and checks afterwards that the
    // managers are empty and no object is left.
    typedef std::vector<std::string> Events;
    // Shared by all behaviours so that the order of calls across objects and managers can be
    // compared. SetUp empties it for each test.
    std::vector<std::string> s_Calls;

    // Joins all three managers at its execution order, as a script behaviour with every method.
    class UpdatingBehaviour : public Behaviour
    {
    public:
        typedef Behaviour Super;
        static constexpr int32_t kClassID = 307;
        static constexpr const char* kClassName = "UpdatingBehaviour";
        static constexpr bool kIsAbstract = false;

        // Each node is bound to this behaviour for its whole life, but is in no list until
        // AddToManager runs.
        explicit UpdatingBehaviour(MemLabelId label)
            : Behaviour(label)
            , m_UpdateNode(this)
            , m_FixedNode(this)
            , m_LateNode(this)
        {
        }
        int32_t GetClassIDVirtual() const override { return kClassID; }

        void AddToManager() override
        {
            // The order is handed over only at this point, so changing m_Order later does not move
            // a node that is already listed.
            GetBehaviourManager().AddBehaviour(m_UpdateNode, m_Order);
            GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_Order);
            GetLateBehaviourManager().AddBehaviour(m_LateNode, m_Order);
        }
        void RemoveFromManager() override
        {
            m_UpdateNode.RemoveFromList();
            m_FixedNode.RemoveFromList();
            m_LateNode.RemoveFromList();
        }
        void Update() override
        {
            s_Calls.push_back("Update " + m_Label);
            if (m_Action != nullptr)
            {
                // The action may destroy this behaviour, so the pointer is copied and the member
                // cleared first, and no member is touched after the call. Clearing it also limits
                // the action to a single pass.
                void (*action)(UpdatingBehaviour&) = m_Action;
                m_Action = nullptr;
                action(*this);
            }
        }
        void FixedUpdate() override { s_Calls.push_back("Fixed " + m_Label); }
        void LateUpdate() override { s_Calls.push_back("Late " + m_Label); }

        // True if even one node is still linked, so a false result proves that it has left all
        // three managers.
        bool InAnyManager() const { return m_UpdateNode.IsInList() || m_FixedNode.IsInList() || m_LateNode.IsInList(); }

        BehaviourListNode m_UpdateNode;
        BehaviourListNode m_FixedNode;
        BehaviourListNode m_LateNode;
        int32_t m_Order = 0;
        std::string m_Label;
        // A plain function pointer, so the lambdas given to it cannot capture; they reach a second
        // behaviour through m_Other.
        void (*m_Action)(UpdatingBehaviour& self) = nullptr;
        // Not owned, and dangling once the action has destroyed its target.
        UpdatingBehaviour* m_Other = nullptr;
    };

    class BehaviourTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            EnsureTestClassRegistered<UpdatingBehaviour>();
            // Counted before the owner is made, so that the number must come back exactly once the
            // owner and its components are gone.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            m_GameObject = &MakeGameObject("owner");
            s_Calls.clear();
        }
        void TearDown() override
        {
            // The owner goes first, because behaviours that a test left enabled stay in the
            // managers until they are destroyed with it.
            DestroyGameObjectForTests(m_GameObject);
            EXPECT_TRUE(GetBehaviourManager().IsEmpty());
            EXPECT_TRUE(GetFixedBehaviourManager().IsEmpty());
            EXPECT_TRUE(GetLateBehaviourManager().IsEmpty());
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }

        // Added disabled so the order can be set before it joins.
        UpdatingBehaviour& Add(const char* label, int32_t order, bool enable = true)
        {
            Component* component = AddComponentUnchecked(*m_GameObject, UpdatingBehaviour::kClassID, nullptr, nullptr, nullptr);
            UpdatingBehaviour& behaviour = *static_cast<UpdatingBehaviour*>(component);
            // Takes it out of any manager before the order changes; enabling it below then joins
            // it at the new order.
            behaviour.SetEnabled(false);
            behaviour.m_Label = label;
            behaviour.m_Order = order;
            if (enable)
                behaviour.SetEnabled(true);
            return behaviour;
        }

        // Runs every fixed update, then every normal one, then every late one. The update manager
        // comes last and adds nothing to the log.
        static void Frame()
        {
            GetFixedBehaviourManager().Update();
            GetBehaviourManager().Update();
            GetLateBehaviourManager().Update();
            GetUpdateManager().Update();
        }

        size_t m_ObjectsBefore = 0;
        GameObject* m_GameObject = nullptr;
    };
}

TEST_F(BehaviourTests, ExecutionOrderComesFirstThenJoinOrder)
{
    Add("late0", 0);
    Add("early", -100);
    Add("late1", 0);
    Frame();
    // "early" was added second but runs first in each manager because -100 sorts before 0. The
    // other two share order 0 and keep the order in which they joined.
    EXPECT_EQ(s_Calls, (Events{ "Fixed early", "Fixed late0", "Fixed late1", "Update early", "Update late0", "Update late1", "Late early", "Late late0", "Late late1" }));
}

TEST_F(BehaviourTests, ChangesDuringAPassTakeEffectAsSpecified)
{
    UpdatingBehaviour& first = Add("first", 0);
    UpdatingBehaviour& second = Add("second", 0);
    UpdatingBehaviour& third = Add("third", 0, false);
    first.m_Other = &second;
    // "second" sits behind "first" at the same order, so it is removed before the pass reaches it.
    first.m_Action = [](UpdatingBehaviour& self) { self.m_Other->SetEnabled(false); };
    second.m_Other = &third;
    GetBehaviourManager().Update();
    // Disabled by an earlier behaviour of the same pass: not called.
    EXPECT_EQ(s_Calls, (Events{ "Update first" }));

    s_Calls.clear();
    first.m_Other = &third;
    // "third" joins behind the behaviour that is running, where a plain walk to the end of the
    // list would still reach it in this pass.
    first.m_Action = [](UpdatingBehaviour& self) { self.m_Other->SetEnabled(true); };
    GetBehaviourManager().Update();
    // Joined during the pass: first called in the next one.
    EXPECT_EQ(s_Calls, (Events{ "Update first" }));
    s_Calls.clear();
    GetBehaviourManager().Update();
    // "second" is missing because it has been disabled since the first pass.
    EXPECT_EQ(s_Calls, (Events{ "Update first", "Update third" }));
}

TEST_F(BehaviourTests, ReenabledBehaviourMovesToTheEndOfItsOrder)
{
    UpdatingBehaviour& first = Add("first", 0);
    Add("second", 0);
    // Disabling unlinks the nodes, and enabling again links them behind "second", which has the
    // same order.
    first.SetEnabled(false);
    first.SetEnabled(true);
    // The same value again changes nothing.
    first.SetEnabled(true);
    GetBehaviourManager().Update();
    EXPECT_EQ(s_Calls, (Events{ "Update second", "Update first" }));
}

TEST_F(BehaviourTests, EnabledStateOfInactiveObjectWaitsForActivation)
{
    // The owner is inactive before the behaviour is added, so enabling it only records the state
    // and joins no manager.
    m_GameObject->SetActive(false);
    UpdatingBehaviour& behaviour = Add("waiting", 0);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_FALSE(behaviour.InAnyManager());
    m_GameObject->SetActive(true);
    EXPECT_TRUE(behaviour.IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_EQ(s_Calls, (Events{ "Update waiting" }));

    m_GameObject->SetActive(false);
    // Deactivating the owner unlinks the nodes although the behaviour itself was not disabled.
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_FALSE(behaviour.InAnyManager());
    s_Calls.clear();
    Frame();
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(BehaviourTests, BehavioursDestroyedDuringAPassAreNeverCalledAgain)
{
    // The order of these four matters: "self" removes the entry being run, and "killer" removes
    // the one that would come next. Reaching "survivor" shows that the pass continues correctly
    // after both.
    UpdatingBehaviour& self = Add("self", 0);
    UpdatingBehaviour& killer = Add("killer", 0);
    UpdatingBehaviour& victim = Add("victim", 0);
    Add("survivor", 0);
    self.m_Action = [](UpdatingBehaviour& behaviour) { DestroyComponentForTests(&behaviour); };
    killer.m_Other = &victim;
    killer.m_Action = [](UpdatingBehaviour& behaviour) { DestroyComponentForTests(behaviour.m_Other); };
    // The references self and victim are dangling after this pass.
    GetBehaviourManager().Update();
    EXPECT_EQ(s_Calls, (Events{ "Update self", "Update killer", "Update survivor" }));
    s_Calls.clear();
    // Both actions were cleared when they ran, so "killer" does not try to destroy its target a
    // second time.
    GetBehaviourManager().Update();
    EXPECT_EQ(s_Calls, (Events{ "Update killer", "Update survivor" }));
}

TEST_F(BehaviourTests, DestroyingABehaviourThatIsStillRegisteredUnlinksIt)
{
    UpdatingBehaviour& behaviour = Add("raw", 0);
    // A destruction path that skips deactivation still takes it out of its managers.
    DestroySingleObject(&behaviour);
    // If the nodes were still linked, this pass would walk into destroyed memory.
    GetBehaviourManager().Update();
    EXPECT_TRUE(s_Calls.empty());
}
