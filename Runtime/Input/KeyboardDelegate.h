// The on-screen keyboard: one process-wide delegate that owns a single-line editor (inside an
// editing strip with Done and Cancel) and a multi-line editor, makes the one a request uses take
// the host's text input, follows the host's keyboard frame notices to place the strip above the
// keyboard, and reports the edited text and the active, done and cancelled states. Typed text comes
// from the host's text input; Return is Done and Escape is Cancel. The strip is a model only: it is
// drawn once the UI system can draw native-looking controls. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostObject.h"

struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One keyboard request, in the platform's numbering.
struct KeyboardRequest
{
    // Null opens with the empty text.
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int32_t keyboardType = 0;
    // 0 default, 1 no autocorrection.
    int32_t autocorrectionType = 0;
    // 0 default, 1 alert.
    int32_t appearance = 0;
    bool multiline = false;
    bool secure = false;
};

// One editor (text field or text view) as far as the engine can see it.
struct KeyboardEditor
{
    std::string text;
    std::string placeholder;
    int32_t keyboardType = 0;
    int32_t autocorrectionType = 0;
    int32_t appearance = 0;
    bool secure = false;
    bool hidden = false;
    KeyboardRect frame;
    // 0 default, 9 Done.
    int32_t returnKeyType = 0;
};

class KeyboardDelegate : public HostObject
{
public:
    // Once at launch; a second call, or a call after the keyboard exists, is a logged assertion.
    static void Initialize();
    // Created on first use.
    static KeyboardDelegate& Instance();
    // Null before the first use.
    static KeyboardDelegate* Existing();
    // Around an interface rotation: the UI is hidden and shown again when the keyboard is active.
    static void StartReorientation();
    static void FinishReorientation();
    // The singleton goes away (tests).
    static void DestroyInstance();

    KeyboardDelegate();
    ~KeyboardDelegate() override;

    void SetKeyboardParams(const KeyboardRequest& request);
    void Show();
    void Hide();
    void ShowUI();
    void HideUI();
    void SystemHideKeyboard();
    void UpdateInputHidden();
    // The keyboard's rectangle in engine-view points and its top-left corner.
    void PositionInput(const KeyboardRect& keyboard, float x, float y);
    KeyboardRect QueryArea() const;
    std::string GetText() const;
    void SetText(const char* text);
    void ShouldHideInput(bool hide);
    void TextInputDone();
    void TextInputCancel();
    bool TextFieldShouldReturn();

    void KeyboardDidShow(const HostNotification& notification);
    void KeyboardWillHide(const HostNotification& notification);
    void KeyboardDidChangeFrame(const HostNotification& notification);

    // Host text input while an editor has it.
    void InsertText(const char* utf8);
    void DeleteBackward();

    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool WasCanceled() const { return m_Canceled; }
    bool IsInputHidden() const { return m_InputHidden; }
    bool IsRotating() const { return m_Rotating; }
    bool IsMultiline() const { return m_Multiline; }
    int32_t GetKeyboardType() const { return m_KeyboardType; }
    const std::string& GetInitialText() const { return m_InitialText; }
    // The editor in use, and the strip above the keyboard (the field toolbar, or the text view).
    const KeyboardEditor& GetInputEditor() const { return m_Multiline ? m_TextView : m_TextField; }
    const KeyboardRect& GetEditViewFrame() const;
    bool IsEditViewHidden() const;
    bool IsEditViewShown() const { return m_EditViewInView; }
    bool IsInputFirstResponder() const { return m_FirstResponder; }

private:
    KeyboardEditor& InputEditor() { return m_Multiline ? m_TextView : m_TextField; }
    void SetEditViewHidden(bool hidden);
    void SetEditViewFrame(const KeyboardRect& frame);
    bool KeyboardEndFrame(const HostNotification& notification, KeyboardRect& out) const;

    KeyboardEditor m_TextView;
    KeyboardEditor m_TextField;
    KeyboardRect m_FieldToolbarFrame;
    bool m_FieldToolbarHidden;
    KeyboardRect m_Area;
    std::string m_InitialText;
    int32_t m_KeyboardType;
    bool m_Multiline;
    bool m_InputHidden;
    bool m_Active;
    bool m_Done;
    bool m_Canceled;
    bool m_Rotating;
    bool m_EditViewInView;
    bool m_FirstResponder;
};

// ---- the plain entries the engine's keyboard record calls ----
// Type outside 0..7 gives 0; autocorrection true the default type (0), false none (1); alert true
// the alert appearance (1).
void KeyboardSetParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
    const char* placeholder);
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const char* text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Stored and marked pending; applied at once when the keyboard is active, else with the next
// placement of the strip.
void KeyboardSetInputHidden(bool hidden);
// The host's text and editing keys, for the shell's input hooks.
void KeyboardInsertText(const char* utf8);
enum KeyboardEditKeyCode : int32_t
{
    // Done in a single-line editor; a line feed in a multi-line one.
    kReturnKey = 0,
    // Cancel.
    kEscapeKey = 1,
    kBackspaceKey = 2,
    // Types a line feed, as a multi-line editor's own return key does.
    kNewlineKey = 3,
};
void KeyboardEditKey(int32_t key);
