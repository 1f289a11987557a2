// The engine side of the Input internal calls, over the input manager and the touch snapshot.
#pragma once

#include <cstdint>

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ValueTypes.h"

namespace InputBindings
{
    // 1 to 569: the key-down bit; 0: false; anything else raises ArgumentException.
    bool GetKeyDownInt(int32_t key);
    // A name outside the key table raises ArgumentException naming it.
    bool GetKeyDownString(TarmicString* name);
    float GetAxis(TarmicString* name);
    float GetAxisRaw(TarmicString* name);
    bool GetButtonDown(TarmicString* name);
    // Buttons 0 to 6; others raise ArgumentException.
    bool GetMouseButton(int32_t button);
    bool GetMouseButtonDown(int32_t button);
    bool GetMouseButtonUp(int32_t button);
    void GetMousePosition(OrvixEngine::Vector3& out);
    void GetMouseScrollDelta(OrvixEngine::Vector2& out);
    bool GetMousePresent();
    // An index outside the snapshot raises ArgumentException.
    OrvixEngine::Touch GetTouch(int32_t index);
    int32_t GetTouchCount();
    void SetIMECompositionMode(OrvixEngine::IMECompositionMode mode);
    TarmicString* GetCompositionString();
    void SetCompositionCursorPos(OrvixEngine::Vector2& position);
}
