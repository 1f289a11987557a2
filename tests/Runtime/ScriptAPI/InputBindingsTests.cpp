// The Input, TouchScreenKeyboard and Application script calls through their script wrappers: the
// refusals and their texts, the touch snapshot as scripts copy it, and the keyboard record's life.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"

namespace
{
    using OrvixEngine::Input;
    using OrvixEngine::TouchScreenKeyboard;

    const TouchView kView = { 0.0f, 0.0f, 200.0f, 100.0f };

    std::string MessageOf(TarmicObject* exception)
    {
        return Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
    }

    class InputBindingsTests : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            if (!IsKeyNameMapBuilt())
                BuildKeyNameMap();
        }

        void SetUp() override
        {
            input = new InputManager(kMemInput);
            SetManagerInContext(kInputManagerSlot, input);
            savedScreen = GetScreenManagerPtr();
            SetScreenManager(&screen);
            ResetScreenState();
            SetScreenSize(200, 100);
            ResetInputOnGraphicsStart();
        }

        void TearDown() override
        {
            KeyboardDelegate::DestroyInstance();
            ResetInputState();
            SetScreenManager(savedScreen);
            SetManagerInContext(kInputManagerSlot, nullptr);
            delete input;
        }

        // The exception a script call raised, or null.
        template<class F>
        static TarmicObject* Raised(F&& call)
        {
            return Tarmic::CatchAtBoundary(std::forward<F>(call));
        }

        InputManager* input = nullptr;
        ScreenManagerIPhone screen;
        ScreenManager* savedScreen = nullptr;
    };

    TEST_F(InputBindingsTests, BadKeysButtonsAndIndicesRaiseArgumentExceptionsWithTheirTexts)
    {
        const struct
        {
            const char* what;
            std::function<void()> call;
            const char* message;
        } cases[] = {
            { "code 570", [] { Input::GetKeyDown(static_cast<OrvixEngine::KeyCode>(570)); }, "Invalid KeyCode enum." },
            { "code -1", [] { Input::GetKeyDown(static_cast<OrvixEngine::KeyCode>(-1)); }, "Invalid KeyCode enum." },
            { "Space", [] { Input::GetKeyDown(Tarmic::StringNewUTF8("Space")); }, "Input Key named: Space is unknown" },
            { "button 7", [] { Input::GetMouseButton(7); }, "Invalid mouse button index." },
            { "button -1 down", [] { Input::GetMouseButtonDown(-1); }, "Invalid mouse button index." },
            { "button 7 up", [] { Input::GetMouseButtonUp(7); }, "Invalid mouse button index." },
            { "touch 0 of none", [] { Input::GetTouch(0); }, "Index out of bounds." },
            { "touch -1", [] { Input::GetTouch(-1); }, "Index out of bounds." },
        };
        for (const auto& c : cases)
        {
            TarmicObject* raised = Raised(c.call);
            ASSERT_NE(raised, nullptr) << c.what;
            EXPECT_EQ(raised->m_Class, System::ArgumentException::Class()) << c.what;
            EXPECT_EQ(MessageOf(raised), c.message) << c.what;
        }
    }

    TEST_F(InputBindingsTests, KeysMouseAndTouchesReadTheEngineState)
    {
        EXPECT_FALSE(Input::GetKeyDown(OrvixEngine::KeyCode::None));
        input->SetKeyState(32, true);
        EXPECT_TRUE(Input::GetKeyDown(OrvixEngine::KeyCode::Space));
        EXPECT_TRUE(Input::GetKeyDown(Tarmic::StringNewUTF8("space")));
        input->SetKeyState(323, true);
        input->NewFrame();
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_FALSE(Input::GetMouseButtonDown(0));
        input->SetKeyState(323, false);
        EXPECT_TRUE(Input::GetMouseButtonUp(0));
        EXPECT_FALSE(Input::get_mousePresent());
        EXPECT_EQ(Input::GetAxis(Tarmic::StringNewUTF8("no such axis")), 0.0f);

        input->SetMousePosition(Vector2f(12.0f, 34.0f));
        const OrvixEngine::Vector3 position = Input::get_mousePosition();
        EXPECT_EQ(position.x, 12.0f);
        EXPECT_EQ(position.y, 34.0f);
        EXPECT_EQ(position.z, 0.0f);

        // No touches: an empty array, not null.
        Tarmic::Array<OrvixEngine::Touch>* none = Input::get_touches();
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->m_Length, 0u);

        SetEngineTouchView(&kView);
        PlatformTouch finger = {};
        finger.identity = 5;
        finger.view = &kView;
        finger.phase = kTouchBegan;
        finger.locationX = finger.previousLocationX = 50.0f;
        finger.locationY = finger.previousLocationY = 25.0f;
        finger.tapCount = 2;
        UpdateTouches(&finger, 1, &finger, 1);
        SnapshotTouches();
        SetEngineTouchView(nullptr);
        ASSERT_EQ(Input::get_touchCount(), 1);
        const OrvixEngine::Touch touch = Input::GetTouch(0);
        EXPECT_EQ(touch.get_phase(), OrvixEngine::TouchPhase::Began);
        EXPECT_EQ(touch.get_tapCount(), 2);
        EXPECT_FLOAT_EQ(touch.get_position().y, 75.0f);
        EXPECT_EQ(touch.m_Pressure, 1.0f);
        EXPECT_EQ(Input::get_touches()->m_Length, 1u);
        TarmicObject* raised = Raised([] { Input::GetTouch(1); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(MessageOf(raised), "Index out of bounds.");

        Input::set_imeCompositionMode(OrvixEngine::IMECompositionMode::On);
        EXPECT_EQ(input->GetIMECompositionMode(), 1);
        Input::set_compositionCursorPos(OrvixEngine::Vector2::Make(3.0f, 4.0f));
        EXPECT_EQ(input->GetCompositionCursorPos().y, 4.0f);
        input->SetCompositionString("k\xC3\xA4");
        EXPECT_EQ(Tarmic::StringToUTF8(Input::get_compositionString()), "k\xC3\xA4");
    }

    TEST_F(InputBindingsTests, AKeyboardObjectOwnsItsRecordUntilDestroy)
    {
        TouchScreenKeyboard* keyboard =
            TouchScreenKeyboard::Open(Tarmic::StringNewUTF8("start"), OrvixEngine::TouchScreenKeyboardType::Default, true, false);
        ASSERT_NE(keyboard->m_Ptr, nullptr);
        EXPECT_EQ(Tarmic::StringToUTF8(keyboard->get_text()), "start");
        EXPECT_TRUE(keyboard->get_active());
        EXPECT_FALSE(keyboard->get_done());
        keyboard->set_text(Tarmic::StringNewUTF8("typed"));
        EXPECT_EQ(Tarmic::StringToUTF8(keyboard->get_text()), "typed");
        keyboard->set_active(false);
        EXPECT_TRUE(keyboard->get_done());

        keyboard->Destroy();
        EXPECT_EQ(keyboard->m_Ptr, nullptr);
        EXPECT_FALSE(keyboard->get_active());
        EXPECT_FALSE(keyboard->get_done());
        EXPECT_FALSE(keyboard->get_wasCanceled());
        EXPECT_EQ(Tarmic::StringToUTF8(keyboard->get_text()), "");
        // Setters on a destroyed keyboard change nothing; the finalizer after Destroy is harmless.
        keyboard->set_text(Tarmic::StringNewUTF8("lost"));
        EXPECT_EQ(KeyboardGetText(), "typed");
        EXPECT_EQ(Raised([&] { keyboard->Finalize(); }), nullptr);
    }

    TEST_F(InputBindingsTests, TheMobilePlatformTestReadsThePlatformNumber)
    {
        EXPECT_EQ(OrvixEngine::Application::get_platform(), 8);
        EXPECT_TRUE(OrvixEngine::Application::get_isMobilePlatform());
        for (int32_t platform : { 8, 11, 21, 22, 23, 26, 30 })
            EXPECT_TRUE(OrvixEngine::Application::IsMobilePlatformNumber(platform)) << platform;
        for (int32_t platform : { 0, 7, 18, 19, 20, 31 })
            EXPECT_FALSE(OrvixEngine::Application::IsMobilePlatformNumber(platform)) << platform;
    }
}
