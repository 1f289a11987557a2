// The graphic raycaster over images of a canvas: deepest first with their indexes, raycast targets
// only, the viewport's edge, the priorities by render mode, and on a world canvas seen by a camera
// the facing test, a ray along the canvas, and a collider in front of it blocking under the 3D
// setting only.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;

    // Casts a pointer position through a graphic raycaster and checks which images it reports, in
    // what order and at what distance. MakeCanvas builds the canvas and remembers its raycaster,
    // Image adds square targets under it, and AssignDepths must follow before Cast, which returns
    // the names of the hits. Screen size comes from a fixed screen manager installed for the
    // length of each test. The derived fixture adds a physics world, so that colliders can stand
    // between the camera and the canvas.
    class GraphicRaycasterTest : public UIGraphicsTest
    {
    protected:
        void SetUp() override
        {
            UIGraphicsTest::SetUp();
            SetScreenManager(&m_Screen);
        }
        void TearDown() override
        {
            // The scene is taken down while the screen manager is still set. The global pointer is
            // cleared afterwards, because m_Screen dies with the fixture.
            UIGraphicsTest::TearDown();
            SetScreenManager(nullptr);
        }

        // A canvas of the mode with a graphic raycaster.
        GameObject& MakeCanvas(::UI::RenderMode mode)
        {
            // Each call replaces m_Raycaster, so Cast and the property checks concern the canvas
            // made last.
            GameObject& object = MakeUIObject("canvas", 100.0f, 100.0f);
            AddCanvas(object);
            NativeCanvas(object).SetRenderMode(mode);
            m_Raycaster = AddScriptAs<UI::GraphicRaycaster>(object);
            return object;
        }

        // The lookup is dereferenced unchecked, so the object must already carry a canvas
        // component.
        static ::UI::Canvas& NativeCanvas(GameObject& object) { return *static_cast<::UI::Canvas*>(object.FindComponentExact(::UI::Canvas::kClassID)); }

        // Makes a square centred on (x, y) relative to its parent: size 50 at x 100 covers 75 to
        // 125.
        UI::Image* Image(const char* name, GameObject& parent, float x, float y, float size)
        {
            GameObject& object = MakeUIObject(name, size, size, &parent);
            RectOf(object)->SetAnchoredPosition(Vector2::Make(x, y));
            return AddUI<UI::Image>(object);
        }

        // The canvas's batch build numbers its renderers, which gives the graphics their depths.
        static void AssignDepths(GameObject& canvas)
        {
            NativeCanvas(canvas).UpdateBatches();
            // The casts read the depths right after this, so the batch jobs have to be finished
            // first.
            NativeCanvas(canvas).WaitForBatchJobs();
        }

        // The names of the hits, after the one entry the list starts with.
        std::vector<std::string> Cast(float x, float y, std::vector<UI::UIRaycastHit>* kept = nullptr)
        {
            UI::PointerEvent* pointer = UI::PointerEvent::New(nullptr);
            pointer->set_position(Vector2::Make(x, y));
            UI::RaycasterBase::HitList* hits = UI::RaycasterBase::HitList::New();
            // A blank entry goes in first, so the list is not empty when the raycaster appends to
            // it. The first real hit then has index 1, which shows that indexes continue from the
            // list's count.
            UI::UIRaycastHit first{};
            hits->Add(first);
            m_Raycaster->Raycast(pointer, hits);
            std::vector<std::string> names;
            for (int32_t i = 1; i < hits->get_Count(); ++i)
            {
                const UI::UIRaycastHit hit = hits->get_Item(i);
                names.push_back(Tarmic::StringToUTF8(hit.hitObject->GetName()));
                if (kept != nullptr)
                    kept->push_back(hit);
            }
            return names;
        }

        // Gives the raycaster a known screen, 640 wide as the edge test relies on.
        FixedScreenManager m_Screen;
        // Null until MakeCanvas has run, so a test has to make its canvas before it casts.
        UI::GraphicRaycaster* m_Raycaster = nullptr;
    };

    using Names = std::vector<std::string>;

    TEST_F(GraphicRaycasterTest, OverlayHitsComeDeepestFirstAtDistanceZeroAndOnlyFromRaycastTargets)
    {
        GameObject& canvas = MakeCanvas(::UI::kScreenSpaceOverlay);
        // At (100, 100) three images overlap: back covers 50 to 150, front 75 to 125 and ghost 60
        // to 140. Ghost comes after front under the canvas, so it would show up in the list if it
        // were a raycast target.
        Image("back", canvas, 100.0f, 100.0f, 100.0f);
        Image("front", canvas, 100.0f, 100.0f, 50.0f);
        Image("ghost", canvas, 100.0f, 100.0f, 80.0f)->set_raycastTarget(false);
        Image("elsewhere", canvas, -100.0f, -100.0f, 20.0f);
        AssignDepths(canvas);

        std::vector<UI::UIRaycastHit> hits;
        EXPECT_EQ(Cast(100.0f, 100.0f, &hits), (Names{ "front", "back" }));
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].index, 1.0f) << "indexes follow the list's count";
        EXPECT_EQ(hits[1].index, 2.0f);
        EXPECT_GT(hits[0].depth, hits[1].depth);
        EXPECT_EQ(hits[0].distance, 0.0f);
        // The point 140 is past the front image's edge at 125 but within the back one's at 150.
        EXPECT_EQ(Cast(140.0f, 140.0f), (Names{ "back" })) << "outside the front image";
        EXPECT_EQ(m_Raycaster->get_eventCamera(), nullptr);
    }

    TEST_F(GraphicRaycasterTest, TheViewportEdgeIsTestedAndBeyondItNothing)
    {
        GameObject& canvas = MakeCanvas(::UI::kScreenSpaceOverlay);
        // The image covers x from 620 to 660, so it reaches past the screen's edge. The pointers
        // at 640 and 640.064 both lie over it, and only the viewport test tells them apart:
        // 640.064 / 640 is 1.0001.
        Image("edge", canvas, 640.0f, 240.0f, 40.0f);
        AssignDepths(canvas);
        EXPECT_EQ(Cast(640.0f, 240.0f), (Names{ "edge" })) << "viewport x exactly 1";
        EXPECT_TRUE(Cast(640.064f, 240.0f).empty()) << "viewport x 1.0001";
        EXPECT_TRUE(Cast(-0.1f, 240.0f).empty());
    }

    TEST_F(GraphicRaycasterTest, PrioritiesComeFromOverlaysOnly)
    {
        GameObject& overlay = MakeCanvas(::UI::kScreenSpaceOverlay);
        ScriptOf<OrvixEngine::Canvas>(&NativeCanvas(overlay))->set_sortingOrder(5);
        EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), 5);
        // The raycaster under test is now the world canvas's; the sorting order 5 stays with the
        // overlay.
        MakeCanvas(::UI::kWorldSpace);
        EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), INT_MIN);
        EXPECT_EQ(m_Raycaster->get_renderOrderPriority(), INT_MIN);
    }

    TEST_F(GraphicRaycasterTest, OnAWorldCanvasReversedGraphicsAndRaysAlongTheCanvasHitNothing)
    {
        GameObject& eye = MakeUIObject("eye", 1.0f, 1.0f);
        // The camera looks along +z from 10 units in front of the canvas at z 0, and the pointer
        // (320, 240) used below sends the ray down its view axis through the panel's middle.
        static_cast<Transform*>(eye.GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        Camera& camera = *static_cast<Camera*>(AddComponent(eye, Camera::kClassID, nullptr, nullptr));
        GameObject& canvas = MakeCanvas(::UI::kWorldSpace);
        NativeCanvas(canvas).SetCamera(&camera);
        UI::Image* panel = Image("panel", canvas, 0.0f, 0.0f, 4.0f);
        AssignDepths(canvas);
        Transform& panelTransform = *static_cast<Transform*>(panel->transform()->GetCachedPtr());
        // The ray starts on the near plane, 10 units in front of the canvas less that.
        const float expected = 10.0f - ScriptOf<OrvixEngine::Camera>(&camera)->get_nearClipPlane();

        struct Case
        {
            const char* what;
            float turnDegrees;
            bool ignoreReversed;
            bool hit;
        };
        // The two half turns differ only in the setting, so the facing test alone decides between
        // them. Edge on, the setting is off, so the lack of a hit comes from the ray running along
        // the panel's plane and not from the facing test.
        const Case cases[] = {
            { "facing the camera", 0.0f, true, true },
            { "turned away, reversed ignored", 180.0f, true, false },
            { "turned away, reversed kept", 180.0f, false, true },
            { "edge on", 90.0f, false, false },
        };
        for (const Case& c : cases)
        {
            // The rotation is set outright and not added to the last one, so the cases do not
            // depend on their order. The angle is converted from degrees to radians.
            panelTransform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), c.turnDegrees * 3.14159265f / 180.0f));
            m_Raycaster->set_ignoreReversedGraphics(c.ignoreReversed);
            std::vector<UI::UIRaycastHit> hits;
            const Names names = Cast(320.0f, 240.0f, &hits);
            EXPECT_EQ(names.size(), c.hit ? 1u : 0u) << c.what;
            // With a near plane at 0.5, for example, the distance would be 9.5. A turn about the
            // panel's own middle leaves it unchanged, so every case that hits expects the same
            // value.
            for (const UI::UIRaycastHit& hit : hits)
                EXPECT_TRUE(std::isfinite(hit.distance) && std::fabs(hit.distance - expected) < 1e-3f) << c.what << ": distance " << hit.distance;
        }
    }

    // A physics world of its own for the blocking test, given back at teardown.
    class GraphicRaycasterBlockingTest : public GraphicRaycasterTest
    {
    protected:
        void SetUp() override
        {
            GraphicRaycasterTest::SetUp();
            // The class registry is shared between tests, so the classes are registered only when
            // one is not known yet. The class tables are built after both registrations, so that
            // they take in the new classes.
            if (Object::GetClassInfo(PhysicsManager::kClassID) == nullptr || Object::GetClassInfo(BoxCollider::kClassID) == nullptr)
            {
                RegisterObjectClass<PhysicsManager>(ClassRegistry::Get());
                RegisterObjectClass<BoxCollider>(ClassRegistry::Get());
                ClassRegistry::Get().BuildClassTables();
            }
            InitializePhysics();
            ASSERT_TRUE(IsPhysicsKitUp());
            // The manager is made after physics is up and put in its context slot before a test
            // adds a collider.
            m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
            SetManagerInContext(kPhysicsManagerSlot, m_Manager);
        }
        // Undoes SetUp in reverse. The scene goes while the manager is still in its slot, the slot
        // is emptied before the manager is destroyed so that it does not keep a dead pointer, and
        // physics itself is shut down last.
        void TearDown() override
        {
            GraphicRaycasterTest::TearDown();
            SetManagerInContext(kPhysicsManagerSlot, nullptr);
            DestroySingleObject(m_Manager);
            CleanupPhysics();
        }

        // A static box across the camera's view axis at the depth.
        GameObject& Wall(float z)
        {
            // The depth is the box's middle and the box is 1 thick: a wall at -5 fills -5.5 to
            // -4.5. The position is set before the collider is added, so the collider is created
            // in place.
            GameObject& wall = MakeObject("wall");
            static_cast<Transform*>(wall.GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, z));
            static_cast<BoxCollider*>(AddComponent(wall, BoxCollider::kClassID, nullptr, nullptr))->SetSize(Vector3f(2.0f, 2.0f, 1.0f));
            return wall;
        }

        // Made by SetUp and destroyed by TearDown.
        PhysicsManager* m_Manager = nullptr;
    };

    TEST_F(GraphicRaycasterBlockingTest, AColliderInFrontOfAWorldCanvasDropsTheGraphicsBehindItUnderTheThreeDSettingOnly)
    {
        GameObject& eye = MakeUIObject("eye", 1.0f, 1.0f);
        static_cast<Transform*>(eye.GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        Camera& camera = *static_cast<Camera*>(AddComponent(eye, Camera::kClassID, nullptr, nullptr));
        GameObject& canvas = MakeCanvas(::UI::kWorldSpace);
        NativeCanvas(canvas).SetCamera(&camera);
        Image("panel", canvas, 0.0f, 0.0f, 4.0f);
        AssignDepths(canvas);
        EXPECT_EQ(m_Raycaster->get_renderOrderPriority(), INT_MIN) << "a world canvas";

        // The ray meets this wall 4.5 units from the camera, well before the canvas at 10.
        GameObject& wall = Wall(-5.0f);

        struct Case
        {
            UI::BlockingMode mode;
            bool hit;
            const char* what;
        };
        // Same wall and same ray each time, so only the mode changes the result.
        const Case cases[] = {
            { UI::BlockingMode::BlockNone, true, "nothing blocks" },
            { UI::BlockingMode::Block2D, true, "a 3D collider does not block 2D" },
            { UI::BlockingMode::Block3D, false, "the wall in front blocks" },
            { UI::BlockingMode::BlockAll, false, "every kind blocks" },
        };
        for (const Case& c : cases)
        {
            m_Raycaster->set_blockingObjects(c.mode);
            EXPECT_EQ(Cast(320.0f, 240.0f).size(), c.hit ? 1u : 0u) << c.what;
        }

        // Behind the canvas a collider blocks nothing.
        DestroyGameObjectHierarchy(wall);
        // The wall was destroyed by hand, so its pointer must leave the fixture's list of roots
        // before teardown goes through it. The pointer is only compared here, not followed.
        m_Roots.erase(std::find(m_Roots.begin(), m_Roots.end(), &wall));
        // This wall starts at z 4.5, behind the panel at 0. The mode is set again because the loop
        // ended on the one that blocks every kind.
        Wall(5.0f);
        m_Raycaster->set_blockingObjects(UI::BlockingMode::Block3D);
        EXPECT_EQ(Cast(320.0f, 240.0f), (Names{ "panel" })) << "a collider farther than the canvas";
    }
}
