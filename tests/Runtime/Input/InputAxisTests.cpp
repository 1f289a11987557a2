// Tests of one axis's frame step: joystick dead zone and clamping, mouse channels, key ramps with
// snap and gravity, inversion and unsupported types.
#include <gtest/gtest.h>

#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputManager.h"

namespace
{
    // Each test gets its own InputManager, so key, mouse and joystick state set by one does not
    // reach the next.
    class InputAxisTest : public testing::Test
    {
    protected:
        InputAxisTest() : input(kMemInput) {}

        // Leaves m_Type at its default of 0, which is the key-driven type, so Update reads the two
        // buttons set here.
        static InputAxis KeyAxis(float sensitivity, float gravity, bool snap)
        {
            InputAxis axis;
            axis.SetName("Keys");
            axis.m_PositiveButton = InputManager::KeyNameToCode("right");
            axis.m_NegativeButton = InputManager::KeyNameToCode("left");
            axis.m_Sensitivity = sensitivity;
            axis.m_Gravity = gravity;
            axis.m_Snap = snap;
            return axis;
        }

        // Looks the name up in the same way as KeyAxis, so the key set here is the one the axis
        // reads.
        void Hold(const char* key, bool down) { input.SetKeyState(InputManager::KeyNameToCode(key), down); }

        InputManager input;
    };
}

// The other tests set only the fields they need and rely on these values for the rest, such as
// type 0 and no inversion.
TEST_F(InputAxisTest, FreshAxisHasTheDefaults)
{
    const InputAxis axis;
    EXPECT_TRUE(axis.GetName().empty());
    EXPECT_TRUE(axis.m_DescriptiveName.empty());
    EXPECT_TRUE(axis.m_DescriptiveNegativeName.empty());
    EXPECT_EQ(axis.m_PositiveButton, 0);
    EXPECT_EQ(axis.m_NegativeButton, 0);
    EXPECT_EQ(axis.m_AltPositiveButton, 0);
    EXPECT_EQ(axis.m_AltNegativeButton, 0);
    EXPECT_EQ(axis.m_JoyNum, 0);
    EXPECT_EQ(axis.m_Type, 0);
    EXPECT_EQ(axis.m_Axis, 0);
    EXPECT_EQ(axis.GetValue(), 0.0f);
    EXPECT_EQ(axis.GetRawValue(), 0.0f);
    EXPECT_EQ(axis.m_Gravity, 0.0f);
    EXPECT_EQ(axis.m_Dead, 0.001f);
    EXPECT_EQ(axis.m_Sensitivity, 0.1f);
    EXPECT_FALSE(axis.m_Snap);
    EXPECT_FALSE(axis.m_Invert);
}

TEST_F(InputAxisTest, JoystickAxisAppliesDeadZoneRescaleAndClamp)
{
    struct Case
    {
        float joystick;
        float sensitivity;
        float value;
    };
    // Past the dead zone the rest of the range is stretched back to 0..1: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5. The sign is kept, and a result past 1 either way is clamped, as
    // with 0.5 at sensitivity 4.
    const Case cases[] = {
        { 0.1f, 1.0f, 0.0f },
        { -0.1f, 1.0f, 0.0f },
        { 0.595f, 1.0f, 0.5f },
        { -0.595f, 1.0f, -0.5f },
        { 2.0f, 1.0f, 1.0f },
        { -2.0f, 1.0f, -1.0f },
        { 0.5f, 4.0f, 1.0f },
        { 0.0f, 1.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.joystick);
        InputAxis axis;
        axis.m_Type = kAxisTypeJoystickAxis;
        // Row 3 and axis 7 differ from the defaults of 0, so the test passes only if both numbers
        // choose the entry read.
        axis.m_JoyNum = 3;
        axis.m_Axis = 7;
        axis.m_Dead = 0.19f;
        axis.m_Sensitivity = c.sensitivity;
        input.SetJoystickAxis(3, 7, c.joystick);
        axis.Update(input, 0.02f);
        EXPECT_NEAR(axis.GetValue(), c.value, 1e-6f);
        // The raw value skips the dead zone, the sensitivity and the clamp: it stays 0.1 where the
        // value is 0, and 2.0 where the value is 1.
        EXPECT_EQ(axis.GetRawValue(), c.joystick);
    }
}

TEST_F(InputAxisTest, JoystickRowsOrAxesOutsideTheTableReadZero)
{
    for (int32_t row : { -1, 12 })
    {
        InputAxis axis;
        axis.m_Type = kAxisTypeJoystickAxis;
        axis.m_JoyNum = row;
        axis.m_Dead = 0.0f;
        axis.m_Sensitivity = 1.0f;
        // Starts away from zero, so the 0 below shows that a missing row overwrites the old value
        // and does not keep it.
        axis.SetValue(0.7f);
        axis.Update(input, 0.02f);
        EXPECT_EQ(axis.GetValue(), 0.0f) << row;
    }
}

TEST_F(InputAxisTest, MouseAxesScaleTheirChannelWithoutClamping)
{
    input.SetMouseDelta(Vector2f(50.0f, -20.0f));
    input.SetMouseScrollDelta(Vector2f(3.0f, -4.0f));
    struct Case
    {
        int32_t channel;
        float raw;
    };
    // Channels 0 and 1 are the mouse delta's x and y, and 3 is the scroll's x. Channel 2 is the
    // scroll's y, and so is any number outside the list, here 9 and -1.
    const Case cases[] = { { 0, 50.0f }, { 1, -20.0f }, { 2, -4.0f }, { 3, 3.0f }, { 9, -4.0f }, { -1, -4.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channel);
        InputAxis axis;
        axis.m_Type = kAxisTypeMouseMovement;
        axis.m_Axis = c.channel;
        axis.m_Sensitivity = 0.5f;
        axis.Update(input, 0.02f);
        EXPECT_EQ(axis.GetRawValue(), c.raw);
        // The frame time does not enter: 50 x 0.5 is 25 whatever the step, since a mouse delta is
        // already an amount per frame.
        EXPECT_EQ(axis.GetValue(), 0.5f * c.raw);
    }
}

TEST_F(InputAxisTest, KeysRampTowardTheTargetAndClamp)
{
    InputAxis axis = KeyAxis(2.0f, 1.0f, false);
    Hold("right", true);
    // Each step adds sensitivity times frame time: 2 x 0.25 = 0.5, then 2 x 0.375 more would reach
    // 1.25 and is clamped. The times are sums of powers of two, so exact comparison works.
    axis.Update(input, 0.25f);
    EXPECT_EQ(axis.GetValue(), 0.5f);
    EXPECT_EQ(axis.GetRawValue(), 1.0f);
    axis.Update(input, 0.375f);
    EXPECT_EQ(axis.GetValue(), 1.0f) << "clamped at 1";

    Hold("right", false);
    input.NewFrame();
    Hold("left", true);
    axis.Update(input, 0.25f);
    // Not snapping: sensitivity and, while still above 0, gravity both pull it down.
    EXPECT_EQ(axis.GetValue(), 1.0f - 0.5f - 0.25f);
    EXPECT_EQ(axis.GetRawValue(), -1.0f);
    // A full second at sensitivity 2 carries 0.25 well below -1, so the lower clamp applies.
    axis.Update(input, 1.0f);
    EXPECT_EQ(axis.GetValue(), -1.0f) << "clamped at -1";
}

TEST_F(InputAxisTest, SnapJumpsToZeroOnReversalThenRamps)
{
    InputAxis axis = KeyAxis(3.0f, 3.0f, true);
    axis.SetValue(0.5f);
    Hold("left", true);
    axis.Update(input, 0.125f);
    // The reversal uses up the whole update: the value lands on 0 and the first step of 3 x 0.125
    // = 0.375 comes only with the next one.
    EXPECT_EQ(axis.GetValue(), 0.0f);
    axis.Update(input, 0.125f);
    EXPECT_EQ(axis.GetValue(), -0.375f);
    axis.Update(input, 0.125f);
    EXPECT_EQ(axis.GetValue(), -0.75f);

    Hold("left", false);
    input.NewFrame();
    Hold("right", true);
    axis.Update(input, 0.125f);
    // The jump works from the negative side too: -0.75 goes to 0 in one update.
    EXPECT_EQ(axis.GetValue(), 0.0f);
}

TEST_F(InputAxisTest, BothDirectionsHeldKeepTheValue)
{
    InputAxis axis = KeyAxis(3.0f, 3.0f, true);
    axis.SetValue(0.25f);
    Hold("left", true);
    Hold("right", true);
    axis.Update(input, 0.125f);
    // Opposite keys cancel to a raw 0 but are not the same as no key. Gravity would have pulled
    // 0.25 to 0 in this step, 3 x 0.125 being more, yet it does not act.
    EXPECT_EQ(axis.GetValue(), 0.25f);
    EXPECT_EQ(axis.GetRawValue(), 0.0f);
}

TEST_F(InputAxisTest, GravityStopsExactlyAtZeroFromEitherSide)
{
    for (float start : { 0.3f, -0.3f })
    {
        SCOPED_TRACE(start);
        InputAxis axis = KeyAxis(3.0f, 1.0f, false);
        axis.SetValue(start);
        axis.Update(input, 0.125f);
        EXPECT_FLOAT_EQ(axis.GetValue(), start > 0.0f ? 0.175f : -0.175f);
        // The remaining 0.175 is less than the step of 1 x 0.25, so the value stops at 0 and does
        // not cross to the other side.
        axis.Update(input, 0.25f);
        EXPECT_EQ(axis.GetValue(), 0.0f);
    }
    InputAxis still = KeyAxis(3.0f, 0.0f, false);
    still.SetValue(0.3f);
    still.Update(input, 1.0f);
    EXPECT_EQ(still.GetValue(), 0.3f) << "no gravity: nothing changes";
}

TEST_F(InputAxisTest, InvertedAxisStaysInvertedFrameAfterFrame)
{
    InputAxis joystick;
    joystick.m_Type = kAxisTypeJoystickAxis;
    joystick.m_Dead = 0.19f;
    joystick.m_Sensitivity = 1.0f;
    joystick.m_Invert = true;
    input.SetJoystickAxis(0, 0, 0.595f);
    // Several frames show that the sign does not flip back and forth. The raw value is inverted
    // along with the scaled one.
    for (int frame = 0; frame < 3; ++frame)
    {
        joystick.Update(input, 0.02f);
        EXPECT_NEAR(joystick.GetValue(), -0.5f, 1e-6f);
        EXPECT_EQ(joystick.GetRawValue(), -0.595f);
    }

    InputAxis keys = KeyAxis(2.0f, 0.0f, false);
    keys.m_Invert = true;
    Hold("right", true);
    keys.Update(input, 0.125f);
    EXPECT_EQ(keys.GetValue(), -0.25f);
    EXPECT_EQ(keys.GetRawValue(), -1.0f);
    // The stored -0.25 is turned back to 0.25, grows by 2 x 0.125 to 0.5 and is negated again.
    // Stepping from -0.25 directly would give 0.
    keys.Update(input, 0.125f);
    EXPECT_EQ(keys.GetValue(), -0.5f) << "the stored inversion is undone before the step";
}

TEST_F(InputAxisTest, UnsupportedTypeLeavesTheValue)
{
    for (bool invert : { false, true })
    {
        InputAxis axis;
        // A type that Update does not handle. The value is un-inverted on entry and inverted again
        // at the end, so it comes out unchanged in both cases.
        axis.m_Type = 5;
        axis.m_Invert = invert;
        axis.SetValue(0.25f);
        axis.SetRawValue(0.5f);
        axis.Update(input, 0.125f);
        EXPECT_EQ(axis.GetValue(), 0.25f) << invert;
        // The raw value is negated by the closing inversion step only.
        EXPECT_EQ(axis.GetRawValue(), invert ? -0.5f : 0.5f) << invert;
    }
}
