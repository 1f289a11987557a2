// Loops that loaded links close through the hierarchy (parents, children, a component's game object)
// are broken by the load's consistency pass with one error naming the objects, so that destroying
// the level afterwards visits every game object once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    enum class LoopLink
    {
        // Each transform's parent is the next one, and each lists the one before as its child.
        Parents,
        // A chain whose last transform lists the first as a child the first does not take as parent.
        Children,
        // A chain whose last transform names the first game object as its own: walking down from the
        // first game object comes back to it (one changed byte of a level does this).
        GameObject,
    };

    const char* LinkName(LoopLink link)
    {
        switch (link)
        {
            case LoopLink::Parents: return "parents";
            case LoopLink::Children: return "children";
            default: return "game object";
        }
    }

    class LoadedLoopTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            m_ObjectsBefore = InstanceIDMap::Get().Size();
        }

        // n game objects with their transforms, linked into a loop through the link.
        void MakeLoop(LoopLink link, size_t n)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const std::string name = "Loop " + std::to_string(i);
                m_Objects.push_back(&MakeGameObject(name.c_str()));
            }
            std::vector<Transform*> t;
            for (GameObject* gameObject : m_Objects)
                t.push_back(&TransformOf(*gameObject));
            const size_t chainEnd = link == LoopLink::Parents ? n : n - 1;
            for (size_t i = 0; i < chainEnd; ++i)
            {
                Transform& child = *t[(i + 1) % n];
                child.SetParentInternal(t[i]);
                t[i]->GetChildrenInternal().push_back(&child);
            }
            if (link == LoopLink::Children)
                t[n - 1]->GetChildrenInternal().push_back(t[0]);
            if (link == LoopLink::GameObject)
            {
                // The last transform's game object link names the first game object, whose list does
                // not hold it; its own game object still lists it.
                m_Objects.front()->AddComponentRaw(t[n - 1]);
                m_Objects.front()->GetComponentContainerForLoading().pop_back();
            }
        }

        void CheckAsLoaded()
        {
            AwakeFromLoadQueue queue(kMemTempAlloc);
            for (GameObject* gameObject : m_Objects)
            {
                queue.Add(*gameObject);
                for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                    queue.Add(*gameObject->GetComponentPtrAtIndex(i));
            }
            queue.CheckConsistencyOfAll();
        }

        // Every game object is reached once from the roots, down the transforms' children, and each
        // child's game object has that child for its transform.
        void ExpectATree()
        {
            std::unordered_set<const GameObject*> reached;
            std::vector<GameObject*> pending;
            for (GameObject* gameObject : m_Objects)
            {
                Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
                ASSERT_NE(transform, nullptr);
                if (transform->GetParent() == nullptr)
                    pending.push_back(gameObject);
            }
            while (!pending.empty())
            {
                GameObject* gameObject = pending.back();
                pending.pop_back();
                ASSERT_TRUE(reached.insert(gameObject).second) << gameObject->GetName() << " reached twice";
                Transform& transform = *static_cast<Transform*>(gameObject->GetTransformPtr());
                for (Transform* child : transform.GetChildren())
                {
                    ASSERT_EQ(child->GetParent(), &transform);
                    ASSERT_NE(child->GetGameObjectPtr(), nullptr);
                    ASSERT_EQ(child->GetGameObjectPtr()->GetTransformPtr(), child);
                    pending.push_back(child->GetGameObjectPtr());
                }
            }
            EXPECT_EQ(reached.size(), m_Objects.size());
        }

        // As a level unloads: roots first, then what is left, by instance ID.
        void DestroyAll()
        {
            std::vector<int32_t> ids;
            for (GameObject* gameObject : m_Objects)
                ids.push_back(gameObject->GetInstanceID());
            for (int32_t id : ids)
                if (GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(id)))
                    if (static_cast<Transform*>(gameObject->GetTransformPtr())->GetParent() == nullptr)
                        DestroyObjectImmediately(gameObject);
            for (int32_t id : ids)
                if (Object* object = Object::IDToPointer(id))
                    DestroyObjectImmediately(object);
            m_Objects.clear();
            WaitForBatchDeleteIdle();
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }

        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Objects;
    };

    TEST_F(LoadedLoopTests, ALoopOfAnyLengthThroughAnyLinkIsBrokenWithOneErrorNamingItsObjects)
    {
        struct Case
        {
            LoopLink link;
            // What the one error says.
            const char* error;
        };
        const Case cases[] = {
            { LoopLink::Parents, "Transform parent chain is a cycle" },
            { LoopLink::Children, "CheckConsistency: Transform child has another parent" },
            { LoopLink::GameObject, "leaves the hierarchy" },
        };
        for (const Case& c : cases)
            for (size_t n : { size_t(2), size_t(3), size_t(1000) })
            {
                SCOPED_TRACE(std::string(LinkName(c.link)) + ", " + std::to_string(n) + " objects");
                MakeLoop(c.link, n);
                LogCapture log;
                CheckAsLoaded();
                ASSERT_EQ(log.Count(c.error), 1) << log.Problems();
                std::string error;
                for (const std::string& message : log.Messages())
                    if (message.find(c.error) != std::string::npos)
                        error = message;
                // The objects of the broken link by name; a loop of parents by all its members.
                std::vector<std::string> named = { "'Loop 0'", "'Loop " + std::to_string(n - 1) + "'" };
                if (c.link == LoopLink::GameObject)
                    named.back() = "'Loop " + std::to_string(n - 2) + "'";
                if (c.link == LoopLink::Parents)
                {
                    // A long loop by its first sixteen members up the parents and its length.
                    named.push_back(std::to_string(n) + " objects");
                    if (n > 16)
                        named.push_back("and " + std::to_string(n - 16) + " more");
                    for (size_t i = 0; i < std::min<size_t>(n, 16); ++i)
                        named.push_back("'Loop " + std::to_string(i == 0 ? 0 : n - i) + "'");
                }
                for (const std::string& name : named)
                    EXPECT_NE(error.find(name), std::string::npos) << name << " in " << error;
                ExpectATree();
                DestroyAll();
            }
    }
}

namespace
{
    TEST_F(LoadedLoopTests, ATransformAMergeRemovesIsLetGoByEveryLoadedLinkThatStillNamesIt)
    {
        // A game object stored with two transforms keeps the first; the second is destroyed while
        // links of transforms checked after it still name it: a child list that holds it though it
        // is not their child, and a parent link it does not list.
        GameObject& merged = MakeGameObject("Merged");
        m_Objects.push_back(&merged);
        Transform* second = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
        merged.AddComponentRaw(second);
        GameObject& lister = MakeGameObject("Lister");
        m_Objects.push_back(&lister);
        TransformOf(lister).GetChildrenInternal().push_back(second);
        GameObject& orphan = MakeGameObject("Orphan");
        m_Objects.push_back(&orphan);
        TransformOf(orphan).SetParentInternal(second);

        LogCapture log;
        CheckAsLoaded();
        EXPECT_EQ(log.Count("GameObject has multiple Transform components! Merged into single one."), 1) << log.Problems();
        EXPECT_EQ(log.Count("has another parent"), 0) << log.Problems();
        EXPECT_EQ(merged.GetComponentCount(), 1u);
        EXPECT_TRUE(TransformOf(lister).GetChildren().empty());
        EXPECT_EQ(TransformOf(orphan).GetParent(), nullptr);
        ExpectATree();
        DestroyAll();
    }
}
