// The walks that follow a hierarchy's links (the active-in-hierarchy answer, activation and
// deactivation, the clone's copy of a subtree) on hierarchies deeper than any call stack holds, and
// on links that close a loop or list a child twice, as a level's links can before its repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Far deeper than the call stack could take one frame a level.
    const size_t kDeepLevels = 100000;

    class DeepHierarchyTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            TestEventLog().clear();
        }

        void TearDown() override
        {
            // Every link the test closed is opened first: the objects go one by one.
            std::vector<int32_t> ids;
            for (GameObject* gameObject : m_Made)
                ids.push_back(gameObject->GetInstanceID());
            for (GameObject* gameObject : m_Made)
            {
                Transform& transform = TransformOf(*gameObject);
                transform.SetParentInternal(nullptr);
                transform.GetChildrenInternal().clear();
            }
            for (int32_t id : ids)
                if (Object* object = Object::IDToPointer(id))
                    DestroyObjectImmediately(object);
            m_Made.clear();
            if (m_Model != nullptr)
                DestroyObjectImmediately(m_Model);
            m_Model = nullptr;
            WaitForBatchDeleteIdle();
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }

        // A game object switched on with its transform, as a load leaves it: nothing is woken and
        // whether it is active in its hierarchy is not known yet.
        GameObject& MakeLoaded(const std::string& name)
        {
            if (m_Model == nullptr)
                m_Model = &MakeGameObject("model");
            GameObject* gameObject = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Model->CopyGameObjectFields(*gameObject);
            gameObject->SetName(name.c_str());
            Component* transform = static_cast<Component*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
            gameObject->AddComponentRaw(transform);
            m_Made.push_back(gameObject);
            return *gameObject;
        }

        // The link as a load stores it, with no check and no notice.
        static void LinkChild(GameObject& parent, GameObject& child)
        {
            TransformOf(child).SetParentInternal(&TransformOf(parent));
            TransformOf(parent).GetChildrenInternal().push_back(&TransformOf(child));
        }

        // levels game objects, each the only child of the one before.
        void MakeChain(size_t levels)
        {
            for (size_t i = 0; i < levels; ++i)
            {
                GameObject& gameObject = MakeLoaded("Level " + std::to_string(i));
                if (i > 0)
                    LinkChild(*m_Made[m_Made.size() - 2], gameObject);
            }
        }

        static size_t CountEvents(const std::string& event)
        {
            const std::vector<std::string>& log = TestEventLog();
            return static_cast<size_t>(std::count(log.begin(), log.end(), event));
        }

        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Made;
        // Switched on in the active lists; the loaded ones copy its fields.
        GameObject* m_Model = nullptr;
    };

    TEST_F(DeepHierarchyTests, AHundredThousandLevelsAreAnsweredActivatedDeactivatedAndCloned)
    {
        MakeChain(kDeepLevels);
        GameObject& root = *m_Made.front();
        GameObject& deepest = *m_Made.back();
        AddRecorder(deepest, "deepest");
        LogCapture log;

        // Asked first at the bottom: the answer comes from the root, every level on the way learns it.
        EXPECT_TRUE(deepest.IsActiveInHierarchy());
        EXPECT_TRUE(m_Made[kDeepLevels / 2]->IsActiveInHierarchy());

        root.Deactivate(kNormalDeactivate);
        EXPECT_FALSE(deepest.IsActiveInHierarchy());
        EXPECT_FALSE(m_Made[1]->IsActiveInHierarchy());
        EXPECT_TRUE(deepest.IsActive());
        EXPECT_EQ(CountEvents("Deactivate deepest 0"), 1u);

        root.Activate();
        EXPECT_TRUE(deepest.IsActiveInHierarchy());
        EXPECT_EQ(CountEvents("Awake deepest 8"), 1u) << ::testing::PrintToString(TestEventLog());

        // The copy has every level, in order, with its recorder at the bottom.
        const size_t objectsBeforeClone = InstanceIDMap::Get().Size();
        GameObject* clone = static_cast<GameObject*>(CloneObject(&root));
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->GetName(), "Level 0(Clone)");
        Transform* at = &TransformOf(*clone);
        size_t depth = 0;
        for (; !at->GetChildren().empty(); ++depth)
        {
            ASSERT_EQ(at->GetChildren().size(), 1u);
            ASSERT_EQ(at->GetChildren()[0]->GetParent(), at);
            at = at->GetChildren()[0];
        }
        EXPECT_EQ(depth, kDeepLevels - 1);
        EXPECT_STREQ(at->GetGameObject().GetName(), "Level 99999");
        EXPECT_NE(at->GetGameObject().FindComponentExact(RecordingComponent::kClassID), nullptr);
        EXPECT_TRUE(at->GetGameObject().IsActiveInHierarchy());
        EXPECT_EQ(log.Problems(), "");

        // Destroyed whole from its root, as a level's unload does.
        DestroyObjectImmediately(clone);
        WaitForBatchDeleteIdle();
        EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBeforeClone);
    }

    TEST_F(DeepHierarchyTests, LinksThatLoopOrRepeatAreWalkedOnceWithAnError)
    {
        for (size_t n : { size_t(2), size_t(3), size_t(1000) })
        {
            SCOPED_TRACE(std::to_string(n) + " objects");
            // A loop of parents: each one's parent is the next, the last's the first. Nothing walks
            // down, so only the answer up the parents meets it; it comes back to where it began.
            MakeChain(n);
            for (GameObject* gameObject : m_Made)
                TransformOf(*gameObject).GetChildrenInternal().clear();
            for (size_t i = 0; i < n; ++i)
                TransformOf(*m_Made[i]).SetParentInternal(&TransformOf(*m_Made[(i + 1) % n]));
            EXPECT_TRUE(m_Made[0]->IsActiveInHierarchy());
            for (GameObject* gameObject : m_Made)
                EXPECT_TRUE(gameObject->IsActiveInHierarchy());
            TearDown();

            // A chain whose last one lists the first as its child: the walks down come back to it.
            MakeChain(n);
            GameObject& first = *m_Made.front();
            TransformOf(*m_Made.back()).GetChildrenInternal().push_back(&TransformOf(first));
            AddRecorder(*m_Made.back(), "last");
            {
                LogCapture log;
                first.Deactivate(kNormalDeactivate);
                EXPECT_EQ(log.Count("GameObject is already being activated or deactivated."), 1) << log.Problems();
                EXPECT_FALSE(m_Made.back()->IsActiveInHierarchy());
                EXPECT_EQ(CountEvents("Deactivate last 0"), 1u);
                first.Activate();
                EXPECT_EQ(log.Count("GameObject is already being activated or deactivated."), 2) << log.Problems();
                EXPECT_TRUE(m_Made.back()->IsActiveInHierarchy());
            }
            {
                LogCapture log;
                GameObject* clone = static_cast<GameObject*>(CloneObject(&first));
                ASSERT_NE(clone, nullptr);
                EXPECT_EQ(log.Count("is reached twice through its hierarchy's links"), 1) << log.Problems();
                EXPECT_TRUE(log.Contains("'Level 0'")) << log.Problems();
                // One copy of each, the last one's copy without the link back.
                size_t copies = 1;
                Transform* at = &TransformOf(*clone);
                for (; !at->GetChildren().empty(); ++copies)
                    at = at->GetChildren()[0];
                EXPECT_EQ(copies, n);
                DestroyObjectImmediately(clone);
            }
            TearDown();
            TestEventLog().clear();
        }

        // A child listed twice by its parent is copied once.
        MakeChain(2);
        TransformOf(*m_Made[0]).GetChildrenInternal().push_back(&TransformOf(*m_Made[1]));
        LogCapture log;
        GameObject* clone = static_cast<GameObject*>(CloneObject(m_Made[0]));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(log.Count("'Level 1' is reached twice"), 1) << log.Problems();
        ASSERT_EQ(TransformOf(*clone).GetChildren().size(), 1u);
        DestroyObjectImmediately(clone);
    }
}
