// The on-screen keyboard's delegate over the host's text input and keyboard notices.
#include "Runtime/Input/KeyboardDelegate.h"

#include <cmath>

#include "Platform/Host/HostTextInput.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
    // Set only by Instance() and cleared only by DestroyInstance(). The Keyboard* functions that
    // go through Existing() do nothing, or answer false, while it is null.
    KeyboardDelegate* s_Instance = nullptr;
    // The hide request lives outside the delegate, so KeyboardSetInputHidden can record it before
    // an instance exists; SetKeyboardParams and UpdateInputHidden read it later.
    bool s_RequestedInputHidden = false;
    bool s_InputHiddenPending = false;

    const int32_t kReturnKeyDefault = 0;
    const int32_t kReturnKeyDone = 9;
    const float kStripHeight = 48.0f;
    // Room the strip keeps beside the single-line editor for Done and Cancel.
    const float kStripButtonsWidth = 154.0f;

    // The engine view's bounds in points: the screen's size on this host.
    void EngineViewSize(float& width, float& height)
    {
        ScreenManager* screen = GetScreenManagerPtr();
        width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
        height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    }

    float ScreenDPI()
    {
        ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? screen->GetDPI() : 0.0f;
    }

    // This host draws no status bar.
    float StatusBarHeight()
    {
        return 0.0f;
    }

    // The strips' toolbars: their touches must not reach the game.
    TouchView s_FieldToolbarView = {};
    TouchView s_ViewToolbarView = {};
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        ErrorString("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    Instance();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = ORVIX_NEW(KeyboardDelegate, kMemInput)();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_Instance;
}

// Uses HideUI rather than Hide, so a rotation does not mark the edit as done.
void KeyboardDelegate::StartReorientation()
{
    if (s_Instance == nullptr || !s_Instance->m_Active)
        return;
    s_Instance->HideUI();
    s_Instance->m_Rotating = true;
}

// Tests m_Rotating, not m_Active: the hide notice that HideUI brings on runs SystemHideKeyboard,
// which can already have cleared m_Active by now.
void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance == nullptr || !s_Instance->m_Rotating)
        return;
    s_Instance->ShowUI();
    s_Instance->m_Rotating = false;
}

// Also resets the static hide request, so the next instance does not inherit it.
void KeyboardDelegate::DestroyInstance()
{
    if (s_Instance == nullptr)
        return;
    ORVIX_DELETE(s_Instance, kMemInput);
    s_Instance = nullptr;
    s_RequestedInputHidden = false;
    s_InputHiddenPending = false;
}

KeyboardDelegate::KeyboardDelegate()
    : m_FieldToolbarHidden(false)
    , m_KeyboardType(0)
    , m_Multiline(false)
    , m_InputHidden(false)
    , m_Active(false)
    , m_Done(false)
    , m_Canceled(false)
    , m_Rotating(false)
    , m_EditViewInView(false)
    , m_FirstResponder(false)
{
    // Instance() assigns s_Instance only after construction, so the first delegate passes this
    // test and only an additional one logs.
    if (s_Instance != nullptr)
        ErrorString("You can have only one instance of KeyboardDelegate");
    m_TextView.frame = { 0.0f, 480.0f, 480.0f, 30.0f };
    m_TextView.hidden = true;
    m_TextField.frame = { 0.0f, 0.0f, 120.0f, 30.0f };
    m_FieldToolbarFrame = { 0.0f, 160.0f, 320.0f, 64.0f };
    // The toolbar views are file statics that outlive the delegate, which is why the destructor
    // takes them out of the touch lists again.
    UpdateObjectListMode(&s_FieldToolbarView, 0);
    UpdateObjectListMode(&s_ViewToolbarView, 0);

    HostNotificationCenter& center = HostNotificationCenter::Default();
    // Each handler is stored under the same selector name that AddObserver passes below; the two
    // strings must stay identical. The notice arrives as an untyped pointer and is cast back here.
    Implement("keyboardDidShow:", [this](const void* n) { KeyboardDidShow(*static_cast<const HostNotification*>(n)); });
    Implement("keyboardWillHide:", [this](const void* n) { KeyboardWillHide(*static_cast<const HostNotification*>(n)); });
    Implement("keyboardDidChangeFrame:", [this](const void* n) { KeyboardDidChangeFrame(*static_cast<const HostNotification*>(n)); });
    center.AddObserver(this, "keyboardDidShow:", kHostKeyboardDidShowNotification);
    center.AddObserver(this, "keyboardWillHide:", kHostKeyboardWillHideNotification);
    center.AddObserver(this, "keyboardDidChangeFrame:", kHostKeyboardDidChangeFrameNotification);
}

KeyboardDelegate::~KeyboardDelegate()
{
    if (m_FirstResponder)
        HostStopTextInput();
    // The handlers capture this, so the registration must not outlive the object.
    HostNotificationCenter::Default().RemoveObserver(this);
    RemoveFromTouchViewLists(&s_FieldToolbarView);
    RemoveFromTouchViewLists(&s_ViewToolbarView);
}

// For a single-line request the strip is the toolbar around the field; for a multi-line one it is
// the text view itself. This and the three accessors below choose by m_Multiline, so changing that
// flag redirects them all at once.
const KeyboardRect& KeyboardDelegate::GetEditViewFrame() const
{
    return m_Multiline ? m_TextView.frame : m_FieldToolbarFrame;
}

bool KeyboardDelegate::IsEditViewHidden() const
{
    return m_Multiline ? m_TextView.hidden : m_FieldToolbarHidden;
}

void KeyboardDelegate::SetEditViewHidden(bool hidden)
{
    if (m_Multiline)
        m_TextView.hidden = hidden;
    else
        m_FieldToolbarHidden = hidden;
}

void KeyboardDelegate::SetEditViewFrame(const KeyboardRect& frame)
{
    if (m_Multiline)
        m_TextView.frame = frame;
    else
        m_FieldToolbarFrame = frame;
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardRequest& request)
{
    // Must come before m_Multiline changes, because Hide works on the editor and strip the old
    // request used. It also sets m_Done, which is cleared further down for the new request.
    if (m_Active)
        Hide();
    m_InitialText = request.text != nullptr ? request.text : "";
    m_Multiline = request.multiline;
    m_KeyboardType = request.keyboardType;
    // InputEditor() chooses by m_Multiline, so the reference is taken only after the flag is set.
    KeyboardEditor& editor = InputEditor();
    if (!m_Multiline)
        editor.placeholder = request.placeholder != nullptr ? request.placeholder : "";
    editor.text = m_InitialText;
    editor.keyboardType = request.keyboardType;
    editor.autocorrectionType = request.autocorrectionType;
    editor.secure = request.secure;
    editor.appearance = request.appearance;
    // Reads m_KeyboardType, which therefore has to be assigned first.
    ShouldHideInput(s_RequestedInputHidden);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    ShowUI();
}

// Does not clear m_Active itself; that happens in SystemHideKeyboard when the host's hide notice
// arrives.
void KeyboardDelegate::Hide()
{
    HideUI();
    m_Done = true;
}

void KeyboardDelegate::ShowUI()
{
    // The strip stays hidden until a keyboard frame notice reaches PositionInput, since its place
    // is not known before then.
    SetEditViewHidden(true);
    m_EditViewInView = true;
    // A repeated show hides the strip again but does not start the host's text input a second
    // time.
    if (m_FirstResponder)
        return;
    m_FirstResponder = true;
    float width = 0.0f;
    float height = 0.0f;
    EngineViewSize(width, height);
    HostStartTextInput(width, height);
}

void KeyboardDelegate::HideUI()
{
    // Resigning first responder sends the keyboard's hide notices, which need the edit view still
    // in place.
    if (m_FirstResponder)
    {
        // Cleared before the host call because SystemHideKeyboard copies this flag into m_Active:
        // a notice sent during the stop then finds it false and the keyboard turns inactive.
        m_FirstResponder = false;
        HostStopTextInput();
    }
    m_EditViewInView = false;
    SetEditViewHidden(true);
}

void KeyboardDelegate::SystemHideKeyboard()
{
    // If the keyboard goes away while an editor still holds text input, the delegate stays active;
    // after HideUI the flag is false and it becomes inactive.
    m_Active = m_FirstResponder;
    SetEditViewHidden(true);
    m_Area = KeyboardRect();
}

void KeyboardDelegate::UpdateInputHidden()
{
    // A request made since the last placement is turned into m_InputHidden here, before the lines
    // below use it.
    if (s_InputHiddenPending)
    {
        ShouldHideInput(s_RequestedInputHidden);
        s_InputHiddenPending = false;
    }
    // With the input hidden, the strip and its Done button are out of sight, so the return key
    // takes the Done type instead.
    m_TextField.returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
    SetEditViewHidden(m_InputHidden);
    InputEditor().hidden = m_InputHidden;
}

// Places the strip with its top 48 points above the keyboard's. For a single-line request and a
// keyboard 480 wide at y 300, the strip is at y 252 and the text field is 480 - 154 = 326 wide.
// The final UpdateInputHidden is what reveals the strip that ShowUI hid.
void KeyboardDelegate::PositionInput(const KeyboardRect& keyboard, float x, float y)
{
    if (m_Multiline)
    {
        // Exactly 300 DPI still gives 100, as does a missing screen manager, for which ScreenDPI
        // answers 0.
        const float height = ScreenDPI() > 300.0f ? 75.0f : 100.0f;
        SetEditViewFrame({ 0.0f, y - kStripHeight, keyboard.width, height });
    }
    else
    {
        const float statusBar = std::floor(StatusBarHeight());
        SetEditViewFrame({ 0.0f, y - kStripHeight - statusBar, keyboard.width, kStripHeight });
        m_TextField.frame.width = keyboard.width - kStripButtonsWidth;
    }
    m_Area = { x, y, keyboard.width, keyboard.height };
    UpdateInputHidden();
}

// The smallest rectangle around keyboard and strip, or the keyboard alone while the strip is
// hidden. A keyboard at (0, 300) sized 480 by 180 with a strip at (0, 252) sized 480 by 48 gives
// (0, 252) sized 480 by 228.
KeyboardRect KeyboardDelegate::QueryArea() const
{
    if (IsEditViewHidden())
        return m_Area;
    const KeyboardRect& strip = GetEditViewFrame();
    const float left = std::fmin(m_Area.x, strip.x);
    const float top = std::fmin(m_Area.y, strip.y);
    const float right = std::fmax(m_Area.x + m_Area.width, strip.x + strip.width);
    const float bottom = std::fmax(m_Area.y + m_Area.height, strip.y + strip.height);
    return { left, top, right - left, bottom - top };
}

std::string KeyboardDelegate::GetText() const
{
    // Cancelling leaves the editor's text untouched and only changes what is reported. Text set
    // afterwards stays invisible here until SetKeyboardParams clears the flag.
    if (m_Canceled)
        return m_InitialText;
    return GetInputEditor().text;
}

void KeyboardDelegate::SetText(const char* text)
{
    InputEditor().text = text != nullptr ? text : "";
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    const int32_t type = m_KeyboardType;
    // Types 4, 5 and 6 keep their input visible even when hiding is requested, so m_InputHidden
    // can differ from the request.
    m_InputHidden = hide && (type == 0 || type == 1 || type == 2 || type == 3 || type == 7);
}

void KeyboardDelegate::TextInputDone()
{
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    // Hide also sets m_Done, so a cancelled edit reports both done and cancelled; callers must
    // check for cancellation to tell the two apart.
    m_Canceled = true;
    Hide();
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    Hide();
    return true;
}

bool KeyboardDelegate::KeyboardEndFrame(const HostNotification& notification, KeyboardRect& out) const
{
    // Reset first, so a missing or unparsable entry leaves the caller an all-zero rectangle along
    // with false.
    out = KeyboardRect();
    const auto found = notification.userInfo.find(kHostKeyboardFrameEndKey);
    float values[4];
    if (found == notification.userInfo.end() || !ParseHostRect(found->second, values))
        return false;
    out = { values[0], values[1], values[2], values[3] };
    return true;
}

void KeyboardDelegate::KeyboardDidShow(const HostNotification& notification)
{
    // A notice without any data changes nothing, not even m_Active.
    if (notification.userInfo.empty())
        return;
    KeyboardRect frame;
    KeyboardEndFrame(notification, frame);
    PositionInput(frame, frame.x, frame.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardWillHide(const HostNotification&)
{
    SystemHideKeyboard();
}

void KeyboardDelegate::KeyboardDidChangeFrame(const HostNotification& notification)
{
    // Only provisional: SystemHideKeyboard below overwrites it when the new frame lies off screen.
    m_Active = true;
    KeyboardRect frame;
    KeyboardEndFrame(notification, frame);
    float width = 0.0f;
    float height = 0.0f;
    EngineViewSize(width, height);
    // A keyboard whose top is at or below the view's bottom edge is out of sight. In a view 480
    // high, y 480 counts as hidden and y 300 places the strip.
    if (frame.y >= height)
        SystemHideKeyboard();
    else
        PositionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::InsertText(const char* utf8)
{
    // Typed text counts only while an editor holds text input; SetText has no such condition.
    if (!m_FirstResponder || utf8 == nullptr)
        return;
    InputEditor().text += utf8;
}

void KeyboardDelegate::DeleteBackward()
{
    if (!m_FirstResponder)
        return;
    std::string& text = InputEditor().text;
    // One whole UTF-8 character: continuation bytes go with their lead byte.
    while (!text.empty())
    {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the top bits 10. For the bytes 61 C3 A9, A9 is removed and the
        // loop goes on, C3 is removed and ends it, and 61 remains.
        if ((last & 0xC0) != 0x80)
            break;
    }
}

void KeyboardSetParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
    const char* placeholder)
{
    KeyboardRequest request;
    request.text = text;
    request.placeholder = placeholder;
    request.keyboardType = keyboardType >= 0 && keyboardType <= 7 ? keyboardType : 0;
    request.autocorrectionType = autocorrection ? 0 : 1;
    request.appearance = alert ? 1 : 0;
    request.multiline = multiline;
    request.secure = secure;
    // Creates the delegate if needed. KeyboardShow does not, so the parameters have to be set
    // before the first show.
    KeyboardDelegate::Instance().SetKeyboardParams(request);
}

void KeyboardShow()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->Show();
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->Hide();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance().SetText(text);
}

std::string KeyboardGetText()
{
    return KeyboardDelegate::Instance().GetText();
}

bool KeyboardIsActive()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->IsActive();
}

bool KeyboardIsDone()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->IsDone();
}

bool KeyboardWasCanceled()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->WasCanceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    s_RequestedInputHidden = hidden;
    s_InputHiddenPending = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard != nullptr && keyboard->IsActive())
        keyboard->UpdateInputHidden();
}

void KeyboardInsertText(const char* utf8)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->InsertText(utf8);
}

void KeyboardEditKey(int32_t key)
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    // Without this test, Escape or Return could mark a keyboard done that is not taking input. Key
    // values not listed below are ignored.
    if (keyboard == nullptr || !keyboard->IsInputFirstResponder())
        return;
    // A multi-line editor's return key breaks the line, as the device's text view does; only the
    // single-line field answers it with Done.
    if (key == kReturnKey && keyboard->IsMultiline())
        keyboard->InsertText("\n");
    else if (key == kReturnKey)
        keyboard->TextFieldShouldReturn();
    else if (key == kEscapeKey)
        keyboard->TextInputCancel();
    else if (key == kBackspaceKey)
        keyboard->DeleteBackward();
    else if (key == kNewlineKey)
        keyboard->InsertText("\n");
}
