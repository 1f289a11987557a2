// Input internal calls. Without an input manager (before the global managers load) every query
// answers 0 or false and every setter does nothing.
#include "Runtime/ScriptAPI/InputBindings.h"

#include <cstring>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

// Turns script arguments into queries on the input manager and the touch snapshot, and hands the
// answers back as script values. Mouse buttons share the key codes' number space, so a button call
// becomes a key query once its index is converted. Key and mouse calls check their argument before
// fetching the manager, so a bad one raises even when no manager exists; axis and button names are
// converted after the manager is found. Touch calls do not use the manager at all. The size check
// guards the raw copy in GetTouch.
static_assert(sizeof(OrvixEngine::Touch) == sizeof(TouchValue), "a script Touch is the snapshot's record, copied whole");

namespace InputBindings
{
    namespace
    {
        // Gives the queries a const view of the manager. The two setters need to change it, so
        // they call GetInputManagerPtr themselves.
        const InputManager* Manager()
        {
            return GetInputManagerPtr();
        }

        // Mouse buttons occupy consecutive key codes, so button 2 is kMouseButton0KeyCode + 2. The
        // range check comes first because a larger index would land on the code of some other key.
        int32_t MouseButtonCode(int32_t button)
        {
            if (button < 0 || button >= kMouseButtonCount)
                RaiseArgumentException("Invalid mouse button index.");
            return kMouseButton0KeyCode + button;
        }
    }

    bool GetKeyDownInt(int32_t key)
    {
        // Code 0 would pass the range check below, so it is answered here without asking the
        // manager.
        if (key == kNoKeyCode)
            return false;
        if (key < 0 || key >= kKeyCodeCount)
            RaiseArgumentException("Invalid KeyCode enum.");
        const InputManager* input = Manager();
        return input != nullptr && input->GetKeyDown(key);
    }

    bool GetKeyDownString(TarmicString* name)
    {
        // The local string owns the characters that both the view and the error message point
        // into.
        const std::string text = ScriptStringArgument(name);
        const int32_t code = InputManager::KeyNameToCode(std::string_view(text));
        // An unknown name raises, whereas GetKeyDownInt quietly answers false for the same code.
        if (code == kNoKeyCode)
            RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
        const InputManager* input = Manager();
        return input != nullptr && input->GetKeyDown(code);
    }

    float GetAxis(TarmicString* name)
    {
        const InputManager* input = Manager();
        // The temporary string lives until the whole expression ends, so the pointer stays valid
        // during the call.
        return input != nullptr ? input->GetAxis(ScriptStringArgument(name).c_str()) : 0.0f;
    }

    float GetAxisRaw(TarmicString* name)
    {
        const InputManager* input = Manager();
        return input != nullptr ? input->GetAxisRaw(ScriptStringArgument(name).c_str()) : 0.0f;
    }

    bool GetButtonDown(TarmicString* name)
    {
        const InputManager* input = Manager();
        return input != nullptr && input->GetButtonDown(ScriptStringArgument(name).c_str());
    }

    bool GetMouseButton(int32_t button)
    {
        // Converted ahead of the manager lookup, so button 7 raises even before the managers load.
        const int32_t code = MouseButtonCode(button);
        const InputManager* input = Manager();
        return input != nullptr && input->GetKey(code);
    }

    bool GetMouseButtonDown(int32_t button)
    {
        const int32_t code = MouseButtonCode(button);
        const InputManager* input = Manager();
        return input != nullptr && input->GetKeyDown(code);
    }

    bool GetMouseButtonUp(int32_t button)
    {
        const int32_t code = MouseButtonCode(button);
        const InputManager* input = Manager();
        return input != nullptr && input->GetKeyUp(code);
    }

    void GetMousePosition(OrvixEngine::Vector3& out)
    {
        const InputManager* input = Manager();
        const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
        // The manager's position has two components; z is filled with 0.
        out = OrvixEngine::Vector3::Make(position.x, position.y, 0.0f);
    }

    void GetMouseScrollDelta(OrvixEngine::Vector2& out)
    {
        const InputManager* input = Manager();
        const Vector2f delta = input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0.0f, 0.0f);
        out = OrvixEngine::Vector2::Make(delta.x, delta.y);
    }

    bool GetMousePresent()
    {
        return IsMousePresent();
    }

    OrvixEngine::Touch GetTouch(int32_t index)
    {
        // With two touches, indices 0 and 1 pass and 2 raises. The leading :: picks the global
        // count, since the plain name would find this namespace's own GetTouchCount.
        if (index < 0 || uint32_t(index) >= ::GetTouchCount())
            RaiseArgumentException("Index out of bounds.");
        TouchValue record;
        // Fetching the record can fail even for an index that passed the check, and that raises a
        // different exception type.
        if (!GetTouchRecord(uint32_t(index), record))
            RaiseOrvixException("Internal error.");
        OrvixEngine::Touch touch;
        // A byte copy is enough because both types have the same size, asserted at the top; a
        // field added to one alone stops the build.
        std::memcpy(static_cast<void*>(&touch), &record, sizeof(touch));
        return touch;
    }

    int32_t GetTouchCount()
    {
        // Without the leading :: this would call itself without end.
        return int32_t(::GetTouchCount());
    }

    void SetIMECompositionMode(OrvixEngine::IMECompositionMode mode)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetIMECompositionMode(static_cast<int32_t>(mode));
    }

    TarmicString* GetCompositionString()
    {
        const InputManager* input = Manager();
        if (input == nullptr)
            return ScriptStringResult("");
        // The text is borrowed from the manager by reference, and its length is passed along
        // rather than found from a terminator.
        const InputString& text = input->GetCompositionString();
        return ScriptStringResult(std::string_view(text.data(), text.size()));
    }

    void SetCompositionCursorPos(OrvixEngine::Vector2& position)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetCompositionCursorPos(Vector2f(position.x, position.y));
    }
}
