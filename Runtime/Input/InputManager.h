// The global manager of keyboard-style input: the configured axes, the key tables platform code
// fills, mouse and scroll movement, joystick values, input-method state and the quit flag.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyStateBits.h"

class InputManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 13;
    static constexpr const char* kClassName = "InputManager";
    static constexpr bool kIsAbstract = false;

    // Row 0 is the merge of all joysticks, rows 1 to 11 the joysticks themselves.
    static constexpr int32_t kJoystickRowCount = 12;
    static constexpr int32_t kJoystickAxisCount = 20;

    typedef std::vector<InputAxis, LabelAllocator<InputAxis, kMemInput>> AxisArray;

    // Starts with the default axes, so the key-name map must already be built.
    explicit InputManager(MemLabelId label);
    ~InputManager() override;

    int32_t GetClassIDVirtual() const override;
    // Runs ResetInput.
    void CheckConsistency() override;
    // Back to the default axes and an empty composition text.
    void Reset() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // "m_Axes" only; the live state is never stored. The field walk is in InputManagerTransfer.h.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // The class's init and cleanup hooks: build and free the key-name map.
    static void InitializeClass();
    static void CleanupClass();

    // 0 for the empty name and for any name outside the key table; names compare exactly.
    static int32_t KeyNameToCode(std::string_view name);
    static int32_t KeyNameToCode(const char* name);
    // The empty text for codes without a name and outside 0..569.
    static const char* KeyCodeToName(int32_t code);

    // Appends the 18 default axes; the Submit and Cancel rows come last.
    void MakeDefaultAxes();
    static void AddSubmitCancelAxes(AxisArray& axes);
    AxisArray& GetAxes() { return Axes(); }
    const AxisArray& GetAxes() const { return Axes(); }

    // The per-frame cycle the player loop drives: merge joysticks and step every axis; clear the
    // frame's key events and movement; release everything (a text field took the keyboard).
    void ProcessInput();
    void NewFrame();
    void ResetInput();

    // The only writer of the key tables besides the per-frame clearing. Code 0 (no key) and codes
    // outside the table are ignored.
    void SetKeyState(int32_t code, bool down);
    // Held now, or went down this frame (a press and release within one frame still counts).
    bool GetKey(int32_t code) const { return m_HeldKeys.Test(code) || m_KeyDown.Test(code); }
    bool GetKeyDown(int32_t code) const { return m_KeyDown.Test(code); }
    bool GetKeyUp(int32_t code) const { return m_KeyUp.Test(code); }

    // Rows 0..11, axes 0..19; outside the table the getter answers 0 and the setter does nothing.
    float GetJoystickAxis(int32_t row, int32_t axis) const;
    void SetJoystickAxis(int32_t row, int32_t axis, float value);

    // Over every axis of that name: the value of largest magnitude, the first winning ties; 0 when
    // no axis has the name.
    float GetAxis(const char* name) const;
    // The same over raw values (key axes) and values (other types).
    float GetAxisRaw(const char* name) const;
    // Any key axis of that name whose keys went down this frame.
    bool GetButtonDown(const char* name) const;

    // Screen pixels, origin at the bottom left.
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const { return m_ScrollDelta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }

    const InputString& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text != nullptr ? text : ""; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }

    // An immediate-mode GUI text field has keyboard focus.
    void SetTextFieldInput(bool focused) { m_TextFieldInput = focused; }
    bool GetFocusFlag() const { return m_TextFieldInput; }

    // Set when the application is asked to quit; the shell ends the process after the frame.
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetShouldQuit() const { return m_ShouldQuit; }

    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

private:
    void MergeJoystickRows();
    // The axes, with the default axes put in first if they are still owed.
    AxisArray& Axes() const
    {
        if (m_DefaultAxesPending)
            BuildPendingDefaultAxes();
        return m_Axes;
    }
    void BuildPendingDefaultAxes() const;

    // A new or reset manager owes its default axes until something looks at them: a manager read
    // from a file replaces them unseen, so they are built only when the read does not. Building
    // them later gives the same axes, as the key-name map they need lives from class
    // initialisation to cleanup.
    mutable AxisArray m_Axes;
    mutable bool m_DefaultAxesPending;
    KeyStateBits m_HeldKeys;
    KeyStateBits m_KeyDown;
    KeyStateBits m_KeyUp;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount];
    InputString m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    int32_t m_IMECompositionMode;
    bool m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

// Context slot 1; null before the global managers are loaded.
InputManager* GetInputManagerPtr();
// Only valid once the global managers are loaded.
InputManager& GetInputManager();
