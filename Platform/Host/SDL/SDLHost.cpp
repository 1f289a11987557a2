// SDL's window, event queue and URL opener behind the host's interfaces.
#include "Platform/Host/SDL/SDLHost.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/HostScreenEvents.h"
#include "Platform/Host/HostMotionManager.h"
#include "Platform/Host/HostTextInput.h"
#include "Platform/KitLoader/KitLibrary.h"

// Last, and its X11 macros undone: SDL's window-manager header brings Xlib's macros (None, Bool,
// Status, ...), which would reach every file after this one in its batch.
#include <SDL_syswm.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always

namespace
{
    // What the host calls of SDL, opened on the first window or pushed event: a program that never
    // opens a window never loads SDL and the display, sound and input libraries it pulls in.
#define ORVIX_SDL_HOST_FUNCTIONS(X) \
    X(SDL_ConvertPixels) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_FreeSurface) X(SDL_GameControllerGetJoystick) \
    X(SDL_GameControllerOpen) X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayBounds) X(SDL_GetError) X(SDL_GetNumVideoDisplays) X(SDL_GetWindowID) \
    X(SDL_GetWindowSize) X(SDL_GetWindowSizeInPixels) X(SDL_GetWindowSurface) X(SDL_GetWindowWMInfo) X(SDL_InitSubSystem) \
    X(SDL_JoystickInstanceID) \
    X(SDL_NumSensors) X(SDL_OpenURL) X(SDL_PollEvent) X(SDL_PushEvent) X(SDL_QuitSubSystem) \
    X(SDL_SensorFromInstanceID) X(SDL_SensorGetDeviceType) X(SDL_SensorGetType) X(SDL_SensorOpen) X(SDL_SetHint) X(SDL_SetSurfaceBlendMode) \
    X(SDL_SetWindowSize) X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_UpdateWindowSurface) X(SDL_UpperBlitScaled)
    // Runs one SDL window for the host and translates between SDL's event queue and the
    // application. SDL is reached through a table of functions opened on demand, so code here
    // either tests the table or relies on an open window. Poll drains the queue into HandleEvent,
    // which turns events into application state changes, resize and redraw callbacks, or calls to
    // the input and screen hooks. Held keys, mouse fingers and live touches are remembered so that
    // losing the focus can let go of them. The Push methods queue events that take the same path
    // at the next Poll.
    struct SDLHostFunctions
    {
        ORVIX_SDL_HOST_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
    };

    // Null when SDL cannot be opened (logged once).
    const SDLHostFunctions* GetSDLHostFunctions()
    {
        static const char* const kFileNames[] = { "libSDL2-2.0.so.0" };
        // The names come from the same macro list as the table's members, so both keep one order
        // and one count; a function is added in the list alone.
        static const char* const kFunctionNames[] = { ORVIX_SDL_HOST_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
        return OpenKitLibraryOnce<SDLHostFunctions>("SDL host", kFileNames, kFunctionNames);
    }
#undef ORVIX_SDL_HOST_FUNCTIONS

    // Only for calls made with a window open, which needed the table first.
    const SDLHostFunctions& Sdl()
    {
        // Dereferences without a test. PushEvent and OpenURL can run before any window exists, so
        // they fetch the pointer and check it themselves.
        return *GetSDLHostFunctions();
    }

    bool PushEvent(SDL_Event& event)
    {
        // SDL copies the event into its queue, so callers may pass a local. SDL_PushEvent answers
        // 1 when queued, 0 when an event filter dropped it and a negative number on failure; the
        // last two both count as false.
        const SDLHostFunctions* sdl = GetSDLHostFunctions();
        return sdl != nullptr && sdl->SDL_PushEvent(&event) == 1;
    }

    SDL_Window* AsWindow(void* window)
    {
        return static_cast<SDL_Window*>(window);
    }

    float AxisValue(int16_t raw)
    {
        // The 16-bit range is lopsided: 32767 gives exactly 1, but -32768 gives about -1.00003,
        // which the clamp brings back to -1.
        const float value = float(raw) / 32767.0f;
        return value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    }

    // A plain function, so that Open can hand its address to the text-input code; Close withdraws
    // it before the window goes.
    void StartTextInput()
    {
        Sdl().SDL_StartTextInput();
    }

    void StopTextInput()
    {
        Sdl().SDL_StopTextInput();
    }

    // The one way out for fingers, whether from the touchscreen, the mouse or a cancellation. With
    // a known force of 0.4 the event carries pressure 0.4, force 0.4 and maximum 1; without one it
    // carries pressure 1, force 0 and maximum 0, so a mouse press counts as a full press that has
    // no force reading.
    void SendFinger(HostFingerEvent::Phase phase, int64_t touchID, int64_t fingerID, float x, float y, float dx, float dy, uint32_t timestamp,
        bool forceKnown, float force)
    {
        const HostInputHooks& hooks = GetHostInputHooks();
        if (hooks.finger == nullptr)
            return;
        HostFingerEvent finger;
        finger.phase = phase;
        finger.touchID = touchID;
        finger.fingerID = fingerID;
        finger.x = x;
        finger.y = y;
        finger.dx = dx;
        finger.dy = dy;
        finger.pressure = forceKnown ? force : 1.0f;
        finger.timestamp = timestamp;
        // A touchscreen's pressure is its force, on a scale whose maximum is 1.
        finger.forceKnown = forceKnown;
        finger.force = forceKnown ? force : 0.0f;
        finger.maximumPossibleForce = forceKnown ? 1.0f : 0.0f;
        hooks.finger(finger);
    }

    // SDL's key symbols in the engine's key-code space; 0 for a key the space has no code for.
    // Below 128 the symbols are the characters the keys type, and so are the codes the space names.
    struct SymbolCode
    {
        SDL_Keycode symbol;
        int32_t code;
    };
    // Searched from the top by KeyCodeOfSymbol, first match wins. Two symbols may share a code, as
    // SDLK_APPLICATION and SDLK_MENU do with 319; they then count as one key in the held list.
    const SymbolCode kSymbolCodes[] = {
        { SDLK_CLEAR, 12 }, { SDLK_PAUSE, 19 },
        { SDLK_KP_0, 256 }, { SDLK_KP_1, 257 }, { SDLK_KP_2, 258 }, { SDLK_KP_3, 259 }, { SDLK_KP_4, 260 }, { SDLK_KP_5, 261 },
        { SDLK_KP_6, 262 }, { SDLK_KP_7, 263 }, { SDLK_KP_8, 264 }, { SDLK_KP_9, 265 }, { SDLK_KP_PERIOD, 266 }, { SDLK_KP_DIVIDE, 267 },
        { SDLK_KP_MULTIPLY, 268 }, { SDLK_KP_MINUS, 269 }, { SDLK_KP_PLUS, 270 }, { SDLK_KP_ENTER, 271 }, { SDLK_KP_EQUALS, 272 },
        { SDLK_UP, 273 }, { SDLK_DOWN, 274 }, { SDLK_RIGHT, 275 }, { SDLK_LEFT, 276 }, { SDLK_INSERT, 277 }, { SDLK_HOME, 278 },
        { SDLK_END, 279 }, { SDLK_PAGEUP, 280 }, { SDLK_PAGEDOWN, 281 },
        { SDLK_F1, 282 }, { SDLK_F2, 283 }, { SDLK_F3, 284 }, { SDLK_F4, 285 }, { SDLK_F5, 286 }, { SDLK_F6, 287 }, { SDLK_F7, 288 },
        { SDLK_F8, 289 }, { SDLK_F9, 290 }, { SDLK_F10, 291 }, { SDLK_F11, 292 }, { SDLK_F12, 293 }, { SDLK_F13, 294 }, { SDLK_F14, 295 },
        { SDLK_F15, 296 },
        { SDLK_NUMLOCKCLEAR, 300 }, { SDLK_CAPSLOCK, 301 }, { SDLK_SCROLLLOCK, 302 }, { SDLK_RSHIFT, 303 }, { SDLK_LSHIFT, 304 },
        { SDLK_RCTRL, 305 }, { SDLK_LCTRL, 306 }, { SDLK_RALT, 307 }, { SDLK_LALT, 308 },
        // A desktop's logo keys are the super keys; SDL has no separate command keys.
        { SDLK_LGUI, 311 }, { SDLK_RGUI, 312 }, { SDLK_MODE, 313 }, { SDLK_HELP, 315 }, { SDLK_PRINTSCREEN, 316 }, { SDLK_SYSREQ, 317 },
        { SDLK_CANCEL, 318 }, { SDLK_APPLICATION, 319 }, { SDLK_MENU, 319 }, { SDLK_POWER, 320 }, { SDLK_CURRENCYUNIT, 321 },
        { SDLK_UNDO, 322 },
    };

    // These bounds mirror the codes in kSymbolCodes: 256 to 272 are the keypad entries, 273 to 296
    // run from the up arrow to F15. Renumbering the table means changing them too, or ModifierBits
    // marks the wrong keys.
    constexpr int32_t kFirstKeypadCode = 256;
    constexpr int32_t kLastKeypadCode = 272;
    constexpr int32_t kFirstFunctionCode = 273;
    constexpr int32_t kLastFunctionCode = 296;
    constexpr int32_t kLeftControlCode = 306;
    constexpr int32_t kRightControlCode = 305;

    // Joins two sources: SDL's modifier mask, where either the left or the right key sets the bit,
    // and the key itself. Shift with F1 (code 282) gives shift and function key; keypad 5 (code
    // 261) gives numeric even with no modifier down.
    int32_t ModifierBits(uint16_t mod, int32_t code)
    {
        int32_t bits = 0;
        if ((mod & KMOD_SHIFT) != 0)
            bits |= kHostModifierShift;
        if ((mod & KMOD_CTRL) != 0)
            bits |= kHostModifierControl;
        if ((mod & KMOD_ALT) != 0)
            bits |= kHostModifierAlt;
        if ((mod & KMOD_GUI) != 0)
            bits |= kHostModifierCommand;
        if ((mod & KMOD_CAPS) != 0)
            bits |= kHostModifierCapsLock;
        if (code >= kFirstKeypadCode && code <= kLastKeypadCode)
            bits |= kHostModifierNumeric;
        // The arrows, the editing keys and the function keys, as the GUI's key events mark them;
        // backspace and delete too.
        if ((code >= kFirstFunctionCode && code <= kLastFunctionCode) || code == 8 || code == 127)
            bits |= kHostModifierFunctionKey;
        return bits;
    }
}

// Tries the ranges that map to themselves first, then the single control characters, then the
// table. So 'a' (97) stays 97, '%' (37) and 'A' (65) fall through to 0, and SDLK_F1 becomes 282.
// HandleKey sends no key event for a 0.
int32_t SDLHost::KeyCodeOfSymbol(int32_t symbol)
{
    // The characters the space names: control keys, the printable ASCII keys but '%' and the
    // capitals and braces SDL never reports as keys, delete, and the "world" keys.
    if ((symbol >= 33 && symbol <= 64 && symbol != 37) || (symbol >= 91 && symbol <= 122) || (symbol >= 160 && symbol <= 255))
        return symbol;
    switch (symbol)
    {
        case 8: case 9: case 13: case 27: case 32: case 127:
            return symbol;
        default:
            break;
    }
    for (const SymbolCode& entry : kSymbolCodes)
        if (entry.symbol == symbol)
            return entry.code;
    return 0;
}

// Looks at the environment alone and does not load SDL. True means only that a display is named;
// Open can still fail when nothing answers there.
bool SDLHost::IsDisplayAvailable()
{
    for (const char* variable : { "SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY" })
    {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as not set, the same rule Open applies to
        // SDL_VIDEODRIVER.
        if (value != nullptr && value[0] != '\0')
            return true;
    }
    return false;
}

// Touches nothing of SDL; the library is first loaded by Open, OpenOnDisplay, a pushed event or
// OpenURL.
SDLHost::SDLHost()
    : m_Window(nullptr)
    , m_WindowID(0)
    , m_InitFlags(0)
    , m_Application(nullptr)
{
}

SDLHost::~SDLHost()
{
    Close();
}

// Opens the main window with input. On an open window it answers true and changes neither title
// nor size. On failure errorText says why and the subsystems started here have been quit again, so
// the call can be repeated.
bool SDLHost::Open(const char* title, int32_t width, int32_t height, std::string& errorText)
{
    errorText.clear();
    if (m_Window != nullptr)
        return true;
    if (GetSDLHostFunctions() == nullptr)
    {
        errorText = "SDL could not be opened";
        return false;
    }
    // SDL counts initialisations per subsystem, so each success here has to be matched by one quit
    // with the same flags.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        errorText = Sdl().SDL_GetError();
        return false;
    }
    // Unless a driver was asked for, SDL falls back on one that shows nothing (offscreen, dummy)
    // when the display named in the environment does not answer: that is no window to draw on.
    const char* driver = Sdl().SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // A driver that was asked for by name is accepted whatever it is, so SDL_VIDEODRIVER=dummy
    // opens a window. With the variable unset or empty, only x11 and wayland pass.
    if ((requested == nullptr || requested[0] == '\0') && (driver == nullptr || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)))
    {
        // The text is built before the subsystems are quit, while the driver's name is still at
        // hand.
        errorText = std::string("no display server answers; SDL fell back on its ") + (driver != nullptr ? driver : "null") + " video driver";
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Records exactly what has been started. The optional subsystems add their bit only on
    // success, so that Close and a failing CreateWindow quit neither more nor less.
    m_InitFlags = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // Controllers are optional: a machine without their device nodes still gets its window.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_InitFlags |= SDL_INIT_GAMECONTROLLER;
    // So are sensors; every accelerometer SDL finds reports into the host's reading.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
    {
        m_InitFlags |= SDL_INIT_SENSOR;
        // Only opened sensors send SDL_SENSORUPDATE events, which HandleEvent turns into readings.
        // The handles are not kept, since the event names its sensor by instance.
        for (int i = 0; i < Sdl().SDL_NumSensors(); ++i)
            if (Sdl().SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
                Sdl().SDL_SensorOpen(i);
    }
    // CreateWindow quits the subsystems itself when it fails, so nothing is left to undo here.
    if (!CreateWindow(title, int(SDL_WINDOWPOS_UNDEFINED), width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, errorText))
        return false;
    // The starting count for HandleDisplayEvent: displays present now are not announced later as
    // new. It has to follow CreateWindow, because GetDisplayCount answers 0 without a window.
    m_KnownDisplays = GetDisplayCount();
    // Text arrives only while an editor has the keyboard.
    Sdl().SDL_StopTextInput();
    HostTextInputFunctions textInput;
    textInput.start = &StartTextInput;
    textInput.stop = &StopTextInput;
    // Installed last, when the window exists, because the two functions use the SDL table without
    // testing it.
    SetHostTextInputFunctions(textInput);
    return true;
}

// Opens a borderless window centred on the given display, for showing pictures only: it starts no
// controllers or sensors and installs no text-input functions. Like Open, it answers true at once
// if a window is already there.
bool SDLHost::OpenOnDisplay(const char* title, int32_t displayIndex, int32_t width, int32_t height, std::string& errorText)
{
    errorText.clear();
    if (m_Window != nullptr)
        return true;
    // The table test has to come first; Sdl() would dereference null otherwise.
    if (GetSDLHostFunctions() == nullptr || Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        errorText = GetSDLHostFunctions() == nullptr ? "SDL could not be opened" : Sdl().SDL_GetError();
        return false;
    }
    m_InitFlags = SDL_INIT_VIDEO;
    // A negative index means display 0.
    if (!CreateWindow(title, int(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex > 0 ? displayIndex : 0)), width, height, SDL_WINDOW_BORDERLESS, errorText))
        return false;
    // Tells Close to leave the text-input functions alone, since they may belong to another
    // SDLHost that opened the main window.
    m_ShowsOnly = true;
    return true;
}

// Needs m_InitFlags set by the caller, because a failure quits exactly those subsystems and clears
// the flags. On success the window and its ID are stored together.
bool SDLHost::CreateWindow(const char* title, int position, int32_t width, int32_t height, uint32_t flags, std::string& errorText)
{
    // One position value serves for both x and y, as SDL's undefined and centred markers allow. A
    // null title becomes an empty one, and a size of 0 or less becomes 1.
    SDL_Window* window =
        Sdl().SDL_CreateWindow(title != nullptr ? title : "", position, position, width > 0 ? width : 1, height > 0 ? height : 1, flags);
    if (window == nullptr)
    {
        // Copied before the quit below, which could replace SDL's error text.
        errorText = Sdl().SDL_GetError();
        Sdl().SDL_QuitSubSystem(m_InitFlags);
        m_InitFlags = 0;
        return false;
    }
    m_Window = window;
    // HandleEvent drops window events that carry another ID, and the Push methods stamp this one
    // on the events that have a window field.
    m_WindowID = Sdl().SDL_GetWindowID(window);
    return true;
}

// May be called repeatedly, and after a failed open: without a window and with no flags set it
// makes no SDL call, so the destructor can run it even if SDL was never loaded.
void SDLHost::Close()
{
    if (m_Window != nullptr)
    {
        // Withdrawn before the window is destroyed, so that no editor starts text input on a
        // window that is gone.
        if (!m_ShowsOnly)
            SetHostTextInputFunctions(HostTextInputFunctions());
        m_ShowsOnly = false;
        Sdl().SDL_DestroyWindow(AsWindow(m_Window));
        m_Window = nullptr;
        m_WindowID = 0;
    }
    // What was held goes with the window; the next window starts with nothing down.
    m_HeldKeys.clear();
    // The records are dropped without telling the hooks; ReleaseHeldInput is the one that sends
    // releases and cancellations.
    m_Touches.clear();
    m_LeftDown = m_MirrorDown = m_RightDown = false;
    if (m_InitFlags != 0)
    {
        // Last, because destroying the window still needs the video subsystem.
        Sdl().SDL_QuitSubSystem(m_InitFlags);
        m_InitFlags = 0;
    }
}

int32_t SDLHost::GetDisplayCount() const
{
    if (m_Window == nullptr)
        return 0;
    const int count = Sdl().SDL_GetNumVideoDisplays();
    // SDL reports a failure as a negative number, which becomes 0 displays here.
    return count > 0 ? count : 0;
}

// The out values are written only once SDL has given the bounds. A display with an empty area
// still answers false, although its numbers have been stored.
bool SDLHost::GetDisplaySize(int32_t index, float& outWidthPoints, float& outHeightPoints, float& outScale) const
{
    SDL_Rect bounds;
    // The order matters: the window test keeps Sdl() from being used without a table, and the
    // index is checked before SDL is asked about it.
    if (m_Window == nullptr || index < 0 || index >= GetDisplayCount() || Sdl().SDL_GetDisplayBounds(index, &bounds) != 0)
        return false;
    outWidthPoints = float(bounds.w);
    outHeightPoints = float(bounds.h);
    // The size is passed on in SDL's own units, with a scale of 1 for each display.
    outScale = 1.0f;
    return bounds.w > 0 && bounds.h > 0;
}

// Takes window units, whereas GetPixelSize answers in pixels. On a high-density display the two
// differ: at a factor of 2, a window set to 800 x 600 has 1600 x 1200 pixels.
void SDLHost::SetSize(int32_t width, int32_t height)
{
    if (m_Window != nullptr && width > 0 && height > 0)
        Sdl().SDL_SetWindowSize(AsWindow(m_Window), width, height);
}

void SDLHost::GetPixelSize(int32_t& outWidth, int32_t& outHeight)
{
    // Zeroed first, so a closed host reports 0 x 0, which HostWindow's users read as no window at
    // all.
    outWidth = 0;
    outHeight = 0;
    if (m_Window == nullptr)
        return;
    int width = 0;
    int height = 0;
    Sdl().SDL_GetWindowSizeInPixels(AsWindow(m_Window), &width, &height);
    outWidth = width;
    outHeight = height;
}

void SDLHost::Poll()
{
    if (m_Window == nullptr)
        return;
    SDL_Event event;
    // Runs until the queue is empty, with the hooks and callbacks called from inside this loop.
    // SDL keeps one queue for the whole process, so events of other windows turn up here as well.
    while (Sdl().SDL_PollEvent(&event) != 0)
        HandleEvent(&event);
}

// Takes an untyped pointer to an SDL_Event and hands each kind to its handler. Hooks and callbacks
// may be unset, so each is tested before use; an event without a taker is dropped.
void SDLHost::HandleEvent(const void* opaque)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(opaque);
    const HostInputHooks& hooks = GetHostInputHooks();
    switch (event.type)
    {
        case SDL_QUIT:
            if (m_Application != nullptr)
                m_Application->RequestTerminate();
            break;
        case SDL_WINDOWEVENT:
        {
            // A second window, such as one from OpenOnDisplay, must not pause or end the
            // application through its own events.
            if (event.window.windowID != m_WindowID)
                break;
            // The window system sends no key or button release to a window without the focus: what
            // was held is let go now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseHeldInput(event.window.timestamp);
            // Held input has been released by now, so the hooks hear of it even without an
            // application, and before ResignActive runs.
            if (m_Application == nullptr)
                break;
            switch (event.window.event)
            {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    m_Application->ResignActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m_Application->BecomeActive();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimised and hidden are treated alike, and either may arrive after a focus
                    // loss has already made the application inactive.
                    m_Application->EnterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Foreground first, then active: the reverse of the way into the background.
                    m_Application->EnterForeground();
                    m_Application->BecomeActive();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    m_Application->RequestTerminate();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // SDL can send both size events for one resize, so the callback may run twice
                    // with the same size.
                    if (m_Resize)
                    {
                        int32_t width = 0;
                        int32_t height = 0;
                        // The event carries window units, so the size is asked for again in
                        // pixels. PushWindowEvent has to change the real window for the same
                        // reason.
                        GetPixelSize(width, height);
                        m_Resize(width, height);
                    }
                    // After the resize callback, so that the redraw already works with the new
                    // size.
                    if (m_Redraw)
                        m_Redraw();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    if (m_Redraw)
                        m_Redraw();
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_DISPLAYEVENT:
            HandleDisplayEvent(event.display.event, int32_t(event.display.display));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // The three SDL types map onto down, up and moved; SDL's positions for fingers are
            // already fractions of the window.
            HandleTouchscreenFinger(event.type == SDL_FINGERDOWN ? HostFingerEvent::kDown : (event.type == SDL_FINGERUP ? HostFingerEvent::kUp : HostFingerEvent::kMoved),
                event.tfinger.touchId, event.tfinger.fingerId, event.tfinger.x, event.tfinger.y, event.tfinger.dx, event.tfinger.dy,
                event.tfinger.pressure, event.tfinger.timestamp);
            break;
        // The mouse makes fingers of its own; mouse events SDL made from touches are the touches
        // themselves, which arrive as finger events.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID)
                HandleMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y, event.button.timestamp);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                HandleMouseMotion(event.motion.x, event.motion.y, event.motion.timestamp);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats a held key as further key-down events with the repeat flag set;
            // HandleKey decides who gets to see those.
            HandleKey(event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN, event.key.repeat != 0, event.key.timestamp);
            break;
        case SDL_SENSORUPDATE:
        {
            const SDLHostFunctions* sdl = GetSDLHostFunctions();
            SDL_Sensor* sensor = sdl != nullptr ? sdl->SDL_SensorFromInstanceID(event.sensor.which) : nullptr;
            // The sensor may have gone by the time its event is read, and other kinds of sensor
            // are not for the accelerometer reading.
            if (sensor != nullptr && sdl->SDL_SensorGetType(sensor) == SDL_SENSOR_ACCEL)
            {
                // SDL measures in metres per second squared; the reading is in units of gravity,
                // so 9.80665 becomes 1.
                const float g = SDL_STANDARD_GRAVITY;
                SetHostAccelerometerReading(event.sensor.data[0] / g, event.sensor.data[1] / g, event.sensor.data[2] / g);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (hooks.text != nullptr)
            {
                // One byte longer than SDL's field and zeroed, so the text is terminated even if
                // the field is full. The array lives only for the duration of the hook's call.
                char text[sizeof(event.text.text) + 1] = {};
                std::memcpy(text, event.text.text, sizeof(event.text.text));
                hooks.text(text);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (hooks.controllerAxis != nullptr)
                hooks.controllerAxis(event.caxis.which, event.caxis.axis, AxisValue(event.caxis.value));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (hooks.controllerButton != nullptr)
                hooks.controllerButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Events of a controller flow only once it is opened; it stays open for the process.
            // The added event names a device index; every later event the controller's instance.
            if ((m_InitFlags & SDL_INIT_GAMECONTROLLER) != 0 && hooks.controllerAdded != nullptr)
            {
                // A controller that cannot be opened is not announced. For one that can, the
                // instance ID given to the hook is the number its axis, button and removal events
                // will carry.
                if (SDL_GameController* controller = Sdl().SDL_GameControllerOpen(event.cdevice.which))
                    hooks.controllerAdded(Sdl().SDL_JoystickInstanceID(Sdl().SDL_GameControllerGetJoystick(controller)), true);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here the event's number is already the instance ID, the same one the hook was given
            // when the controller was added.
            if (hooks.controllerRemoved != nullptr)
                hooks.controllerRemoved(event.cdevice.which);
            break;
        default:
            break;
    }
}

// Divides by the window's size in window units, not pixels, because mouse positions come in those
// units: x 400 in a window 800 wide gives 0.5.
void SDLHost::NormalisedPosition(int32_t x, int32_t y, float& outX, float& outY) const
{
    int width = 0;
    int height = 0;
    if (m_Window != nullptr)
        Sdl().SDL_GetWindowSize(AsWindow(m_Window), &width, &height);
    // An unknown or zero size divides by 1, which passes the coordinate through and avoids a
    // division by zero.
    outX = float(x) / (width > 0 ? float(width) : 1.0f);
    outY = float(y) / (height > 0 ? float(height) : 1.0f);
}

// Keeps m_Touches in step with the fingers on the screen and passes the event on. The list
// supplies the last position when a new one is unusable, and lets ReleaseHeldInput cancel what is
// still down.
void SDLHost::HandleTouchscreenFinger(int32_t phase, int64_t touchID, int64_t fingerID, float x, float y, float dx, float dy, float pressure,
    uint32_t timestamp)
{
    // The fingers SDL makes from the mouse are not a touchscreen's: the mouse makes its own.
    if (touchID == SDL_MOUSE_TOUCHID)
        return;
    // A finger is known by the pair of device and finger ID, since two devices may use the same
    // finger number. An index equal to the size means it was not found.
    size_t index = 0;
    while (index < m_Touches.size() && !(m_Touches[index].touchID == touchID && m_Touches[index].fingerID == fingerID))
        ++index;
    const bool known = index < m_Touches.size();
    // A position the window system could not measure stays where the finger was.
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        // A finger not yet known has no earlier position and gets 0, 0.
        x = known ? m_Touches[index].x : 0.0f;
        y = known ? m_Touches[index].y : 0.0f;
    }
    if (!std::isfinite(dx) || !std::isfinite(dy))
        dx = dy = 0.0f;
    if (phase == HostFingerEvent::kDown && !known)
        m_Touches.push_back(LiveTouch{ touchID, fingerID, x, y });
    else if (phase == HostFingerEvent::kUp && known)
        m_Touches.erase(m_Touches.begin() + std::ptrdiff_t(index));
    else if (known)
    {
        // Reached by moves, and also by a second down of a finger already listed, which therefore
        // never gets two entries.
        m_Touches[index].x = x;
        m_Touches[index].y = y;
    }
    // Moves and lifts of a finger never seen down go on as they are: the shell drops them.
    const float force = pressure > 0.0f ? (pressure < 1.0f ? pressure : 1.0f) : 0.0f;
    // Pressure has been held to 0 to 1 above: 1.3 becomes 1, and a value that is not a number
    // fails the first comparison and becomes 0.
    SendFinger(HostFingerEvent::Phase(phase), touchID, fingerID, x, y, dx, dy, timestamp, true, force);
}

// Turns the left and right buttons into fingers of one pretend touch device; other buttons are
// ignored. A change to the state a button is already in does nothing, so the release that follows
// a focus loss, where the finger was cancelled, sends no second end.
void SDLHost::HandleMouseButton(int32_t button, bool down, int32_t x, int32_t y, uint32_t timestamp)
{
    float nx = 0.0f;
    float ny = 0.0f;
    NormalisedPosition(x, y, nx, ny);
    const HostFingerEvent::Phase phase = down ? HostFingerEvent::kDown : HostFingerEvent::kUp;
    if (button == SDL_BUTTON_RIGHT)
    {
        // One finger held still where the button went down, beside the left button's.
        if (down == m_RightDown)
            return;
        m_RightDown = down;
        if (down)
        {
            // Stored on the press only. The release reports this place too, wherever the mouse is
            // by then, which keeps the finger still.
            m_RightX = nx;
            m_RightY = ny;
        }
        SendFinger(phase, kHostMouseTouchID, kHostMouseRightFinger, m_RightX, m_RightY, 0.0f, 0.0f, timestamp, false, 0.0f);
        return;
    }
    if (button != SDL_BUTTON_LEFT || down == m_LeftDown)
        return;
    m_LeftDown = down;
    m_LeftX = nx;
    m_LeftY = ny;
    // With Ctrl held the press is two fingers, the second mirrored across the window's vertical
    // centre line, so a press on one of two side-by-side controls presses the other as well; the
    // pair lifts together, whatever Ctrl does meanwhile.
    if (down)
        m_MirrorDown = IsKeyHeld(kLeftControlCode) || IsKeyHeld(kRightControlCode);
    // The left finger goes first, then its mirror image: a press at x 0.25 puts the second finger
    // at 0.75, at the same height. Whether Ctrl is down is read from the keys HandleKey has
    // recorded, not from SDL's modifier mask.
    SendFinger(phase, kHostMouseTouchID, kHostMouseLeftFinger, nx, ny, 0.0f, 0.0f, timestamp, false, 0.0f);
    if (m_MirrorDown)
        SendFinger(phase, kHostMouseTouchID, kHostMouseMirroredFinger, 1.0f - nx, ny, 0.0f, 0.0f, timestamp, false, 0.0f);
    // Cleared only after the second finger's lift has been sent, or that finger would stay down
    // for the shell.
    if (!down)
        m_MirrorDown = false;
}

// Moves the left finger, and its mirror image if there is one. Without the left button nothing is
// sent, so plain hovering and right-button drags stay silent.
void SDLHost::HandleMouseMotion(int32_t x, int32_t y, uint32_t timestamp)
{
    if (!m_LeftDown)
        return;
    float nx = 0.0f;
    float ny = 0.0f;
    NormalisedPosition(x, y, nx, ny);
    // Taken against the last position before that is overwritten. Going from 0.25 to 0.30 gives
    // 0.05, while the mirrored finger goes from 0.75 to 0.70 and so gets the opposite sign in x
    // and the same dy.
    const float dx = nx - m_LeftX;
    const float dy = ny - m_LeftY;
    m_LeftX = nx;
    m_LeftY = ny;
    SendFinger(HostFingerEvent::kMoved, kHostMouseTouchID, kHostMouseLeftFinger, nx, ny, dx, dy, timestamp, false, 0.0f);
    if (m_MirrorDown)
        SendFinger(HostFingerEvent::kMoved, kHostMouseTouchID, kHostMouseMirroredFinger, 1.0f - nx, ny, -dx, dy, timestamp, false, 0.0f);
}

// Works on codes of the engine's space, not on SDL symbols; HandleKey keeps a code in the list at
// most once.
bool SDLHost::IsKeyHeld(int32_t code) const
{
    for (int32_t held : m_HeldKeys)
        if (held == code)
            return true;
    return false;
}

// Serves two listeners. The edit hook comes first and is called ahead of the held-key test, so
// that a repeating backspace still reaches an editor; the key hook then hears only real changes,
// one down and one up per press.
void SDLHost::HandleKey(int32_t symbol, uint16_t mod, bool down, bool repeat, uint32_t timestamp)
{
    const HostInputHooks& hooks = GetHostInputHooks();
    // The editing keys also edit an open editor's text, repeating while held.
    if (down && hooks.editKey != nullptr)
    {
        if (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER)
        {
            // A held Return or Escape acts once, while backspace goes on deleting.
            if (!repeat)
                hooks.editKey(kHostKeyReturn);
        }
        else if (symbol == SDLK_ESCAPE)
        {
            if (!repeat)
                hooks.editKey(kHostKeyEscape);
        }
        else if (symbol == SDLK_BACKSPACE)
            hooks.editKey(kHostKeyBackspace);
    }
    const int32_t code = KeyCodeOfSymbol(symbol);
    // Drops keys without a code, downs of a key already held (SDL's repeats) and ups of a key not
    // held, such as one that ReleaseHeldInput let go when the focus was lost.
    if (code == 0 || IsKeyHeld(code) == down)
        return;
    // The list is kept up even when no key hook is set, because the Ctrl test for the mirrored
    // finger reads it.
    if (down)
        m_HeldKeys.push_back(code);
    else
        for (size_t i = 0; i < m_HeldKeys.size(); ++i)
            if (m_HeldKeys[i] == code)
            {
                // The loop has to end here, as the erase shifts the later entries; the code is in
                // the list only once anyway.
                m_HeldKeys.erase(m_HeldKeys.begin() + std::ptrdiff_t(i));
                break;
            }
    if (hooks.key == nullptr)
        return;
    HostKeyEvent key;
    key.code = code;
    key.down = down;
    key.modifiers = ModifierBits(mod, code);
    key.timestamp = timestamp;
    hooks.key(key);
}

// Ends everything that is down at the moment the focus goes: keys are released, fingers are
// cancelled. Afterwards the records are empty, so late releases from SDL find nothing to match.
void SDLHost::ReleaseHeldInput(uint32_t timestamp)
{
    // Latest first, each taken out before its hook runs.
    while (!m_HeldKeys.empty())
    {
        const int32_t code = m_HeldKeys.back();
        m_HeldKeys.pop_back();
        // Fetched again for each key, so a change of hooks made by the previous call is respected.
        const HostInputHooks& hooks = GetHostInputHooks();
        if (hooks.key != nullptr)
        {
            HostKeyEvent key;
            key.code = code;
            key.timestamp = timestamp;
            hooks.key(key);
        }
    }
    if (m_LeftDown)
    {
        // Cancelled rather than up, so the listener can tell an interrupted press from a finished
        // one. The position is the last one known.
        SendFinger(HostFingerEvent::kCancelled, kHostMouseTouchID, kHostMouseLeftFinger, m_LeftX, m_LeftY, 0.0f, 0.0f, timestamp, false, 0.0f);
        if (m_MirrorDown)
            SendFinger(HostFingerEvent::kCancelled, kHostMouseTouchID, kHostMouseMirroredFinger, 1.0f - m_LeftX, m_LeftY, 0.0f, 0.0f, timestamp, false, 0.0f);
    }
    if (m_RightDown)
        SendFinger(HostFingerEvent::kCancelled, kHostMouseTouchID, kHostMouseRightFinger, m_RightX, m_RightY, 0.0f, 0.0f, timestamp, false, 0.0f);
    m_LeftDown = m_MirrorDown = m_RightDown = false;
    std::vector<LiveTouch> touches;
    // The member list is emptied before the hooks run, so a hook that comes back to the touch
    // handling does not disturb this loop.
    touches.swap(m_Touches);
    for (const LiveTouch& touch : touches)
        SendFinger(HostFingerEvent::kCancelled, touch.touchID, touch.fingerID, touch.x, touch.y, 0.0f, 0.0f, timestamp, false, 0.0f);
}

// Queues a window event for this window; it takes effect when Poll next runs. True means only that
// it was queued.
bool SDLHost::PushWindowEvent(WindowEvent kind, int32_t width, int32_t height)
{
    SDL_Event event;
    // Fields not set below are read as zero by the handler, not as leftover stack contents. The
    // other Push methods do the same.
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_WindowID;
    event.window.data1 = width;
    event.window.data2 = height;
    switch (kind)
    {
        case WindowEvent::FocusGained: event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
        case WindowEvent::FocusLost: event.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
        case WindowEvent::Minimized: event.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case WindowEvent::Restored: event.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case WindowEvent::Shown: event.window.event = SDL_WINDOWEVENT_SHOWN; break;
        case WindowEvent::Hidden: event.window.event = SDL_WINDOWEVENT_HIDDEN; break;
        case WindowEvent::Close: event.window.event = SDL_WINDOWEVENT_CLOSE; break;
        case WindowEvent::Exposed: event.window.event = SDL_WINDOWEVENT_EXPOSED; break;
        case WindowEvent::Resized:
            // HandleEvent ignores the size in the event and asks the window, so the window itself
            // is resized as well; a width or height of 0 or less leaves it as it is.
            event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            if (m_Window != nullptr && width > 0 && height > 0)
                Sdl().SDL_SetWindowSize(AsWindow(m_Window), width, height);
            break;
    }
    return PushEvent(event);
}

// Follows the displays by count. With 1 known, a connect for index 1 raises the count to 2 and
// calls the hook; the same event again is ignored, since 1 is below 2. A disconnect of index 1
// lowers it to 1 again, and index 0 is never reported.
void SDLHost::HandleDisplayEvent(int32_t kind, int32_t index)
{
    const HostScreenHooks& screens = GetHostScreenHooks();
    // The window's display is the main screen, which stays; a display already known is not new.
    if (kind == SDL_DISPLAYEVENT_CONNECTED && index >= m_KnownDisplays)
    {
        float width = 0.0f, height = 0.0f, scale = 1.0f;
        // A display whose size cannot be read is not counted, so a later connect event can still
        // announce it.
        if (!GetDisplaySize(index, width, height, scale))
            return;
        ++m_KnownDisplays;
        if (screens.connect != nullptr)
            screens.connect(width, height, scale, index);
    }
    else if (kind == SDL_DISPLAYEVENT_DISCONNECTED && index > 0 && index < m_KnownDisplays)
    {
        --m_KnownDisplays;
        if (screens.disconnect != nullptr)
            screens.disconnect(index);
    }
}

// A connect for an index SDL has no display for is queued but then dropped, because
// HandleDisplayEvent cannot read its size.
bool SDLHost::PushDisplayEvent(bool connected, int32_t index)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_DISPLAYEVENT;
    event.display.event = connected ? SDL_DISPLAYEVENT_CONNECTED : SDL_DISPLAYEVENT_DISCONNECTED;
    event.display.display = uint32_t(index);
    return PushEvent(event);
}

// Goes through HandleEvent's quit case, which asks the application to terminate and does nothing
// when there is none.
bool SDLHost::PushQuit()
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_QUIT;
    return PushEvent(event);
}

// Positions are fractions of the window. The movement stays 0, since only positions are given.
bool SDLHost::PushFinger(int32_t phase, int64_t touchID, int64_t fingerID, float x, float y, float pressure)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    // Any phase other than down and up is queued as a motion, so a cancellation cannot be sent
    // this way.
    event.type = phase == HostFingerEvent::kDown ? SDL_FINGERDOWN : (phase == HostFingerEvent::kUp ? SDL_FINGERUP : SDL_FINGERMOTION);
    event.tfinger.touchId = touchID;
    event.tfinger.fingerId = fingerID;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = pressure;
    event.tfinger.windowID = m_WindowID;
    return PushEvent(event);
}

// Positions are in window units, as SDL reports them.
bool SDLHost::PushMouseButton(bool down, int32_t x, int32_t y, MouseButton button, bool fromTouch)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = m_WindowID;
    // With fromTouch the event looks like a mouse event SDL derived from a touch, which
    // HandleEvent skips.
    event.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    event.button.button = button == MouseButton::Right ? SDL_BUTTON_RIGHT : (button == MouseButton::Middle ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return PushEvent(event);
}

// The held flag only fills in SDL's state field. HandleMouseMotion goes by the recorded button, so
// a drag needs a pushed left press first.
bool SDLHost::PushMouseMotion(int32_t x, int32_t y, bool leftHeld)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = m_WindowID;
    event.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    event.motion.x = x;
    event.motion.y = y;
    return PushEvent(event);
}

// The symbol and modifiers are SDL's own values. The modifiers affect only the bits of this key
// event; for the mirrored finger the Ctrl key itself has to be pushed.
bool SDLHost::PushKey(int32_t symbol, bool down, uint16_t modifiers, bool repeat)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = m_WindowID;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    return PushEvent(event);
}

bool SDLHost::PushEditKey(int32_t key)
{
    // Unknown keys are refused before anything is queued.
    if (key != kHostKeyReturn && key != kHostKeyEscape && key != kHostKeyBackspace)
        return false;
    const int32_t symbol = key == kHostKeyReturn ? SDLK_RETURN : (key == kHostKeyEscape ? SDLK_ESCAPE : SDLK_BACKSPACE);
    // A press and then its release, so the key is not left held. If the press cannot be queued,
    // the release is not tried.
    return PushKey(symbol, true) && PushKey(symbol, false);
}

bool SDLHost::PushText(const char* utf8)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    event.text.windowID = m_WindowID;
    // Text longer than the event's fixed field is cut to fit, with room kept for the terminator;
    // null leaves an empty text.
    if (utf8 != nullptr)
        std::snprintf(event.text.text, sizeof(event.text.text), "%s", utf8);
    return PushEvent(event);
}

// The controller is an instance ID, as in SDL's later events. The raw value is scaled on arrival:
// 16384 reaches the hook as about 0.5.
bool SDLHost::PushControllerAxis(int32_t controller, int32_t axis, int16_t value)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = controller;
    event.caxis.axis = uint8_t(axis);
    event.caxis.value = value;
    return PushEvent(event);
}

// Needs no opened controller: the numbers go to the hook as they are, with the button narrowed to
// SDL's 8 bits.
bool SDLHost::PushControllerButton(int32_t controller, int32_t button, bool down)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = controller;
    event.cbutton.button = uint8_t(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return PushEvent(event);
}

// Lends out the window system's own handles for drawing. They stay SDL's property and are good
// only while this window is open.
bool SDLHost::GetNativeWindow(NativeWindow& out) const
{
    out = NativeWindow();
    if (m_Window == nullptr)
        return false;
    SDL_SysWMinfo info;
    std::memset(&info, 0, sizeof(info));
    // SDL checks this version to learn which layout of the structure the caller was built with, so
    // it has to be filled in before the query.
    SDL_VERSION(&info.version);
    if (Sdl().SDL_GetWindowWMInfo(AsWindow(m_Window), &info) != SDL_TRUE)
        return false;
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr && info.info.x11.window != 0)
    {
        out.system = NativeWindow::kX11;
        out.display = info.info.x11.display;
        // An X11 window is a number and a Wayland surface a pointer; both are carried in one
        // integer wide enough for either.
        out.window = uintptr_t(info.info.x11.window);
    }
    else if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display != nullptr && info.info.wl.surface != nullptr)
    {
        out.system = NativeWindow::kWayland;
        out.display = info.info.wl.display;
        out.window = reinterpret_cast<uintptr_t>(info.info.wl.surface);
    }
    return out.system != NativeWindow::kNone;
}

// Takes rows bottom first, as a frame read back from a renderer, and turns them over before
// showing. The caller has to supply width x height x 4 bytes, since the pointer carries no length
// to check.
bool SDLHost::ShowPixels(const uint8_t* rgba, int32_t width, int32_t height, std::string& errorText)
{
    errorText.clear();
    if (m_Window == nullptr || rgba == nullptr || width <= 0 || height <= 0)
    {
        errorText = "no window or no frame";
        return false;
    }
    // The window's rows run top-down.
    const size_t rowBytes = size_t(width) * 4;
    // A member, so that its memory is reused from frame to frame. In a frame 3 rows high, row 0 is
    // filled from source row 2, row 1 from row 1 and row 2 from row 0.
    m_ShownPixels.resize(rowBytes * size_t(height));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&m_ShownPixels[size_t(row) * rowBytes], rgba + size_t(height - 1 - row) * rowBytes, rowBytes);
    return ShowTopDown(m_ShownPixels.data(), width, height, errorText);
}

// Unlike ShowPixels it takes rows top first, so nothing is turned over.
bool SDLHost::ShowPicture(const HostImage& picture, std::string& errorText)
{
    errorText.clear();
    // The byte count is checked against the size, so a 2 x 2 picture needs at least 16 bytes. A
    // refused picture leaves the last one in place.
    if (m_Window == nullptr || picture.width <= 0 || picture.height <= 0 || picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4u)
    {
        errorText = "no window or no picture";
        return false;
    }
    // Kept before drawing, so ShownPicture gives this picture even if the window then fails to
    // display it.
    m_Picture = picture;
    return ShowTopDown(m_Picture.rgba.data(), m_Picture.width, m_Picture.height, errorText);
}

// Stretches the picture over the window's whole surface, whatever the proportions. Callers have
// checked the window and the size already.
bool SDLHost::ShowTopDown(const uint8_t* rgba, int32_t width, int32_t height, std::string& errorText)
{
    SDL_Window* window = static_cast<SDL_Window*>(m_Window);
    // Asks for a plain memory surface; SDL reads the hint when it creates the window's surface, so
    // it has to be set before the next call.
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Fetched for each frame, because a resize makes the old surface invalid. It belongs to the
    // window and must not be freed here.
    SDL_Surface* target = Sdl().SDL_GetWindowSurface(window);
    if (target == nullptr)
    {
        errorText = Sdl().SDL_GetError();
        return false;
    }
    const size_t rowBytes = size_t(width) * 4;
    // Wraps the caller's pixels without copying them, so they must outlive the blit; it only reads
    // them, which is why the const can be cast away. On a little-endian machine this format is the
    // byte order R, G, B, A.
    SDL_Surface* source =
        Sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, int(rowBytes), SDL_PIXELFORMAT_ABGR8888);
    if (source == nullptr)
    {
        errorText = Sdl().SDL_GetError();
        return false;
    }
    // A surface with alpha would otherwise be blended with what the window showed before.
    Sdl().SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // SDL_BlitScaled is a macro for SDL_UpperBlitScaled, the name the function table holds. The
    // window is updated only after a successful blit.
    const bool shown = Sdl().SDL_BlitScaled(source, nullptr, target, nullptr) == 0 && Sdl().SDL_UpdateWindowSurface(window) == 0;
    if (!shown)
        errorText = Sdl().SDL_GetError();
    // Frees the wrapper alone; the pixels stay with their owner.
    Sdl().SDL_FreeSurface(source);
    return shown;
}

// Reads back what the window's surface holds, at the surface's size and not the last picture's.
// Any failure leaves out empty.
bool SDLHost::ReadSurface(HostImage& out) const
{
    out = HostImage();
    SDL_Window* window = static_cast<SDL_Window*>(m_Window);
    if (window == nullptr)
        return false;
    SDL_Surface* surface = Sdl().SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0)
        return false;
    out.width = surface->w;
    out.height = surface->h;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4u);
    // Converts from the surface's own format and row pitch, which may include padding, to tightly
    // packed rows of width x 4 bytes.
    if (Sdl().SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_ABGR8888,
            out.rgba.data(), surface->w * 4) != 0)
    {
        out = HostImage();
        return false;
    }
    return true;
}

// Needs no window, only the library. True means that SDL passed the address on, not that a page
// was shown.
bool SDLHost::OpenURL(const char* url)
{
    if (url == nullptr)
        return false;
    const SDLHostFunctions* sdl = GetSDLHostFunctions();
    return sdl != nullptr && sdl->SDL_OpenURL(url) == 0;
}
