// The force-touch demo's components: the marker's placing and scaling, the sprite's fit, the
// plug-in path's list of touches, and the capability message, in the real engine's script runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Plugins/ForceTouch/AlternativeInput.h"
#include "Plugins/ForceTouch/ForceTouchDemo.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/Transform.h"
#include "tests/Classes/EngineSession.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    using OrvixPlugins::ForceTouchData;
    using OrvixPlugins::ForceTouchList;

    // Builds a touch with neither pressure nor radius, which a test then overrides field by field.
    // The negative maximum and radius mark those values as absent; phase and radiusTolerance keep
    // the zeros of the initializer.
    ForceTouchData Touch(int32_t id, Vector2 position, Vector2 delta = Vector2::get_zero())
    {
        ForceTouchData touch{};
        touch.id = id;
        touch.position = position;
        touch.deltaPosition = delta;
        touch.force = 1.0f;
        touch.maximumPossibleForce = -1.0f;
        touch.radius = -1.0f;
        return touch;
    }

    TEST(ForceTouchDemoMarker, PositionMapsTheCameraPixelsOntoItsOrthographicView)
    {
        // A 320 x 200 camera and screen of orthographic size 5: the centre is the origin, the
        // corners are at (+-8, +-5).
        struct Case
        {
            Vector2 position;
            float x, y;
        };
        // The last case by hand: (240 - 160) / 160 = 0.5 of the half width 8 gives 4, and (50 -
        // 100) / 100 = -0.5 of the half height 5 gives -2.5. The half width is 5 * 320 / 200 = 8.
        const Case cases[] = { { { 160.0f, 100.0f }, 0.0f, 0.0f }, { { 0.0f, 0.0f }, -8.0f, -5.0f }, { { 320.0f, 200.0f }, 8.0f, 5.0f },
            { { 240.0f, 50.0f }, 4.0f, -2.5f } };
        for (const Case& c : cases)
        {
            // Starting from 99 exposes a component that is never written, z included, which must
            // come back as 0.
            Vector3 out = Vector3::Make(99.0f, 99.0f, 99.0f);
            ASSERT_TRUE(OrvixPlugins::TouchMarkerLocalPosition(c.position, 320, 200, 5.0f, 320, 200, out));
            EXPECT_FLOAT_EQ(out.x, c.x);
            EXPECT_FLOAT_EQ(out.y, c.y);
            EXPECT_FLOAT_EQ(out.z, 0.0f);
        }
        // An odd width halves by integer division: 321 pixels divide by 160.
        Vector3 out;
        // Halving to 160.5 instead would give (160 - 160.5) / 160.5 * 8, about -0.025, and miss
        // the expected 0.
        ASSERT_TRUE(OrvixPlugins::TouchMarkerLocalPosition({ 160.0f, 100.0f }, 321, 200, 5.0f, 320, 200, out));
        EXPECT_FLOAT_EQ(out.x, 0.0f);
    }

    TEST(ForceTouchDemoMarker, ACameraWithoutAHalfPixelOrAScreenWithoutHeightLeavesThePositionAlone)
    {
        struct Case
        {
            int32_t cameraWidth, cameraHeight, screenHeight;
        };
        // A camera side of 0 or 1 pixel halves to 0 in integers and would become a divisor, as
        // would a screen height of 0 in the aspect ratio. The function must report false and keep
        // its output as it was.
        const Case cases[] = { { 0, 200, 200 }, { 1, 200, 200 }, { 320, 0, 200 }, { 320, 1, 200 }, { 320, 200, 0 } };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.cameraWidth) + " x " + std::to_string(c.cameraHeight) + ", screen height " +
                std::to_string(c.screenHeight));
            Vector3 out = Vector3::Make(1.0f, 2.0f, 3.0f);
            EXPECT_FALSE(OrvixPlugins::TouchMarkerLocalPosition({ 10.0f, 10.0f }, c.cameraWidth, c.cameraHeight, 5.0f, 320, c.screenHeight, out));
            EXPECT_EQ(out.x, 1.0f);
            EXPECT_EQ(out.y, 2.0f);
            EXPECT_EQ(out.z, 3.0f);
        }
    }

    TEST(ForceTouchDemoMarker, ScaleFollowsPressureThenRadiusThenIsHalf)
    {
        struct Case
        {
            const char* what;
            float force, maximum, radius, tolerance, scale;
        };
        // The first case has both pressure and a radius, and pressure wins: 3 / 6 = 0.5. Without
        // pressure the radius is counted in tolerances and runs from 0.1 at four to 1 at ten: 30 /
        // 5 = 6, so 0.1 + 0.9 * (6 - 4) / (10 - 4) = 0.4. Two tolerances stay at 0.1 and twenty at
        // 1. A radius of 0 counts as none and gives the half.
        const Case cases[] = {
            { "pressure", 3.0f, 6.0f, 30.0f, 5.0f, 0.5f },
            { "full pressure", 6.0f, 6.0f, -1.0f, 0.0f, 1.0f },
            { "radius 30 of tolerance 5", 1.0f, -1.0f, 30.0f, 5.0f, 0.1f + 0.9f * (2.0f / 6.0f) },
            { "radius below four tolerances", 1.0f, -1.0f, 10.0f, 5.0f, 0.1f },
            { "radius past ten tolerances", 1.0f, -1.0f, 100.0f, 5.0f, 1.0f },
            { "neither", 1.0f, -1.0f, -1.0f, 0.0f, 0.5f },
            { "a zero radius", 1.0f, -1.0f, 0.0f, 5.0f, 0.5f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            ForceTouchData touch = Touch(1, Vector2::get_zero());
            touch.force = c.force;
            touch.maximumPossibleForce = c.maximum;
            touch.radius = c.radius;
            touch.radiusTolerance = c.tolerance;
            const Vector3 scale = OrvixPlugins::TouchMarkerLocalScale(touch);
            EXPECT_NEAR(scale.x, c.scale, 1e-6f);
            EXPECT_NEAR(scale.y, c.scale, 1e-6f);
            EXPECT_NEAR(scale.z, c.scale, 1e-6f);
        }
    }

    TEST(ForceTouchDemoSprite, FitStretchesOverTheViewAndASpriteWithoutAreaKeepsItsScale)
    {
        // Orthographic size 5 on a 320 x 200 screen sees 16 x 10 units.
        Vector3 out;
        // The view's 16 x 10 units over a 2 x 4 sprite give scales of 16 / 2 = 8 and 10 / 4 = 2.5,
        // with z fixed at 1. The two axes are independent, so the sprite's proportions are not
        // kept.
        ASSERT_TRUE(OrvixPlugins::ScreenFitScale(Vector3::Make(2.0f, 4.0f, 0.0f), 5.0f, 320, 200, out));
        EXPECT_FLOAT_EQ(out.x, 8.0f);
        EXPECT_FLOAT_EQ(out.y, 2.5f);
        EXPECT_FLOAT_EQ(out.z, 1.0f);
        // Zero in either direction would be a divisor, so one empty side is enough to refuse the
        // fit.
        const Vector3 sizes[] = { Vector3::Make(0.0f, 4.0f, 0.0f), Vector3::Make(2.0f, 0.0f, 0.0f), Vector3::get_zero() };
        for (const Vector3& size : sizes)
        {
            Vector3 kept = Vector3::Make(7.0f, 7.0f, 7.0f);
            EXPECT_FALSE(OrvixPlugins::ScreenFitScale(size, 5.0f, 320, 200, kept));
            EXPECT_TRUE(std::isfinite(kept.x) && kept.x == 7.0f && kept.y == 7.0f);
        }
        Vector3 kept = Vector3::Make(7.0f, 7.0f, 7.0f);
        // The view's width needs the ratio of screen width to height, which a height of 0 cannot
        // give.
        EXPECT_FALSE(OrvixPlugins::ScreenFitScale(Vector3::Make(2.0f, 4.0f, 0.0f), 5.0f, 320, 0, kept));
        EXPECT_EQ(kept.x, 7.0f);
    }

    // The lists under test are script objects, so even these tests, which need no scene, require a
    // started engine session.
    class ForceTouchDemoListTest : public testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(GetSessionOnFreshLevelZero().controller->IsStarted()); }

        // Reduces a list to (id, phase) pairs in list order, so comparing the result checks the
        // order of the entries too. The tests use phase 0 for begun, 1 for moved, 2 for staying
        // and 3 for ended.
        static std::vector<std::pair<int32_t, int32_t>> IdsAndPhases(ForceTouchList* list)
        {
            std::vector<std::pair<int32_t, int32_t>> out;
            for (int32_t i = 0; i < list->get_Count(); ++i)
                out.emplace_back(list->get_Item(i).id, list->get_Item(i).phase);
            return out;
        }
    };

    // The tracked list is the current set of fingers, rebuilt for every step, while the demo list
    // is carried from merge to merge. An entry's phase follows from comparing the two: an unknown
    // id begins, a known one moves or stays by its delta, and one that is missing from the tracked
    // list ends.
    TEST_F(ForceTouchDemoListTest, TrackedTouchesBeginMoveStayAndEndForOneFrame)
    {
        typedef std::vector<std::pair<int32_t, int32_t>> Phases;
        ForceTouchList* demo = ForceTouchList::New();
        ForceTouchList* tracked = ForceTouchList::New();

        tracked->Add(Touch(4, { 10.0f, 10.0f }));
        tracked->Add(Touch(7, { 20.0f, 20.0f }));
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        EXPECT_EQ(IdsAndPhases(demo), (Phases{ { 4, 0 }, { 7, 0 } }));

        // 4 moves, 7 stays (a delta below the threshold), 9 begins.
        tracked->Clear();
        tracked->Add(Touch(4, { 12.0f, 10.0f }, { 2.0f, 0.0f }));
        tracked->Add(Touch(7, { 20.0f, 20.0f }, { 5e-6f, 0.0f }));
        tracked->Add(Touch(9, { 30.0f, 30.0f }));
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        EXPECT_EQ(IdsAndPhases(demo), (Phases{ { 4, 1 }, { 7, 2 }, { 9, 0 } }));
        // A known touch must take over the tracked position, not keep the 10 it began with.
        EXPECT_FLOAT_EQ(demo->get_Item(0).position.x, 12.0f);

        // 7 leaves: it shows phase 3 for one frame at its last position, and is gone the next.
        tracked->Clear();
        // Touch 4 moved in the step before but now has a zero delta, so it drops from phase 1 back
        // to 2.
        tracked->Add(Touch(4, { 12.0f, 10.0f }));
        tracked->Add(Touch(9, { 30.0f, 30.0f }));
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        // The ended touch keeps its place between 4 and 9; it is not moved to the end of the list.
        EXPECT_EQ(IdsAndPhases(demo), (Phases{ { 4, 2 }, { 7, 3 }, { 9, 2 } }));
        EXPECT_FLOAT_EQ(demo->get_Item(1).position.x, 20.0f);
        // Merging the same tracked list again stands for the next frame. An entry already in phase
        // 3 is removed, not ended a second time.
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        EXPECT_EQ(IdsAndPhases(demo), (Phases{ { 4, 2 }, { 9, 2 } }));

        // All leave at once.
        tracked->Clear();
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        EXPECT_EQ(IdsAndPhases(demo), (Phases{ { 4, 3 }, { 9, 3 } }));
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        EXPECT_TRUE(IdsAndPhases(demo).empty());
    }

    TEST_F(ForceTouchDemoListTest, TouchTextsCarryEverySixValues)
    {
        ForceTouchData touch = Touch(12, { 1.5f, 2.0f });
        touch.force = 3.0f;
        touch.maximumPossibleForce = 6.0f;
        touch.radius = 30.0f;
        touch.radiusTolerance = 5.0f;
        const std::string text = Tarmic::StringToUTF8(OrvixPlugins::ForceTouchDemo::FormatTouch(touch));
        // Looking for parts of the text leaves its wording, order and separators free to change.
        for (const char* part : { "12", "1.5", "2", "3", "6", "30", "5" })
            EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
    }

    // ---- the components on a scene of their own ----

    class ForceTouchDemoSceneTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            session = &GetSessionOnFreshLevelZero();
            ASSERT_TRUE(session->controller->IsStarted());
            TarmicManager* manager = GetScriptingManagerPtr();
            ASSERT_NE(manager, nullptr);
            TarmicManager::AssemblyNames& assemblies = manager->GetAssemblyNames();
            // The manager's list may already hold the name from an earlier test in the same
            // process, so it is added and loaded only once. This must come before the Class()
            // calls below, which need the plug-in's classes.
            if (std::find(assemblies.begin(), assemblies.end(), OrvixPlugins::kImageName) == assemblies.end())
            {
                assemblies.push_back(OrvixPlugins::kImageName);
                manager->LoadAssemblies();
            }
            // The object's name matters: the callback test expects the plug-in to hold it as the
            // target of the capability message.
            demoObject = CreateGameObject("ForceTouchDemo", "Transform", "Camera", nullptr);
            ASSERT_NE(demoObject, nullptr);
            ::Camera* camera = demoObject->QueryComponent<::Camera>();
            ASSERT_NE(camera, nullptr);
            camera->SetOrthographic(true);
            // Size 5 on the 320 x 200 screen makes the view 16 x 10 units, and the marker
            // positions expected in the tests rest on that.
            camera->SetOrthographicSize(5.0f);
            prefab = CreateGameObject("TouchMarker", "Transform", nullptr);
            ASSERT_NE(prefab, nullptr);
            Add(*prefab, OrvixPlugins::TouchMarker::Class());
            prefab->SetActive(false);
            demo = static_cast<OrvixPlugins::ForceTouchDemo*>(Add(*demoObject, OrvixPlugins::ForceTouchDemo::Class()));
            overlay = static_cast<OrvixPlugins::ForceTouchDebugOverlay*>(Add(*demoObject, OrvixPlugins::ForceTouchDebugOverlay::Class()));
            spawner = static_cast<OrvixPlugins::TouchMarkerSpawner*>(Add(*demoObject, OrvixPlugins::TouchMarkerSpawner::Class()));
            ASSERT_TRUE(demo != nullptr && overlay != nullptr && spawner != nullptr);
            // The field takes the script-side object, so the native prefab goes through its
            // scripting wrapper first.
            spawner->markerPrefab = static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(prefab)));
        }

        // Runs even when SetUp stops at a failed assertion, hence the null checks. The plug-in's
        // tracking, touches and callback live outside the scene and would carry over into the next
        // test, so they are reset by hand.
        void TearDown() override
        {
            OrvixPlugins::ForceTouchPlugin::StopTracking();
            AlternativeInput& plugin = AlternativeInput::Instance();
            plugin.Touches().clear();
            plugin.RemoveCallbackMethod();
            // Markers are found through the demo's and spawner's lists, so they have to be
            // destroyed before the object that carries those components.
            if (spawner != nullptr)
                for (OrvixPlugins::TouchMarker* marker : Markers())
                    DestroyGameObjectHierarchy(*static_cast<GameObject*>(marker->gameObject()->GetCachedPtr()));
            if (demoObject != nullptr)
                DestroyGameObjectHierarchy(*demoObject);
            if (prefab != nullptr)
                DestroyGameObjectHierarchy(*prefab);
            // The scripts go last, after the game objects whose behaviours were made from them.
            for (TarmicScript* script : scripts)
                DestroyObjectImmediately(script);
            // The static pointer would otherwise outlive the component it points to. The frame
            // that follows then runs without the demo's objects.
            OrvixPlugins::ForceTouchDemo::instance = nullptr;
            session->controller->Repaint();
        }

        // Makes a script for the class, attaches a behaviour of that class to the host and returns
        // the script instance, not the native component, so that callers can cast it to the
        // plug-in's type. Returns null when either step fails.
        TarmicObject* Add(GameObject& host, ScriptingClassPtr klass)
        {
            TarmicScript* script = CreateTarmicScriptForClass(klass);
            if (script == nullptr)
                return nullptr;
            // Recorded before the attach, so TearDown destroys the script even if AddComponent
            // fails.
            scripts.push_back(script);
            std::string error;
            Component* added = AddComponent(host, TarmicBehaviour::kClassID, klass, &error);
            EXPECT_NE(added, nullptr) << error;
            return added != nullptr ? static_cast<TarmicObject*>(static_cast<TarmicBehaviour*>(added)->GetInstance()) : nullptr;
        }

        // Goes through the current touches in list order and looks each one up by id. A touch
        // without a marker is skipped, and a marker whose touch has left the list is not found
        // here, which is why the tests also check the spawner's own count.
        std::vector<OrvixPlugins::TouchMarker*> Markers()
        {
            std::vector<OrvixPlugins::TouchMarker*> out;
            for (int32_t i = 0; i < demo->touches->get_Count(); ++i)
            {
                OrvixPlugins::TouchMarker* marker = nullptr;
                if (spawner->markers->TryGetValue(demo->touches->get_Item(i).id, marker))
                    out.push_back(marker);
            }
            return out;
        }

        // Feeds scripted input to the session. A failed assertion here ends only this helper; the
        // calling test is marked as failed but carries on.
        void Play(const std::string& text)
        {
            std::string error;
            ASSERT_TRUE(PlaySessionFeed(*session, text, error)) << error;
        }

        void Frame() { session->controller->Repaint(); }

        EngineSession* session = nullptr;
        GameObject* demoObject = nullptr;
        GameObject* prefab = nullptr;
        // Kept for TearDown, which destroys them once the objects using them are gone.
        std::vector<TarmicScript*> scripts;
        // These three point to instances owned by the components on demoObject and must not be
        // used after it is destroyed. They stay null if SetUp stops early.
        OrvixPlugins::ForceTouchDemo* demo = nullptr;
        OrvixPlugins::ForceTouchDebugOverlay* overlay = nullptr;
        OrvixPlugins::TouchMarkerSpawner* spawner = nullptr;
    };

    TEST_F(ForceTouchDemoSceneTest, AMarkerSitsUnderEachFingerScaledByPressureOrRadiusAndGoesAfterTheLift)
    {
        LogCapture log;
        // The first frame lets the components start; only then is the static instance set and
        // tracking switched on.
        Frame();
        ASSERT_EQ(OrvixPlugins::ForceTouchDemo::instance, demo);
        EXPECT_TRUE(OrvixPlugins::ForceTouchPlugin::IsTracking);
        // Finger 1 presses with force 3 of 6; finger 2 has no pressure but a radius of 30 with
        // tolerance 5. On the 320 x 200 screen, x 0.25 is pixel 80 and y 0.5 from the top is 100.
        Play("1 finger down 1 0.25 0.5 force 3 6\n1 finger down 2 0.75 0.25 radius 30 5\n");
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        ASSERT_EQ(demo->touches->get_Count(), 2);
        EXPECT_EQ(overlay->inputSource, OrvixPlugins::kForceTouchSourcePlugin);
        const std::vector<OrvixPlugins::TouchMarker*> markers = Markers();
        ASSERT_EQ(markers.size(), 2u);
        for (OrvixPlugins::TouchMarker* marker : markers)
        {
            // The order of the markers is not assumed, so the finger is told by its scale: 0.5 for
            // the pressing one and 0.4 for the one with a radius, with 0.45 between them.
            const bool pressed = marker->transform()->GetLocalScale().x > 0.45f;
            const Vector3 position = marker->transform()->GetLocalPosition();
            const Vector3 scale = marker->transform()->GetLocalScale();
            SCOPED_TRACE(pressed ? "the pressing finger" : "the finger with a radius");
            // One pixel is 16 / 320 = 0.05 units.
            EXPECT_NEAR(position.x, pressed ? -4.0f : 4.0f, 0.05f);
            EXPECT_NEAR(position.y, pressed ? 0.0f : 2.5f, 0.05f);
            EXPECT_NEAR(scale.x, pressed ? 0.5f : 0.1f + 0.9f * (2.0f / 6.0f), 1e-5f);
            EXPECT_NEAR(scale.y, scale.x, 1e-6f);
        }
        EXPECT_EQ(spawner->markers->get_Count(), 2);

        // The lift: the entry shows phase 3 for one frame, then entry and marker are gone.
        Play("1 finger up 1 0.25 0.5\n");
        Frame();
        int32_t ended = 0;
        for (int32_t i = 0; i < demo->touches->get_Count(); ++i)
            ended += demo->touches->get_Item(i).phase == 3 ? 1 : 0;
        EXPECT_EQ(ended, 1);
        // The lifted touch is still counted in this frame, in phase 3, next to the finger that
        // stays down.
        EXPECT_EQ(demo->touches->get_Count(), 2);
        Frame();
        EXPECT_EQ(demo->touches->get_Count(), 1);
        // The list loses the entry first; the marker's removal is checked one frame later.
        Frame();
        EXPECT_EQ(spawner->markers->get_Count(), 1);
        Play("1 finger up 2 0.75 0.25\n");
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        EXPECT_EQ(spawner->markers->get_Count(), 0);
        // Leaving out the first letter matches both "Error" and "error".
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message.find("rror"), std::string::npos) << message;
    }

    TEST_F(ForceTouchDemoSceneTest, WithoutTouchesOrMouseTheOverlayReportsNoneAndTheCapabilityMessageSetsTheState)
    {
        Frame();
        // The first frame has switched tracking on, so it is stopped again here; while it is on,
        // the overlay would name the plug-in as its source.
        OrvixPlugins::ForceTouchPlugin::StopTracking();
        Frame();
        EXPECT_EQ(demo->touches->get_Count(), 0);
        EXPECT_EQ(overlay->inputSource, OrvixPlugins::kForceTouchSourceNone);
        const std::string report = Tarmic::StringToUTF8(overlay->Report());
        EXPECT_NE(report.find("Source: none"), std::string::npos) << report;
        EXPECT_NE(report.find("No touches."), std::string::npos) << report;

        // Calls the handler directly, with the text the plug-in would send. One message must reach
        // both the demo's state and the overlay's last message.
        demo->OnForceTouchCapability(Tarmic::StringNewUTF8("2"));
        EXPECT_EQ(demo->state, OrvixPlugins::ForceTouchState::Unavailable);
        EXPECT_EQ(Tarmic::StringToUTF8(overlay->lastMessage), "2");
        demo->OnForceTouchCapability(Tarmic::StringNewUTF8("4"));
        EXPECT_EQ(demo->state, OrvixPlugins::ForceTouchState::Unsupported);
        // Text that is no number raises and leaves the state.
        bool raised = false;
        try
        {
            demo->OnForceTouchCapability(Tarmic::StringNewUTF8("two"));
        }
        catch (const Tarmic::ScriptException&)
        {
            raised = true;
        }
        EXPECT_TRUE(raised);
        // The state must still be the one set by "4", so the text has to be parsed before anything
        // is assigned.
        EXPECT_EQ(demo->state, OrvixPlugins::ForceTouchState::Unsupported);

        // The engine's touches feed the list once the plug-in does not track.
        Play("1 finger down 5 0.5 0.5\n");
        Frame();
        ASSERT_EQ(demo->touches->get_Count(), 1);
        EXPECT_EQ(overlay->inputSource, OrvixPlugins::kForceTouchSourceEngineTouches);
        // The engine touch here comes without pressure and carries -1, the same mark for an absent
        // value that the marker's scale relies on.
        EXPECT_EQ(demo->touches->get_Item(0).maximumPossibleForce, -1.0f);
        // The finger is lifted and two more frames run, so no touch is still held down when
        // TearDown begins.
        Play("1 finger up 5 0.5 0.5\n");
        Frame();
        Frame();
    }

    TEST_F(ForceTouchDemoSceneTest, TheOverlaysWideButtonRegistersTheCallbackThatCarriesCapabilityChanges)
    {
        LogCapture log;
        Frame();
        // The wide button spans y 100 to 140 of the 200-pixel screen, from the top.
        Play("1 finger down 7 0.5 0.6\n2 finger up 7 0.5 0.6\n");
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        EXPECT_TRUE(overlay->callbackRegistered);
        const AlternativeInput& plugin = AlternativeInput::Instance();
        // An assertion that stops the test, because the next line dereferences the optional.
        ASSERT_TRUE(plugin.CallbackMethod().has_value());
        // The message is delivered by object and method name, so renaming either the handler or
        // the game object breaks the link without a compile error.
        EXPECT_EQ(*plugin.CallbackMethod(), "OnForceTouchCapability");
        EXPECT_EQ(*plugin.CallbackGameObject(), "ForceTouchDemo");

        // Two changes in a row: the overlay must end on the later one, "2", which the demo reads
        // as Unavailable.
        Play("1 capability available\n2 capability unavailable\n");
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        EXPECT_EQ(Tarmic::StringToUTF8(overlay->lastMessage), "2");
        EXPECT_EQ(demo->state, OrvixPlugins::ForceTouchState::Unavailable);

        // A second press removes it and resets the message.
        Play("1 finger down 8 0.5 0.6\n2 finger up 8 0.5 0.6\n");
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        EXPECT_FALSE(overlay->callbackRegistered);
        // The reference is to the single shared instance, so it shows the callback's removal
        // without being fetched again.
        EXPECT_FALSE(plugin.CallbackMethod().has_value());
        EXPECT_EQ(Tarmic::StringToUTF8(overlay->lastMessage), "No capability message yet.");
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message.find("rror"), std::string::npos) << message;
    }
}
