// The force-touch demo's components: the marker's placing and scaling, the sprite's fit, the
// plug-in path's list of touches, and the capability message, in the real engine's script runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Plugins/ForceTouch/ForceTouchDemo.h"
#include "tests/Classes/EngineSession.h"

namespace
{
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    using OrvixPlugins::ForceTouchData;
    using OrvixPlugins::ForceTouchList;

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
        const Case cases[] = { { { 160.0f, 100.0f }, 0.0f, 0.0f }, { { 0.0f, 0.0f }, -8.0f, -5.0f }, { { 320.0f, 200.0f }, 8.0f, 5.0f },
            { { 240.0f, 50.0f }, 4.0f, -2.5f } };
        for (const Case& c : cases)
        {
            Vector3 out = Vector3::Make(99.0f, 99.0f, 99.0f);
            ASSERT_TRUE(OrvixPlugins::TouchMarkerLocalPosition(c.position, 320, 200, 5.0f, 320, 200, out));
            EXPECT_FLOAT_EQ(out.x, c.x);
            EXPECT_FLOAT_EQ(out.y, c.y);
            EXPECT_FLOAT_EQ(out.z, 0.0f);
        }
        // An odd width halves by integer division: 321 pixels divide by 160.
        Vector3 out;
        ASSERT_TRUE(OrvixPlugins::TouchMarkerLocalPosition({ 160.0f, 100.0f }, 321, 200, 5.0f, 320, 200, out));
        EXPECT_FLOAT_EQ(out.x, 0.0f);
    }

    TEST(ForceTouchDemoMarker, ACameraWithoutAHalfPixelOrAScreenWithoutHeightLeavesThePositionAlone)
    {
        struct Case
        {
            int32_t cameraWidth, cameraHeight, screenHeight;
        };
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
        ASSERT_TRUE(OrvixPlugins::ScreenFitScale(Vector3::Make(2.0f, 4.0f, 0.0f), 5.0f, 320, 200, out));
        EXPECT_FLOAT_EQ(out.x, 8.0f);
        EXPECT_FLOAT_EQ(out.y, 2.5f);
        EXPECT_FLOAT_EQ(out.z, 1.0f);
        const Vector3 sizes[] = { Vector3::Make(0.0f, 4.0f, 0.0f), Vector3::Make(2.0f, 0.0f, 0.0f), Vector3::get_zero() };
        for (const Vector3& size : sizes)
        {
            Vector3 kept = Vector3::Make(7.0f, 7.0f, 7.0f);
            EXPECT_FALSE(OrvixPlugins::ScreenFitScale(size, 5.0f, 320, 200, kept));
            EXPECT_TRUE(std::isfinite(kept.x) && kept.x == 7.0f && kept.y == 7.0f);
        }
        Vector3 kept = Vector3::Make(7.0f, 7.0f, 7.0f);
        EXPECT_FALSE(OrvixPlugins::ScreenFitScale(Vector3::Make(2.0f, 4.0f, 0.0f), 5.0f, 320, 0, kept));
        EXPECT_EQ(kept.x, 7.0f);
    }

    class ForceTouchDemoListTest : public testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(GetSessionOnFreshLevelZero().controller->IsStarted()); }

        static std::vector<std::pair<int32_t, int32_t>> IdsAndPhases(ForceTouchList* list)
        {
            std::vector<std::pair<int32_t, int32_t>> out;
            for (int32_t i = 0; i < list->get_Count(); ++i)
                out.emplace_back(list->get_Item(i).id, list->get_Item(i).phase);
            return out;
        }
    };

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
        EXPECT_FLOAT_EQ(demo->get_Item(0).position.x, 12.0f);

        // 7 leaves: it shows phase 3 for one frame at its last position, and is gone the next.
        tracked->Clear();
        tracked->Add(Touch(4, { 12.0f, 10.0f }));
        tracked->Add(Touch(9, { 30.0f, 30.0f }));
        OrvixPlugins::MergeTrackedTouches(demo, tracked);
        EXPECT_EQ(IdsAndPhases(demo), (Phases{ { 4, 2 }, { 7, 3 }, { 9, 2 } }));
        EXPECT_FLOAT_EQ(demo->get_Item(1).position.x, 20.0f);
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
        for (const char* part : { "12", "1.5", "2", "3", "6", "30", "5" })
            EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
    }
}
