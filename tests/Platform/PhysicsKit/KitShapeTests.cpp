// A body's shapes as the solver collides them: a lone collider at the body's frame collides as
// itself, a second collider or a centre of mass off the collider puts the body's shapes in a
// compound again, and through every change the body keeps resting where it was and its contacts
// name the colliders they touch; a filtered-out pair collides either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PhysicsKit/KitInternal.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    class KitShapeTest : public PhysicsWorldTest
    {
    protected:
        static bool CollidesAsItsLoneShape(GameObject& gameObject)
        {
            const PhysicsKit::Shape* shape = gameObject.QueryComponent<BoxCollider>()->GetShape();
            const PhysicsKit::Internal::RigidActorImpl& actor = *PhysicsKit::Internal::ImplOf(shape->getActor());
            return PhysicsKit::Internal::LoneShapeOf(actor) == shape;
        }
        static bool Touching(const BoxCollider& a, const BoxCollider& b)
        {
            return GetPhysicsScene()->isTouching(*a.GetShape(), *b.GetShape());
        }
        static float Height(GameObject& gameObject) { return TransformOfObject(gameObject).GetPosition().y; }
    };

    TEST_F(KitShapeTest, ABodyKeepsRestingAndTouchingThroughEveryChangeOfItsShapes)
    {
        GameObject& floor = MakeBox("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false);
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        BoxCollider& floorCollider = *floor.QueryComponent<BoxCollider>();
        BoxCollider& first = *box.QueryComponent<BoxCollider>();
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        ASSERT_TRUE(CollidesAsItsLoneShape(floor));
        ASSERT_TRUE(CollidesAsItsLoneShape(box));
        Step(60);
        EXPECT_NEAR(Height(box), 0.5f, 0.02f) << "the lone box did not come to rest on the floor";
        EXPECT_TRUE(Touching(first, floorCollider));

        // A second box beside the first, level with it: the body's centre moves between the two.
        BoxCollider& second = AddBox(box);
        second.SetCenter(Vector3f(2.0f, 0.0f, 0.0f));
        EXPECT_FALSE(CollidesAsItsLoneShape(box));
        Step(30);
        EXPECT_NEAR(Height(box), 0.5f, 0.02f) << "with a second box";
        EXPECT_TRUE(Touching(first, floorCollider)) << "with a second box";
        EXPECT_TRUE(Touching(second, floorCollider)) << "with a second box";

        // Without the second box and with the centre and the inertia's axes back on the first, the
        // first is alone again.
        second.SetEnabled(false);
        body.SetCenterOfMass(Vector3f(0.0f, 0.0f, 0.0f));
        body.SetInertiaTensorRotation(Quaternionf::Identity());
        EXPECT_TRUE(CollidesAsItsLoneShape(box)) << "alone again at the body's frame";
        Step(30);
        EXPECT_NEAR(Height(box), 0.5f, 0.02f) << "after the second box went";
        EXPECT_TRUE(Touching(first, floorCollider)) << "after the second box went";

        // A centre of mass off the box: the pose read back stays where the box rests.
        body.SetCenterOfMass(Vector3f(0.0f, -0.25f, 0.0f));
        EXPECT_FALSE(CollidesAsItsLoneShape(box));
        EXPECT_NEAR(Height(box), 0.5f, 0.02f) << "right after the centre of mass moved";
        Step(30);
        EXPECT_NEAR(Height(box), 0.5f, 0.02f) << "with the centre of mass moved";
        EXPECT_TRUE(Touching(first, floorCollider)) << "with the centre of mass moved";
    }

    // Layers the manager ignores with each other: a box dropped on the floor falls through it, with
    // one box or two, and a lone box resting on it falls once the pair is ignored.
    TEST_F(KitShapeTest, AnIgnoredLayerPairNeverCollidesWhetherTheBodyHasOneShapeOrMore)
    {
        struct Case
        {
            const char* name;
            bool ignoredFromTheStart;
            bool secondBox;
        };
        const Case cases[] = {
            { "one box dropped", true, false },
            { "one box resting", false, false },
            { "two boxes dropped", true, true },
        };
        for (const Case& test : cases)
        {
            SCOPED_TRACE(test.name);
            const std::string floorName = std::string("Floor ") + test.name;
            const std::string boxName = std::string("Box ") + test.name;
            GameObject& floor = MakeBox(floorName.c_str(), Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false);
            GameObject& box = MakeBox(boxName.c_str(), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
            floor.SetLayer(8);
            box.SetLayer(9);
            if (test.secondBox)
                AddBox(box).SetCenter(Vector3f(2.0f, 0.0f, 0.0f));
            m_Manager->SetIgnoreLayerCollision(8, 9, test.ignoredFromTheStart);
            Step(60);
            if (!test.ignoredFromTheStart)
            {
                ASSERT_NEAR(Height(box), 0.5f, 0.02f) << "the box did not rest on the floor first";
                m_Manager->SetIgnoreLayerCollision(8, 9, true);
                Step(60);
            }
            EXPECT_LT(Height(box), -1.0f) << "the box stayed on a floor it must not collide with";
            m_Manager->SetIgnoreLayerCollision(8, 9, false);
            for (size_t i = m_Roots.size(); i-- > 0;)
                DestroyGameObjectForTests(m_Roots[i]);
            m_Roots.clear();
        }
    }
    // A pair is filtered when it is found and kept with its result; every change to what the
    // filter reads must reach a pair already found: a lone box resting on the floor falls once the
    // change suppresses its pair, and a body whose pairs were suppressed from its first step lands
    // once the change is undone, whether it collides as its lone box or as a compound of two. (A
    // compound resting on the floor keeps its children's last points when its pairs become
    // suppressed, so it is not dropped here.)
    TEST_F(KitShapeTest, AChangeToWhatTheFilterReadsReachesAPairAlreadyFound)
    {
        struct Case
        {
            const char* name;
            void (*set)(PhysicsManager& manager, GameObject& box, const std::vector<BoxCollider*>& boxes, BoxCollider& floor, bool suppressed);
        };
        const Case cases[] = {
            { "the layer pair ignored",
                [](PhysicsManager& manager, GameObject&, const std::vector<BoxCollider*>&, BoxCollider&, bool suppressed) { manager.SetIgnoreLayerCollision(8, 9, suppressed); } },
            { "the colliders ignoring each other",
                [](PhysicsManager&, GameObject&, const std::vector<BoxCollider*>& boxes, BoxCollider& floor, bool suppressed) {
                    for (BoxCollider* collider : boxes)
                        collider->IgnoreCollision(floor, suppressed);
                } },
            { "the body moved to a layer the floor ignores",
                [](PhysicsManager&, GameObject& box, const std::vector<BoxCollider*>&, BoxCollider&, bool suppressed) { box.SetLayer(suppressed ? 10 : 9); } },
            { "the body's collisions switched off",
                [](PhysicsManager&, GameObject& box, const std::vector<BoxCollider*>&, BoxCollider&, bool suppressed) { box.QueryComponent<Rigidbody>()->SetDetectCollisions(!suppressed); } },
        };
        m_Manager->SetIgnoreLayerCollision(8, 10, true);
        for (const Case& test : cases)
            for (const bool twoBoxes : { false, true })
                for (const bool suppressedFirst : { false, true })
                {
                    if (twoBoxes && !suppressedFirst)
                        continue;
                    SCOPED_TRACE(std::string(test.name) + (twoBoxes ? ", two boxes" : ", one box") + (suppressedFirst ? ", undone" : ", made"));
                    GameObject& floor = MakeBox("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false);
                    GameObject& box = MakeBox("Box", Vector3f(0.0f, suppressedFirst ? 0.5f : 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
                    std::vector<BoxCollider*> boxes = { box.QueryComponent<BoxCollider>() };
                    if (twoBoxes)
                    {
                        boxes.push_back(&AddBox(box));
                        boxes.back()->SetCenter(Vector3f(2.0f, 0.0f, 0.0f));
                    }
                    floor.SetLayer(8);
                    box.SetLayer(9);
                    BoxCollider& floorCollider = *floor.QueryComponent<BoxCollider>();
                    ASSERT_EQ(CollidesAsItsLoneShape(box), !twoBoxes);
                    test.set(*m_Manager, box, boxes, floorCollider, suppressedFirst);
                    // Long enough for the pairs to be found and filtered, too short for the body to
                    // sleep.
                    Step(suppressedFirst ? 1 : 30);
                    ASSERT_NEAR(Height(box), 0.5f, 0.02f) << "before the change";
                    test.set(*m_Manager, box, boxes, floorCollider, !suppressedFirst);
                    Step(60);
                    if (suppressedFirst)
                        EXPECT_NEAR(Height(box), 0.5f, 0.02f) << "the body fell through a floor it collides with again";
                    else
                        EXPECT_LT(Height(box), -1.0f) << "the body stayed on a floor it no longer collides with";
                    for (size_t i = m_Roots.size(); i-- > 0;)
                        DestroyGameObjectForTests(m_Roots[i]);
                    m_Roots.clear();
                }
        m_Manager->SetIgnoreLayerCollision(8, 10, false);
    }
}
