// The physics raycasters: the event camera looked up on the object, again once destroyed, else the
// main camera; the depth and mask they rank and filter by; 3D hits appended nearest first with their
// indexes; 2D hits in their order, at their distance from the camera, unsorted without a sprite
// renderer; and nothing at all without any camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/UI/EventSystem/PhysicsRaycaster.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "tests/Runtime/Physics/Physics2DTestSupport.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    // Builds small scenes of native objects with their script counterparts, then calls the
    // raycasters directly and checks which camera they pick and which hits they append. The hit
    // records are filled in by hand and passed to AppendHits or AppendHits2D, so no physics query
    // decides the outcome. SetUp has to register the collider classes before a test adds one by
    // class ID. The lists handed over already hold one entry, which shows that hits are added
    // behind what is there and that indexes count on from it.
    class PhysicsRaycasterTest : public UIScriptTest
    {
    protected:
        void SetUp() override
        {
            UIScriptTest::SetUp();
            // Colliders here only name their objects: no physics world steps them.
            if (Object::GetClassInfo(BoxCollider::kClassID) == nullptr || Object::GetClassInfo(TestBoxCollider2D::kClassID) == nullptr)
            {
                // Registration runs only while one of the two classes is unknown; once both are
                // found, later SetUp calls skip it.
                RegisterObjectClass<BoxCollider>(ClassRegistry::Get());
                RegisterObjectClass<TestBoxCollider2D>(ClassRegistry::Get());
                // The tables are built after both registrations so that they cover the two new
                // classes.
                ClassRegistry::Get().BuildClassTables();
            }
        }

        ::Camera& AddCamera(GameObject& object, const Vector3f& position)
        {
            static_cast<Transform*>(object.GetTransformPtr())->SetPosition(position);
            return *static_cast<::Camera*>(AddComponent(object, ::Camera::kClassID, nullptr, nullptr));
        }

        // Native supplies the class ID to add and Script the wrapper type handed back, so the two
        // must be a matching pair, such as BoxCollider with OrvixEngine::Collider. The object's
        // name is what NameOf reads back from a hit later.
        template<class Native, class Script>
        Script* AddCollider(const char* name, const Vector3f& position)
        {
            GameObject& object = MakeObject(name);
            static_cast<Transform*>(object.GetTransformPtr())->SetPosition(position);
            return ScriptOf<Script>(AddComponent(object, Native::kClassID, nullptr, nullptr));
        }

        static UI::PointerEvent* Pointer(float x, float y)
        {
            // No event system is given: these tests only need the pointer's position, which ends
            // up in the hits' screenPosition.
            UI::PointerEvent* pointer = UI::PointerEvent::New(nullptr);
            pointer->set_position(Vector2::Make(x, y));
            return pointer;
        }

        // A list holding one entry already, as the event system's list does after another raycaster.
        static UI::RaycasterBase::HitList* ListOfOne()
        {
            UI::RaycasterBase::HitList* hits = UI::RaycasterBase::HitList::New();
            // The zeroed entry takes place 0, so the first hit a raycaster appends lands at 1 and
            // must carry index 1.
            UI::UIRaycastHit first{};
            hits->Add(first);
            return hits;
        }

        // Reads through hitObject, so it is meant for appended hits and not for the zeroed entry
        // at place 0.
        static std::string NameOf(const UI::UIRaycastHit& hit) { return Tarmic::StringToUTF8(hit.hitObject->GetName()); }
    };

    // One raycaster is kept through four states: no camera, a main camera elsewhere, a camera of
    // its own, and that camera destroyed. A lookup that held on to an earlier answer would fail at
    // the next step.
    TEST_F(PhysicsRaycasterTest, TheEventCameraIsTheObjectsOwnAgainAfterItIsDestroyedElseTheMainOne)
    {
        GameObject& eye = MakeObject("eye");
        UI::PhysicsRaycaster* raycaster = AddScriptAs<UI::PhysicsRaycaster>(eye);
        EXPECT_EQ(raycaster->get_eventCamera(), nullptr) << "no camera at all";
        // With no camera to ask, depth falls back to a fixed value and the mask to -1, which has
        // every bit set.
        EXPECT_EQ(raycaster->get_depth(), 16777215);
        EXPECT_EQ(raycaster->get_effectiveMask(), -1);
        UI::RaycasterBase::HitList* hits = ListOfOne();
        raycaster->Raycast(Pointer(10.0f, 10.0f), hits);
        EXPECT_EQ(hits->get_Count(), 1) << "nothing appended without a camera";

        GameObject& mainEye = MakeObject("main eye");
        // The tag is set and the active node updated before the camera is added, since the next
        // expectation needs this camera to be found as the main one.
        mainEye.SetTag(5);
        mainEye.UpdateActiveGONode();
        ::Camera& mainCamera = AddCamera(mainEye, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(raycaster->get_eventCamera(), ScriptOf<OrvixEngine::Camera>(&mainCamera)) << "the main camera stands in";

        ::Camera& own = AddCamera(eye, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(raycaster->get_eventCamera(), ScriptOf<OrvixEngine::Camera>(&own)) << "the object's own camera first";
        // The raycaster has just returned this camera, so a stale cached pointer would show up in
        // the next expectation.
        DestroyObjectImmediately(&own);
        EXPECT_EQ(raycaster->get_eventCamera(), ScriptOf<OrvixEngine::Camera>(&mainCamera)) << "a destroyed cached camera is looked up again";
        EXPECT_NE(Tarmic::StringToUTF8(raycaster->ToString()).find("eventCamera: main eye"), std::string::npos);
    }

    TEST_F(PhysicsRaycasterTest, DepthTruncatesTowardZeroAndTheMaskIsTheCamerasCullingMaskLimited)
    {
        GameObject& eye = MakeObject("eye");
        ::Camera& camera = AddCamera(eye, Vector3f(0.0f, 0.0f, 0.0f));
        UI::PhysicsRaycaster* raycaster = AddScriptAs<UI::PhysicsRaycaster>(eye);
        struct Case
        {
            float depth;
            int32_t expected;
        };
        // The negative depths tell truncation from flooring: -1.5 gives -1, not -2, and -0.4 gives
        // 0, not -1. The 2.9 case rules out rounding, which would give 3.
        for (const Case& c : { Case{ -1.5f, -1 }, Case{ 2.9f, 2 }, Case{ -0.4f, 0 } })
        {
            camera.SetDepth(c.depth);
            EXPECT_EQ(raycaster->get_depth(), c.expected) << "camera depth " << c.depth;
        }
        camera.SetCullingMask(0x0000FF0Fu);
        EXPECT_EQ(raycaster->get_eventMask(), -1);
        // The effective mask is the AND of both masks: -1 & 0xFF0F leaves 0xFF0F. Below, 0x0F03 &
        // 0xFF0F leaves 0x0F03, because its bits all lie inside the camera's mask.
        EXPECT_EQ(raycaster->get_effectiveMask(), 0x0000FF0F) << "every layer of the event mask: the camera's mask";
        raycaster->set_eventMask(0x00000F03);
        EXPECT_EQ(raycaster->get_effectiveMask(), 0x00000F03);
        EXPECT_EQ(raycaster->get_sortOrderPriority(), std::numeric_limits<int32_t>::min());
        EXPECT_EQ(raycaster->get_renderOrderPriority(), std::numeric_limits<int32_t>::min());
    }

    TEST_F(PhysicsRaycasterTest, ThreeDHitsAreAppendedNearestFirstWithTheirIndexes)
    {
        GameObject& eye = MakeObject("eye");
        AddCamera(eye, Vector3f(0.0f, 0.0f, 0.0f));
        UI::PhysicsRaycaster* raycaster = AddScriptAs<UI::PhysicsRaycaster>(eye);
        struct Found
        {
            const char* name;
            float distance;
        };
        // Listed out of order on purpose, so the expected order one, two, four can only come from
        // sorting by distance.
        const Found found[] = { { "four", 4.0f }, { "one", 1.0f }, { "two", 2.0f }, { "unnamed", 3.0f } };
        Tarmic::Array<OrvixEngine::RaycastHit>* records = Tarmic::Array<OrvixEngine::RaycastHit>::New(4);
        for (uint32_t i = 0; i < 4; ++i)
        {
            OrvixEngine::RaycastHit& record = (*records)[i];
            record.m_Distance = found[i].distance;
            // The point's z repeats the distance, so comparing the two in the result shows that a
            // hit's fields stayed together through the sort.
            record.m_Point = Vector3::Make(0.0f, 0.0f, found[i].distance);
            record.m_Normal = Vector3::Make(0.0f, 0.0f, -1.0f);
            // The last one's collider is gone: it is left out.
            record.m_Collider = i < 3 ? AddCollider<BoxCollider, OrvixEngine::Collider>(found[i].name, Vector3f(0.0f, 0.0f, found[i].distance)) : nullptr;
        }
        UI::RaycasterBase::HitList* hits = ListOfOne();
        raycaster->AppendHits(records, Pointer(12.0f, 34.0f), hits);
        // One entry from ListOfOne plus the three records with a collider. The ASSERT stops the
        // test here on a wrong count, before get_Item reads places that may not exist.
        ASSERT_EQ(hits->get_Count(), 4);
        const char* const order[] = { "one", "two", "four" };
        for (int32_t i = 1; i < 4; ++i)
        {
            const UI::UIRaycastHit hit = hits->get_Item(i);
            EXPECT_EQ(NameOf(hit), order[i - 1]);
            // Indexes start from the list's count before the call: with one entry present, the
            // nearest hit gets 1 + 0 = 1 and the farthest 1 + 2 = 3.
            EXPECT_EQ(hit.index, static_cast<float>(i)) << "index n + " << i - 1;
            EXPECT_EQ(hit.raycaster, raycaster);
            EXPECT_EQ(hit.worldPosition.z, hit.distance);
            EXPECT_EQ(hit.worldNormal.z, -1.0f);
            EXPECT_EQ(hit.screenPosition.x, 12.0f);
            EXPECT_EQ(hit.depth, 0);
        }

        // A NaN distance ranks before every number and a single hit is taken as it is.
        (*records)[3].m_Collider = (*records)[0].m_Collider;
        (*records)[3].m_Distance = std::numeric_limits<float>::quiet_NaN();
        hits = ListOfOne();
        raycaster->AppendHits(records, Pointer(0.0f, 0.0f), hits);
        // Five is the first entry plus all four records, so slot 3, which has just been given a
        // collider, still has to be the record that was filled without one.
        ASSERT_EQ(hits->get_Count(), 5);
        // NaN is unequal even to itself, so isnan is needed here. A plain less-than is also false
        // for it both ways, which is why its place in the order is pinned.
        EXPECT_TRUE(std::isnan(hits->get_Item(1).distance));
        // A null array counts as no hits: the list stays at five.
        raycaster->AppendHits(nullptr, Pointer(0.0f, 0.0f), hits);
        EXPECT_EQ(hits->get_Count(), 5);
    }

    TEST_F(PhysicsRaycasterTest, TwoDHitsKeepTheirOrderAndMeasureFromTheCameraWithoutSortingWhenNoSpriteRenderer)
    {
        GameObject& eye = MakeObject("eye");
        ::Camera& camera = AddCamera(eye, Vector3f(0.0f, 0.0f, -10.0f));
        UI::Physics2DRaycaster* raycaster = AddScriptAs<UI::Physics2DRaycaster>(eye);
        Tarmic::Array<OrvixEngine::RaycastHit2D>* records = Tarmic::Array<OrvixEngine::RaycastHit2D>::New(2);
        (*records)[0].m_Collider = AddCollider<TestBoxCollider2D, OrvixEngine::Collider2D>("far", Vector3f(3.0f, 4.0f, 0.0f));
        (*records)[0].m_Point = Vector2::Make(3.0f, 4.0f);
        (*records)[0].m_Normal = Vector2::Make(0.0f, 1.0f);
        (*records)[1].m_Collider = AddCollider<TestBoxCollider2D, OrvixEngine::Collider2D>("near", Vector3f(0.0f, 0.0f, 0.0f));
        UI::RaycasterBase::HitList* hits = ListOfOne();
        raycaster->AppendHits2D(records, ScriptOf<OrvixEngine::Camera>(&camera), Pointer(5.0f, 6.0f), hits);
        ASSERT_EQ(hits->get_Count(), 3);
        const UI::UIRaycastHit first = hits->get_Item(1);
        const UI::UIRaycastHit second = hits->get_Item(2);
        EXPECT_EQ(NameOf(first), "far") << "the 2D order is kept, farther first here";
        EXPECT_EQ(NameOf(second), "near");
        // From the camera at (0, 0, -10) to (3, 4, 0) is the root of 125, about 11.18, while the
        // object at the origin is 10 away. Sorting by distance would therefore swap the two.
        EXPECT_NEAR(first.distance, std::sqrt(9.0f + 16.0f + 100.0f), 1e-4f);
        EXPECT_NEAR(second.distance, 10.0f, 1e-4f);
        EXPECT_EQ(first.index, 1.0f);
        EXPECT_EQ(second.index, 2.0f);
        EXPECT_EQ(first.worldPosition.x, 3.0f);
        EXPECT_EQ(first.worldPosition.y, 4.0f);
        // The 2D point supplies only x and y; the world position's z is filled with 0.
        EXPECT_EQ(first.worldPosition.z, 0.0f);
        EXPECT_EQ(first.worldNormal.y, 1.0f);
        EXPECT_EQ(first.sortingLayer, 0) << "no sprite renderer";
        EXPECT_EQ(first.sortingOrder, 0);
        EXPECT_EQ(first.raycaster, raycaster);
    }
}
