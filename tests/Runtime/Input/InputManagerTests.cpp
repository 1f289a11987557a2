// Tests of the input manager: its defaults, key state, queries by name, joystick merging, the
// frame cycle under a hand-driven clock, reset, the quit flag and the class registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineClassTable.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/RegisterInputClasses.h"
#include "tests/Runtime/Input/InputTestSupport.h"

namespace
{
    // A name that is not found gives 0, as the registration test shows for "space" while the map
    // is not built. Comparing two looked-up codes can therefore succeed with 0 on both sides.
    int32_t Code(const char* name)
    {
        return InputManager::KeyNameToCode(name);
    }

    // One row of the expected axis table. Keys are kept as names and converted during the
    // comparison, so the table needs no key map when it is initialised.
    struct ExpectedAxis
    {
        const char* name;
        // 0 is an axis driven by keys, 1 by mouse movement and 2 by a joystick axis.
        int32_t type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity;
        float dead;
        float sensitivity;
        bool snap;
        int32_t axis;
        bool invert;
    };

    // Row order matters: the comparison goes by index, and tests below address rows 0, 6 and 9
    // directly. Names repeat on purpose of lookup: "Horizontal" is row 0 for keys and row 9 for
    // the joystick, and "Submit" takes rows 15 and 16 to cover four keys.
    const ExpectedAxis kExpectedDefaults[] = {
        { "Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, 0, false },
        { "Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, 0, false },
        { "Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, 0, false },
        { "Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, 0, false },
        { "Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, 0, false },
        { "Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, 0, false },
        { "Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, 0, false },
        { "Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, 1, false },
        { "Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, 2, false },
        { "Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, 0, false },
        { "Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, 1, true },
        { "Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, 0, false },
        { "Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, 0, false },
        { "Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, 0, false },
        { "Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, 0, false },
        { "Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, 0, false },
        { "Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, 0, false },
        { "Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, 0, false },
    };

    void ExpectDefaultAxes(const InputManager::AxisArray& axes)
    {
        const size_t count = sizeof(kExpectedDefaults) / sizeof(kExpectedDefaults[0]);
        // Must be fatal: with fewer axes than expected, the loop below would index past the end of
        // the array.
        ASSERT_EQ(axes.size(), count);
        for (size_t i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            const ExpectedAxis& e = kExpectedDefaults[i];
            const InputAxis& a = axes[i];
            EXPECT_EQ(a.GetName(), e.name);
            EXPECT_TRUE(a.m_DescriptiveName.empty());
            EXPECT_TRUE(a.m_DescriptiveNegativeName.empty());
            EXPECT_EQ(a.m_Type, e.type);
            EXPECT_EQ(a.m_PositiveButton, Code(e.positive));
            EXPECT_EQ(a.m_NegativeButton, Code(e.negative));
            EXPECT_EQ(a.m_AltPositiveButton, Code(e.altPositive));
            EXPECT_EQ(a.m_AltNegativeButton, Code(e.altNegative));
            EXPECT_EQ(a.m_Gravity, e.gravity);
            EXPECT_EQ(a.m_Dead, e.dead);
            EXPECT_EQ(a.m_Sensitivity, e.sensitivity);
            EXPECT_EQ(a.m_Snap, e.snap);
            EXPECT_EQ(a.m_Axis, e.axis);
            EXPECT_EQ(a.m_Invert, e.invert);
            // Joystick number 0 does not tie the axis to a single device: the time scale test
            // moves joystick 1 and the default "Vertical" row follows.
            EXPECT_EQ(a.m_JoyNum, 0);
            EXPECT_EQ(a.GetValue(), 0.0f);
            EXPECT_EQ(a.GetRawValue(), 0.0f);
        }
        // A named key really was found for every non-empty key cell.
        EXPECT_EQ(axes[0].m_PositiveButton, 275);
        // Literal codes are used here because the comparisons above would also succeed if both
        // sides had been looked up in an unbuilt map and were 0.
        EXPECT_EQ(axes[17].m_AltPositiveButton, 331);
    }

    // The alias lets TEST_F use a suite name of this file while the shared fixture supplies the
    // input manager, the clock and the frame helpers. BeginFrame brings the axis values up to
    // date; EndFrame drops the events and movement of that frame.
    typedef InputFrameTest InputManagerTest;
    // Seconds per frame. At the key axes' rate of 3 units per second, one frame moves a value by 3
    // / 60 = 0.05.
    const double kFrame = 1.0 / 60.0;
}

TEST_F(InputManagerTest, StartsWithTheDefaultAxesAndClearState)
{
    ExpectDefaultAxes(input.GetAxes());
    EXPECT_EQ(input.GetMousePosition(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(input.GetMouseDelta(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(input.GetMouseScrollDelta(), Vector2f(0.0f, 0.0f));
    for (int32_t row = 0; row < InputManager::kJoystickRowCount; ++row)
        for (int32_t axis = 0; axis < InputManager::kJoystickAxisCount; ++axis)
            EXPECT_EQ(input.GetJoystickAxis(row, axis), 0.0f);
    // Starts at 0, so the code that stands for no key is checked as well.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        EXPECT_FALSE(input.GetKey(code) || input.GetKeyDown(code) || input.GetKeyUp(code)) << code;
    EXPECT_TRUE(input.GetCompositionString().empty());
    EXPECT_FALSE(input.GetFocusFlag());
    EXPECT_FALSE(input.GetShouldQuit());
    EXPECT_TRUE(input.GetSimulateMouseWithTouches());
    EXPECT_EQ(input.GetIMECompositionMode(), 0);
    EXPECT_EQ(input.GetClassIDVirtual(), 13);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    // The global accessor must return the fixture's own object, because the quit flag test writes
    // through one and reads through the other.
    EXPECT_EQ(&GetInputManager(), &input);
}

// Follows the smoothed value up and back down. The raw value switches between 0 and 1 at once,
// while the smoothed one moves by sensitivity when held and by gravity when released, both 3 for
// this row.
TEST_F(InputManagerTest, HorizontalRisesWhileHeldAndFallsBackToExactlyZero)
{
    PassStartupFrames();
    input.SetKeyState(Code("right"), true);
    float previous = 0.0f;
    for (int frame = 0; frame < 6; ++frame)
    {
        BeginFrame(kFrame);
        const float value = input.GetAxis("Horizontal");
        // The step is checked against the time manager's delta rather than kFrame, so it holds for
        // the time the axis really used.
        EXPECT_NEAR(value - previous, 3.0f * time.GetDeltaTime(), 1e-6f) << frame;
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
        previous = value;
        EndFrame();
    }
    // Six frames of 0.05 each.
    EXPECT_NEAR(previous, 0.3f, 1e-5f);

    input.SetKeyState(Code("right"), false);
    int framesToZero = 0;
    // The limit of 60 frames ends the loop if the value never reaches exactly 0, for example by
    // swinging around it.
    while (input.GetAxis("Horizontal") != 0.0f && framesToZero < 60)
    {
        BeginFrame(kFrame);
        EXPECT_GE(input.GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
        EndFrame();
        ++framesToZero;
    }
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    // 0.3 at 3 units per second: six frames, a seventh for float rounding at most.
    EXPECT_GE(framesToZero, 6);
    EXPECT_LE(framesToZero, 7);
    // One more frame from rest: gravity must not carry the value past 0.
    BeginFrame(kFrame);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f) << "stays at 0, never below";
}

TEST_F(InputManagerTest, TimeScaleZeroFreezesKeyAxesOnly)
{
    PassStartupFrames();
    input.SetKeyState(Code("right"), true);
    BeginFrame(0.05);
    EndFrame();
    const float held = input.GetAxis("Horizontal");
    // The freeze checks below compare with this value, and they would prove nothing if it were 0.
    ASSERT_GT(held, 0.0f);

    time.SetTimeScale(0.0f);
    // Mouse movement is scaled by sensitivity alone, with no time factor: 10 * 0.1 = 1.0.
    input.SetMouseDelta(Vector2f(10.0f, 0.0f));
    // The dead zone of 0.19 is cut off and the rest stretched back to full range: (0.595 - 0.19) /
    // (1 - 0.19) = 0.405 / 0.81 = 0.5. Inversion then makes it -0.5.
    input.SetJoystickAxis(1, 1, 0.595f);
    BeginFrame(0.05);
    EXPECT_EQ(input.GetAxis("Horizontal"), held);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
    // Joystick "Vertical" is inverted; the key "Vertical" row is at 0.
    EXPECT_NEAR(input.GetAxis("Vertical"), -0.5f, 1e-6f);
    EndFrame();

    // The time scale is still 0. With time running, a frame of 0.05 s would take 3 * 0.05 = 0.15
    // off the value.
    input.SetKeyState(Code("right"), false);
    BeginFrame(0.05);
    EXPECT_EQ(input.GetAxis("Horizontal"), held) << "gravity is frozen too";
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "NewFrame cleared the mouse delta";
}

TEST_F(InputManagerTest, NameQueriesTakeTheLargestMagnitudeFirstWinningTies)
{
    // A reference to the manager's own array. Values are written straight into rows 0 and 9, both
    // named "Horizontal", and no frame is run in between, so input processing can't overwrite
    // them.
    InputManager::AxisArray& axes = input.GetAxes();
    struct Case
    {
        float first;
        float second;
        float expected;
    };
    // -0.7 beats 0.4 because the sign is ignored in the comparison but kept in the result. The two
    // tie cases swap signs, which shows that the earlier row wins and not the positive value.
    const Case cases[] = { { 0.4f, -0.7f, -0.7f }, { 0.5f, -0.5f, 0.5f }, { -0.5f, 0.5f, -0.5f }, { 0.0f, 0.0f, 0.0f } };
    for (const Case& c : cases)
    {
        axes[0].SetValue(c.first);
        axes[9].SetValue(c.second);
        EXPECT_EQ(input.GetAxis("Horizontal"), c.expected) << c.first << " " << c.second;
    }
    // Raw: the key row's raw value, the joystick row's value.
    axes[0].SetRawValue(-1.0f);
    axes[9].SetValue(0.25f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
    // With the key row at 0, the joystick row's 0.25 has the larger magnitude and wins.
    axes[0].SetRawValue(0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.25f);

    // The joystick row still holds 0.25, so a lookup that ignored case would return that instead
    // of 0.
    EXPECT_EQ(input.GetAxis("horizontal"), 0.0f) << "names compare exactly";
    EXPECT_EQ(input.GetAxis("No Such Axis"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("No Such Axis"), 0.0f);
    EXPECT_FALSE(input.GetButtonDown("No Such Axis"));
    EXPECT_EQ(input.GetAxis(nullptr), 0.0f);
}

TEST_F(InputManagerTest, SubmitAndCancelGoDownOnlyForTheirKeys)
{
    struct Case
    {
        const char* key;
        bool submit;
        bool cancel;
    };
    // The first four keys cover the main and alternative keys of both "Submit" rows; "a" belongs
    // to neither button, though it does drive "Horizontal".
    const Case cases[] = {
        { "return", true, false },
        { "joystick button 0", true, false },
        { "enter", true, false },
        { "space", true, false },
        { "escape", false, true },
        { "joystick button 1", false, true },
        { "a", false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // No input processing is run before the queries: GetButtonDown looks at the key events
        // themselves, not at the axis values.
        input.SetKeyState(Code(c.key), true);
        EXPECT_EQ(input.GetButtonDown("Submit"), c.submit);
        EXPECT_EQ(input.GetButtonDown("Cancel"), c.cancel);
        input.NewFrame();
        // Still held, but the down event belongs to the frame it happened in.
        EXPECT_FALSE(input.GetButtonDown("Submit"));
        EXPECT_FALSE(input.GetButtonDown("Cancel"));
        // Releases the key and then drops the release event, so the next case starts from a clear
        // state.
        input.SetKeyState(Code(c.key), false);
        input.NewFrame();
    }
    // Only key axes count: the mouse rows of the same name would not.
    input.GetAxes()[6].SetName("Submit");
    input.GetAxes()[6].m_PositiveButton = Code("b");
    // The renamed mouse row now has both the right name and a pressed key, which leaves its axis
    // type as the one reason to ignore it.
    input.SetKeyState(Code("b"), true);
    EXPECT_FALSE(input.GetButtonDown("Submit"));
}

// Down and up events are raised on changes of the held state, not on calls, so repeated reports of
// the same state add nothing.
TEST_F(InputManagerTest, KeyStateGivesOneDownPerPressAndUpOnlyAfterDown)
{
    const int32_t key = Code("x");
    input.SetKeyState(key, false);
    EXPECT_FALSE(input.GetKeyUp(key)) << "up without a prior down";

    input.SetKeyState(key, true);
    EXPECT_TRUE(input.GetKeyDown(key));
    EXPECT_TRUE(input.GetKey(key));
    input.NewFrame();
    // Acts like a key repeat: the key is reported down again without a release in between.
    input.SetKeyState(key, true);
    EXPECT_FALSE(input.GetKeyDown(key)) << "already held: no second down";
    EXPECT_TRUE(input.GetKey(key));

    input.SetKeyState(key, false);
    EXPECT_TRUE(input.GetKeyUp(key));
    EXPECT_FALSE(input.GetKey(key));
    input.NewFrame();
    EXPECT_FALSE(input.GetKeyUp(key));
    // The key is already up, so a second release raises no event either.
    input.SetKeyState(key, false);
    EXPECT_FALSE(input.GetKeyUp(key));
}

// A tap shorter than a frame must not be lost. GetKey also reports a key whose down event belongs
// to the current frame, even if it has been released since.
TEST_F(InputManagerTest, PressAndReleaseWithinOneFrameStillCountsAsHeld)
{
    PassStartupFrames();
    const int32_t key = Code("space");
    input.SetKeyState(key, true);
    input.SetKeyState(key, false);
    EXPECT_TRUE(input.GetKeyDown(key));
    EXPECT_TRUE(input.GetKeyUp(key));
    EXPECT_TRUE(input.GetKey(key));
    // Input processing sees the tap as held. Sensitivity 1000 over 1/60 s would add about 16.7, so
    // the value reaches its limit of 1 in this single frame.
    BeginFrame(kFrame);
    EXPECT_EQ(input.GetAxisRaw("Jump"), 1.0f);
    EXPECT_EQ(input.GetAxis("Jump"), 1.0f);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    // Ending the frame drops the down event, and with it the last reason for GetKey to report the
    // key.
    EndFrame();
    EXPECT_FALSE(input.GetKey(key));
}

// Key code 0 stands for no key and can't be pressed. Codes below or beyond the table are dropped
// on writing and read as not held.
TEST_F(InputManagerTest, NoKeyAndCodesOutsideTheTableAreIgnored)
{
    PassStartupFrames();
    // What a thirteenth controller's button converts to: it must not press every empty key slot.
    input.SetKeyState(Code("joystick 12 button 0"), true);
    for (int32_t code : { -1, 570, 100000 })
        input.SetKeyState(code, true);
    EXPECT_FALSE(input.GetKey(0));
    EXPECT_FALSE(input.GetKeyDown(0));
    EXPECT_FALSE(input.GetKey(570));
    // The axes are evaluated once, because a wrongly pressed code 0 would show up in the rows that
    // leave a key slot empty.
    BeginFrame(kFrame);
    for (const char* name : { "Fire1", "Fire2", "Jump", "Submit", "Cancel", "Horizontal" })
    {
        EXPECT_EQ(input.GetAxis(name), 0.0f) << name;
        EXPECT_FALSE(input.GetButtonDown(name)) << name;
    }
}

TEST_F(InputManagerTest, JoystickRowZeroTakesTheLargestMagnitudeLowestJoystickOnTies)
{
    // Row 0 holds the merged result, so a value written there directly is lost at the next merge.
    // Joysticks 2 and 5 compete on axis 4, where 0.6 beats -0.3.
    input.SetJoystickAxis(0, 4, 0.9f);
    input.SetJoystickAxis(2, 4, -0.3f);
    input.SetJoystickAxis(5, 4, 0.6f);
    // A tie in magnitude on the last axis: joystick 3 comes before joystick 7, so 0.5 is kept.
    input.SetJoystickAxis(3, 19, 0.5f);
    input.SetJoystickAxis(7, 19, -0.5f);
    // Row 11 is the last joystick row. Its negative value has no rival and must arrive with its
    // sign.
    input.SetJoystickAxis(11, 0, -0.25f);
    // The merge is part of input processing; setting a joystick axis alone does not update row 0.
    input.ProcessInput();
    EXPECT_EQ(input.GetJoystickAxis(0, 4), 0.6f) << "row 0 is rebuilt, not kept";
    EXPECT_EQ(input.GetJoystickAxis(0, 19), 0.5f);
    EXPECT_EQ(input.GetJoystickAxis(0, 0), -0.25f);
    EXPECT_EQ(input.GetJoystickAxis(0, 1), 0.0f);

    // Rows run from 0 to 11 and axes from 0 to 19, so 12 and 20 are the first indices past the
    // end. Such writes are ignored and such reads give 0.
    input.SetJoystickAxis(12, 0, 1.0f);
    input.SetJoystickAxis(1, 20, 1.0f);
    input.SetJoystickAxis(-1, 0, 1.0f);
    EXPECT_EQ(input.GetJoystickAxis(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickAxis(1, 20), 0.0f);
    EXPECT_EQ(input.GetJoystickAxis(1, -1), 0.0f);
}

TEST_F(InputManagerTest, NewFrameClearsEventsAndMovementButNotHeldKeysOrPosition)
{
    input.SetKeyState(Code("a"), true);
    input.SetKeyState(Code("b"), true);
    // Leaves "b" with a pending up event, while "a" stays held with a pending down event.
    input.SetKeyState(Code("b"), false);
    input.SetMousePosition(Vector2f(100.0f, 50.0f));
    input.SetMouseDelta(Vector2f(1.0f, 2.0f));
    input.SetMouseScrollDelta(Vector2f(3.0f, 4.0f));
    input.NewFrame();
    EXPECT_TRUE(input.GetKey(Code("a")));
    EXPECT_FALSE(input.GetKeyDown(Code("a")));
    EXPECT_FALSE(input.GetKeyUp(Code("b")));
    EXPECT_EQ(input.GetMousePosition(), Vector2f(100.0f, 50.0f));
    EXPECT_EQ(input.GetMouseDelta(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(input.GetMouseScrollDelta(), Vector2f(0.0f, 0.0f));
}

TEST_F(InputManagerTest, ResetInputReleasesEverythingButKeepsPositionCompositionAndFlags)
{
    PassStartupFrames();
    input.SetKeyState(Code("right"), true);
    input.SetJoystickAxis(4, 2, 0.7f);
    // The frame is left open on purpose of the checks: the axis has a value, joystick row 0 is
    // merged, and the events and movement set next are still pending when the reset runs.
    BeginFrame(kFrame);
    input.SetKeyState(Code("q"), true);
    input.SetKeyState(Code("w"), true);
    // "w" has both a down and an up event pending, while "q" is held with a down event only.
    input.SetKeyState(Code("w"), false);
    input.SetMousePosition(Vector2f(5.0f, 6.0f));
    input.SetMouseDelta(Vector2f(1.0f, 1.0f));
    input.SetMouseScrollDelta(Vector2f(1.0f, 1.0f));
    input.SetCompositionString("ka");
    input.SetCompositionCursorPos(Vector2f(7.0f, 8.0f));
    input.SetIMECompositionMode(2);
    // This is the flag that GetFocusFlag reads back below.
    input.SetTextFieldInput(true);
    input.SetShouldQuit(true);
    input.SetSimulateMouseWithTouches(false);
    // Makes sure that the reset has a nonzero axis value to clear.
    ASSERT_NE(input.GetAxis("Horizontal"), 0.0f);

    // The consistency check is the reset's other caller.
    input.CheckConsistency();
    for (const InputAxis& axis : input.GetAxes())
    {
        EXPECT_EQ(axis.GetValue(), 0.0f);
        EXPECT_EQ(axis.GetRawValue(), 0.0f);
    }
    for (const char* key : { "right", "q", "w" })
    {
        EXPECT_FALSE(input.GetKey(Code(key))) << key;
        EXPECT_FALSE(input.GetKeyDown(Code(key))) << key;
        EXPECT_FALSE(input.GetKeyUp(Code(key))) << key;
    }
    EXPECT_EQ(input.GetJoystickAxis(4, 2), 0.0f);
    // The merged row is cleared by the reset itself, without another pass of input processing.
    EXPECT_EQ(input.GetJoystickAxis(0, 2), 0.0f);
    EXPECT_EQ(input.GetMouseDelta(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(input.GetMouseScrollDelta(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(input.GetMousePosition(), Vector2f(5.0f, 6.0f));
    EXPECT_EQ(input.GetCompositionString(), "ka");
    EXPECT_EQ(input.GetCompositionCursorPos(), Vector2f(7.0f, 8.0f));
    EXPECT_EQ(input.GetIMECompositionMode(), 2);
    EXPECT_TRUE(input.GetFocusFlag());
    EXPECT_TRUE(input.GetShouldQuit());
    EXPECT_FALSE(input.GetSimulateMouseWithTouches());
}

// Reset goes further than the input reset above: it discards the axis setup for the default table
// and empties the composition string, which the other one keeps.
TEST_F(InputManagerTest, ResetRestoresTheDefaultAxesAndClearsComposition)
{
    input.GetAxes().clear();
    InputAxis custom;
    custom.SetName("Custom");
    input.GetAxes().push_back(custom);
    input.SetCompositionString("abc");
    input.Reset();
    ExpectDefaultAxes(input.GetAxes());
    EXPECT_TRUE(input.GetCompositionString().empty());
    EXPECT_EQ(input.GetAxis("Custom"), 0.0f);
}

TEST_F(InputManagerTest, QuitFlagIsSetThroughTheContextAndSurvivesTheFrame)
{
    PassStartupFrames();
    EXPECT_FALSE(GetInputManager().GetShouldQuit());
    GetInputManager().SetShouldQuit(true);
    BeginFrame(kFrame);
    EndFrame();
    // Neither a full frame nor an input reset clears the quit request; it stays until
    // SetShouldQuit(false) is called.
    input.ResetInput();
    EXPECT_TRUE(input.GetShouldQuit());
    input.SetShouldQuit(false);
    EXPECT_FALSE(GetInputManagerPtr()->GetShouldQuit());
}

TEST_F(InputManagerTest, WithoutATimeManagerKeyAxesStayPut)
{
    // With no time manager in its slot there is no frame time to move by, so the smoothed value
    // stays at 0 while the raw value still follows the key.
    SetManagerInContext(kTimeManagerSlot, nullptr);
    input.SetKeyState(Code("right"), true);
    input.ProcessInput();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
}

// Checks the registration against the engine class table, then runs the hooks. It needs no input
// manager: the key name lookup is static.
TEST(InputClassRegistrationTests, RegistersAsTheEngineTableSaysAndHooksTheKeyNameMap)
{
    const EngineClassRow* row = FindEngineClassRow(InputManager::kClassID);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(GetInputClassRegistrationStubCount(), 1u);
    EXPECT_EQ(GetInputClassRegistrationStubs()[0].classID, 13);

    // Starts without the map, so that the lookup after the init hook can only succeed if the hook
    // built it.
    FreeKeyNameMap();
    {
        ClassRegistry registry;
        RegisterInputClasses(registry);
        registry.BuildClassTables();
        const ClassInfo* info = registry.GetClassInfo(13);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, row->name);
        EXPECT_STREQ(info->name, "InputManager");
        ASSERT_NE(info->base, nullptr);
        EXPECT_EQ(info->base->classID, row->baseClassID);
        EXPECT_EQ(info->base->classID, 6);
        EXPECT_EQ(info->isAbstract, row->isAbstract);
        EXPECT_NE(info->factory, nullptr);
        EXPECT_EQ(info->instanceSize, int32_t(sizeof(InputManager)));
        const ClassRegistrationEntry* entry = registry.GetRegistrationEntry(13);
        ASSERT_NE(entry, nullptr);
        // Each hook must be present exactly when its bit is set in the table row, so a missing
        // hook and an extra one both fail.
        EXPECT_EQ(entry->initHook != nullptr, (row->hooks & kClassHookInit) != 0);
        EXPECT_EQ(entry->cleanupHook != nullptr, (row->hooks & kClassHookCleanup) != 0);
        EXPECT_EQ(entry->graphicsHook != nullptr, (row->hooks & kClassHookGraphics) != 0);

        EXPECT_EQ(InputManager::KeyNameToCode("space"), 0);
        // Registering alone leaves the map unbuilt; the init hook runs in this call, and the code
        // of "space" changes from 0 to 32.
        registry.CallClassPostRegistration();
        EXPECT_EQ(InputManager::KeyNameToCode("space"), 32);
        registry.CleanupClassRegistrations();
        EXPECT_FALSE(IsKeyNameMapBuilt());
    }
    // The map is shared by the whole process and the cleanup hook has just freed it. Without this
    // call, tests that run later and rely on it would look up 0 for their keys.
    BuildKeyNameMap();
}
