// The focus and quit broadcasts and the per-frame mouse-inside-screen update.
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Managers/IAudio.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Strings/VersionString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopSupport.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/PreloadManager.h"

using PlayerLoopSupport::ReportMissing;

namespace
{
    // Content built by engine versions up to this one never received the focus message.
    constexpr const char* kFirstVersionWithoutFocus = "2.6.1f3";

    // The answer has three states so that "not yet compared" stays distinct from "compared and not
    // sent"; a plain flag could not tell a first call from old content.
    enum FocusVersionAnswer
    {
        kFocusNotChecked,
        kFocusSent,
        kFocusNotSent,
    };
    FocusVersionAnswer s_FocusVersionAnswer = kFocusNotChecked;

    // Stops the game manager in a context slot through its ShutdownHook. The slot yields a plain
    // Object, so the class check has to come before the static_cast; an empty slot or an object of
    // another class is passed over without a report.
    void ShutdownOptionalGameManager(int32_t slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager != nullptr && manager->IsDerivedFromClassID(GameManager::kClassID))
            static_cast<GameManager*>(manager)->ShutdownHook();
    }
}

void UpdateMouseInsideScreen()
{
    InputManager* input = GetInputManagerPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    // Both managers are needed, so nothing is written when either is absent. If both are, only the
    // input manager is named in the report.
    if (input == nullptr || screen == nullptr)
    {
        ReportMissing(input == nullptr ? "input manager" : "screen manager");
        return;
    }
    const Vector2f& position = input->GetMousePosition();
    const float width = float(screen->GetWidth());
    const float height = float(screen->GetHeight());
    // All four edges count as inside. On a 1920 by 1080 screen, (1920, 1080) is inside, while x =
    // -0.5 or x = 1920.5 is outside.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f && position.x <= width && position.y <= height;
    screen->SetMouseInsideScreen(inside);
}

void SetPlayerFocus(bool focused)
{
    // Leaving here keeps the answer at kFocusNotChecked, so a call made after the build settings
    // appear still does the comparison.
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (buildSettings == nullptr)
        return;
    if (s_FocusVersionAnswer == kFocusNotChecked)
    {
        // Both are packed versions; compared unsigned so that high major versions stay above.
        const uint32_t firstWithout = ParseVersionString(kFirstVersionWithoutFocus);
        const uint32_t content = uint32_t(buildSettings->GetNumericVersion());
        // The comparison is strict: content of exactly version 2.6.1f3 gets kFocusNotSent.
        s_FocusVersionAnswer = content > firstWithout ? kFocusSent : kFocusNotSent;
    }
    if (s_FocusVersionAnswer != kFocusSent)
        return;
    MessageData data;
    data.SetData(focused, kMessageParameterBool);
    SendMessageToEveryone(kApplicationFocus, data);
}

void ResetPlayerFocusVersionCheck()
{
    s_FocusVersionAnswer = kFocusNotChecked;
}

bool PlayerQuit(bool force)
{
    // Without player settings the quit counts as accepted, but no message is sent, no module is
    // stopped and the input manager's quit flag is not touched.
    if (!HasManagerInContext(kPlayerSettingsSlot))
        return true;

    InputManager* input = GetInputManagerPtr();
    // The flag must be set before the broadcast: a receiver cancels by clearing it, and the test
    // after the broadcast would otherwise read a stale value. PlayerLoopOnce reads the same flag
    // after its frame.
    if (input != nullptr)
        input->SetShouldQuit(true);
    else
        ReportMissing("input manager");
    MessageData none;
    SendMessageToEveryone(kApplicationQuit, none);
    // A receiver may cancel the quit by clearing the flag; only a forced quit goes on regardless.
    if (!force && input != nullptr && !input->GetShouldQuit())
        return false;

    // Modules are stopped only past the cancel test, so a cancelled quit leaves audio, network,
    // screen and preloading as they were.
    if (IAudio* audio = GetIAudio())
        audio->QuitListedObjects();
    ShutdownOptionalGameManager(kNetworkManagerSlot);
    ShutdownOptionalGameManager(kMasterServerInterfaceSlot);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetSettingB(false);
        // ReleaseCursorAndFocusForPause makes the other three screen calls too; this one belongs
        // to the quit alone.
        screen->SetSettingA(true);
        screen->SetMouseInsideScreen(false);
        screen->SetHasFocus(false);
    }
    StopPreloadManager();
    return true;
}

void ReleaseCursorAndFocusForPause()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetSettingB(false);
        screen->SetHasFocus(false);
        screen->SetMouseInsideScreen(false);
    }
}
