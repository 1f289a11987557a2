// The SDL2 backend's input on SDL's dummy video driver, every event pushed through SDL's own queue:
// keys by their codes in the engine's key-code space, released when the window loses the focus; the
// mouse's fingers (one for the left button, a mirrored pair with Ctrl held, a held one for the
// right button); a touchscreen's fingers with their force, and nothing twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/SDL/SDLHost.h"

namespace
{
    // SDL's values (SDL_keycode.h): printable keys are their characters, the others carry bit 30.
    constexpr int32_t kSDLInputScancodeMask = 1 << 30;
    constexpr int32_t SDLInputScan(int32_t scancode) { return scancode | kSDLInputScancodeMask; }
    constexpr uint16_t kSDLInputModLeftCtrl = 0x0040;
    constexpr uint16_t kSDLInputModLeftShift = 0x0001;

    std::vector<HostKeyEvent> s_SDLInputKeys;
    std::vector<HostFingerEvent> s_SDLInputFingers;

    class SDLHostInputTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_SavedHooks = GetHostInputHooks();
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::string why;
            ASSERT_TRUE(m_SDL.Open("input", 320, 200, why)) << why;
            HostInputHooks hooks;
            hooks.key = [](const HostKeyEvent& key) { s_SDLInputKeys.push_back(key); };
            hooks.finger = [](const HostFingerEvent& finger) { s_SDLInputFingers.push_back(finger); };
            GetHostInputHooks() = hooks;
            s_SDLInputKeys.clear();
            s_SDLInputFingers.clear();
        }
        void TearDown() override
        {
            m_SDL.Close();
            GetHostInputHooks() = m_SavedHooks;
        }

        // "<phase> <finger> <x> <y>" with the position in hundredths of the window.
        static std::vector<std::string> SDLInputFingerLines()
        {
            std::vector<std::string> lines;
            for (const HostFingerEvent& f : s_SDLInputFingers)
                lines.push_back(std::to_string(int(f.phase)) + " " + std::to_string(f.fingerID) + " " + std::to_string(int(f.x * 100.0f + 0.5f)) + " " +
                    std::to_string(int(f.y * 100.0f + 0.5f)));
            return lines;
        }

        SDLHost m_SDL;
        HostInputHooks m_SavedHooks;
    };

    TEST_F(SDLHostInputTest, EveryKindOfKeyArrivesByItsCodeDownThenUp)
    {
        struct Case
        {
            int32_t symbol;
            int32_t code;
        };
        // SDL's symbols (with their scancodes) and the codes of the key table.
        const Case cases[] = {
            { 'a', 97 }, { 'z', 122 }, { '0', 48 }, { '9', 57 }, { '-', 45 }, { '[', 91 }, { '`', 96 },
            { 8, 8 }, { 9, 9 }, { 13, 13 }, { 27, 27 }, { 32, 32 }, { 127, 127 },
            { SDLInputScan(98), 256 }, { SDLInputScan(97), 265 }, { SDLInputScan(99), 266 }, { SDLInputScan(84), 267 }, { SDLInputScan(85), 268 }, { SDLInputScan(86), 269 },
            { SDLInputScan(87), 270 }, { SDLInputScan(88), 271 }, { SDLInputScan(103), 272 },
            { SDLInputScan(82), 273 }, { SDLInputScan(81), 274 }, { SDLInputScan(79), 275 }, { SDLInputScan(80), 276 },
            { SDLInputScan(73), 277 }, { SDLInputScan(74), 278 }, { SDLInputScan(77), 279 }, { SDLInputScan(75), 280 }, { SDLInputScan(78), 281 },
            { SDLInputScan(58), 282 }, { SDLInputScan(69), 293 }, { SDLInputScan(104), 294 }, { SDLInputScan(106), 296 },
            { SDLInputScan(83), 300 }, { SDLInputScan(57), 301 }, { SDLInputScan(71), 302 }, { SDLInputScan(229), 303 }, { SDLInputScan(225), 304 }, { SDLInputScan(228), 305 },
            { SDLInputScan(224), 306 }, { SDLInputScan(230), 307 }, { SDLInputScan(226), 308 }, { SDLInputScan(227), 311 }, { SDLInputScan(231), 312 },
            { SDLInputScan(70), 316 }, { SDLInputScan(72), 19 }, { SDLInputScan(101), 319 },
        };
        for (const Case& c : cases)
        {
            ASSERT_TRUE(m_SDL.PushKey(c.symbol, true));
            ASSERT_TRUE(m_SDL.PushKey(c.symbol, false));
        }
        m_SDL.Poll();
        ASSERT_EQ(s_SDLInputKeys.size(), 2 * (sizeof(cases) / sizeof(cases[0])));
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            SCOPED_TRACE(cases[i].code);
            EXPECT_EQ(s_SDLInputKeys[2 * i].code, cases[i].code);
            EXPECT_TRUE(s_SDLInputKeys[2 * i].down);
            EXPECT_EQ(s_SDLInputKeys[2 * i + 1].code, cases[i].code);
            EXPECT_FALSE(s_SDLInputKeys[2 * i + 1].down);
            EXPECT_EQ(SDLHost::KeyCodeOfSymbol(cases[i].symbol), cases[i].code);
        }
        // Keys the table has no code for ('%', capitals SDL never sends, F24, volume up) arrive as nothing.
        for (int32_t symbol : { int32_t('%'), int32_t('A'), int32_t('{'), SDLInputScan(115), SDLInputScan(128) })
        {
            EXPECT_EQ(SDLHost::KeyCodeOfSymbol(symbol), 0) << symbol;
            ASSERT_TRUE(m_SDL.PushKey(symbol, true));
        }
        s_SDLInputKeys.clear();
        m_SDL.Poll();
        EXPECT_TRUE(s_SDLInputKeys.empty());
    }

    TEST_F(SDLHostInputTest, AHeldKeyRepeatsNoDownAndCarriesItsModifiers)
    {
        ASSERT_TRUE(m_SDL.PushKey(SDLInputScan(225), true, kSDLInputModLeftShift));
        ASSERT_TRUE(m_SDL.PushKey('x', true, kSDLInputModLeftShift));
        ASSERT_TRUE(m_SDL.PushKey('x', true, kSDLInputModLeftShift, true));
        ASSERT_TRUE(m_SDL.PushKey(SDLInputScan(80), true, kSDLInputModLeftShift));
        ASSERT_TRUE(m_SDL.PushKey(SDLInputScan(92), true));
        // An up of a key that is not down says nothing.
        ASSERT_TRUE(m_SDL.PushKey('q', false));
        m_SDL.Poll();
        ASSERT_EQ(s_SDLInputKeys.size(), 4u);
        EXPECT_EQ(s_SDLInputKeys[1].code, 120);
        EXPECT_EQ(s_SDLInputKeys[1].modifiers, kHostModifierShift);
        EXPECT_EQ(s_SDLInputKeys[2].code, 276);
        EXPECT_EQ(s_SDLInputKeys[2].modifiers, kHostModifierShift | kHostModifierFunctionKey);
        EXPECT_EQ(s_SDLInputKeys[3].code, 260);
        EXPECT_EQ(s_SDLInputKeys[3].modifiers, kHostModifierNumeric);
    }

    TEST_F(SDLHostInputTest, LosingTheFocusReleasesEveryHeldKeyAndFinger)
    {
        ASSERT_TRUE(m_SDL.PushKey('w', true));
        ASSERT_TRUE(m_SDL.PushKey(SDLInputScan(224), true, kSDLInputModLeftCtrl));
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 80, 150));
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 40, 40, SDLHost::MouseButton::Right));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kDown, 5, 9, 0.5f, 0.5f));
        ASSERT_TRUE(m_SDL.PushWindowEvent(SDLHost::WindowEvent::FocusLost));
        // What the window system sends later for keys and buttons it let go of changes nothing.
        ASSERT_TRUE(m_SDL.PushKey('w', false));
        ASSERT_TRUE(m_SDL.PushMouseButton(false, 80, 150));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kUp, 5, 9, 0.5f, 0.5f));
        m_SDL.Poll();
        ASSERT_EQ(s_SDLInputKeys.size(), 4u);
        EXPECT_TRUE(s_SDLInputKeys[0].down && s_SDLInputKeys[1].down);
        EXPECT_FALSE(s_SDLInputKeys[2].down || s_SDLInputKeys[3].down);
        // The latest first.
        EXPECT_EQ(s_SDLInputKeys[2].code, 306);
        EXPECT_EQ(s_SDLInputKeys[3].code, 119);
        std::vector<std::string> lines = SDLInputFingerLines();
        const std::vector<std::string> expected = {
            "0 0 25 75", "0 1 75 75", "0 2 13 20", "0 9 50 50", "3 0 25 75", "3 1 75 75", "3 2 13 20", "3 9 50 50",
            // The touchscreen's late lift is passed on: the shell has no finger left to end with it.
            "2 9 50 50",
        };
        EXPECT_EQ(lines, expected);
    }

    TEST_F(SDLHostInputTest, CtrlAndTheLeftButtonMakeTwoFingersMirroredAcrossTheCentreThatMoveAndLiftTogether)
    {
        ASSERT_TRUE(m_SDL.PushKey(SDLInputScan(224), true, kSDLInputModLeftCtrl));
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 80, 150));
        ASSERT_TRUE(m_SDL.PushMouseMotion(100, 160, true));
        // Letting go of Ctrl first keeps the pair: it lifts with the button.
        ASSERT_TRUE(m_SDL.PushKey(SDLInputScan(224), false));
        ASSERT_TRUE(m_SDL.PushMouseMotion(120, 160, true));
        ASSERT_TRUE(m_SDL.PushMouseButton(false, 120, 160));
        // Without Ctrl the button is one finger again; moves without the button are no finger's.
        ASSERT_TRUE(m_SDL.PushMouseMotion(50, 50, false));
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 32, 20));
        ASSERT_TRUE(m_SDL.PushMouseButton(false, 32, 20));
        m_SDL.Poll();
        const std::vector<std::string> expected = {
            "0 0 25 75", "0 1 75 75", "1 0 31 80", "1 1 69 80", "1 0 38 80", "1 1 63 80", "2 0 38 80", "2 1 63 80", "0 0 10 10", "2 0 10 10",
        };
        EXPECT_EQ(SDLInputFingerLines(), expected);
        for (const HostFingerEvent& f : s_SDLInputFingers)
        {
            EXPECT_EQ(f.touchID, kHostMouseTouchID);
            EXPECT_FALSE(f.forceKnown);
        }
    }

    TEST_F(SDLHostInputTest, TheRightButtonHoldsAFingerStillWhileTheLeftTaps)
    {
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 40, 40, SDLHost::MouseButton::Right));
        ASSERT_TRUE(m_SDL.PushMouseMotion(200, 100, false));
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 200, 100));
        ASSERT_TRUE(m_SDL.PushMouseButton(false, 200, 100));
        ASSERT_TRUE(m_SDL.PushMouseMotion(240, 120, false));
        ASSERT_TRUE(m_SDL.PushMouseButton(false, 240, 120, SDLHost::MouseButton::Right));
        // The middle button makes nothing.
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 10, 10, SDLHost::MouseButton::Middle));
        m_SDL.Poll();
        const std::vector<std::string> expected = { "0 2 13 20", "0 0 63 50", "2 0 63 50", "2 2 13 20" };
        EXPECT_EQ(SDLInputFingerLines(), expected);
    }

    TEST_F(SDLHostInputTest, ATouchscreensFingersCarryTheirForceAndTheMouseSDLMakesOfThemIsDropped)
    {
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kDown, 3, 1, 0.5f, 0.25f, 0.4f));
        // SDL's mouse made from that touch, and SDL's touch made from the mouse.
        ASSERT_TRUE(m_SDL.PushMouseButton(true, 160, 50, SDLHost::MouseButton::Left, true));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kDown, -1, 0, 0.1f, 0.1f));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kMoved, 3, 1, 0.6f, 0.25f, 0.9f));
        ASSERT_TRUE(m_SDL.PushMouseButton(false, 160, 50, SDLHost::MouseButton::Left, true));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kUp, 3, 1, 0.6f, 0.25f, 0.0f));
        m_SDL.Poll();
        const std::vector<std::string> expected = { "0 1 50 25", "1 1 60 25", "2 1 60 25" };
        EXPECT_EQ(SDLInputFingerLines(), expected);
        ASSERT_EQ(s_SDLInputFingers.size(), 3u);
        EXPECT_TRUE(s_SDLInputFingers[0].forceKnown);
        EXPECT_FLOAT_EQ(s_SDLInputFingers[0].force, 0.4f);
        EXPECT_FLOAT_EQ(s_SDLInputFingers[0].maximumPossibleForce, 1.0f);
        EXPECT_FLOAT_EQ(s_SDLInputFingers[1].force, 0.9f);
        EXPECT_EQ(s_SDLInputFingers[0].touchID, 3);
    }
}
