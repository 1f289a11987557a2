// The SDL2 backend of the host: one window, its events turned into the application's lifecycle
// (focus lost: resign active; minimised or hidden: resign, then background; restored or shown:
// foreground, then active; focus gained: active; close or quit: terminate), the window's size
// changes, and key, finger, text, editing-key and game-controller events into the input hook
// slots. The mouse makes fingers as a phone's simulator does: the left button one; with Ctrl held
// two, the second mirrored across the window's vertical centre line, moving and lifting with the
// first; the right button one that stays where it went down. A touchscreen's fingers are fingers
// of their own, with their pressure as force, and the mouse events SDL makes from them are
// dropped. When the window loses the focus, every key, button and finger still held is released; accelerometer events into the host's reading, and the host's
// text input switch; displays added and removed into the host's screen slots. SDL stays inside this
// file pair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"

class HostApplication;

class SDLHost : public HostRunLoopSource, public HostWindow
{
public:
    SDLHost();
    ~SDLHost() override;
    SDLHost(const SDLHost&) = delete;
    SDLHost& operator=(const SDLHost&) = delete;

    // Whether there is a display to open a window on: SDL_VIDEODRIVER names a driver, or DISPLAY or
    // WAYLAND_DISPLAY names a display. (SDL itself would fall back to an offscreen driver.)
    static bool IsDisplayAvailable();

    // SDL's video and events (game controllers when they can be had) and one resizable window. False,
    // with SDL's reason, when there is no display to open it on (SDL_VIDEODRIVER picks the driver:
    // "dummy" and "offscreen" work without one).
    bool Open(const char* title, int32_t width, int32_t height, std::string& errorText);
    // A borderless window of that size on one display that only shows pictures (a secondary screen's
    // frames): no events are read for it, and the text input stays the main window's.
    bool OpenOnDisplay(const char* title, int32_t displayIndex, int32_t width, int32_t height, std::string& errorText);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }
    // SDL's ID of the window (0 when closed).
    uint32_t WindowID() const { return m_WindowID; }

    // Where the lifecycle events go; null drops them.
    void AttachApplication(HostApplication* application) { m_Application = application; }
    // Called with the new pixel size after the window's size changed.
    void SetResizeCallback(std::function<void(int32_t, int32_t)> callback) { m_Resize = std::move(callback); }

    // Every event SDL has queued.
    void Poll() override;
    void GetPixelSize(int32_t& outWidth, int32_t& outHeight) override;
    // The displays SDL knows once open (0 before), and a display's size in points with its scale
    // (pixels per point; 1 where SDL tells no density). False for an index SDL does not know.
    int32_t GetDisplayCount() const;
    bool GetDisplaySize(int32_t index, float& outWidthPoints, float& outHeightPoints, float& outScale) const;
    // Resizes the window as its user would (the window system then reports the change).
    void SetSize(int32_t width, int32_t height);
    // The window's handles on its window system, for drawing on the window itself.
    struct NativeWindow
    {
        enum System
        {
            kNone = 0,
            kX11 = 1,
            kWayland = 2,
        };
        System system = kNone;
        // X11: the Display*; Wayland: the wl_display*.
        void* display = nullptr;
        // X11: the Window id; Wayland: the wl_surface*.
        uintptr_t window = 0;
    };
    // False (system kNone) without a window or on a video driver of no window system (dummy,
    // offscreen, KMS).
    bool GetNativeWindow(NativeWindow& out) const;

    // Shows a frame in the window: RGBA8 rows, the bottom one first (as GL reads them), scaled to the
    // window's surface, alpha ignored. False, with errorText, when the window has no surface to draw.
    // The surface is SDL's software framebuffer: SDL's framebuffer acceleration is switched off before
    // the window's surface is first asked for, since SDL would otherwise make a GL renderer of its own
    // for it, which cannot be made current beside the host's EGL contexts.
    bool ShowPixels(const uint8_t* rgba, int32_t width, int32_t height, std::string& errorText);
    // The window's composed picture (rows top first) shown the same way, and kept.
    bool ShowPicture(const HostImage& picture, std::string& errorText) override;
    // What the window's surface holds now (rows top first); false without a surface.
    bool ReadSurface(HostImage& out) const;
    // Called when the window must be drawn again: it was exposed, or its size changed.
    void SetRedrawCallback(std::function<void()> callback) { m_Redraw = std::move(callback); }

    // Events as the window system would deliver them, through SDL's own queue (tests; a driver
    // without a real display sends none by itself).
    enum class WindowEvent
    {
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Shown,
        Hidden,
        Close,
        Resized,
        Exposed,
    };
    bool PushWindowEvent(WindowEvent event, int32_t width = 0, int32_t height = 0);
    bool PushQuit();
    // A display added (its index must be one SDL knows, for its size) or removed.
    bool PushDisplayEvent(bool connected, int32_t index);
    bool PushFinger(int32_t phase, int64_t touchID, int64_t fingerID, float x, float y, float pressure = 1.0f);
    bool PushText(const char* utf8);
    enum class MouseButton
    {
        Left,
        Middle,
        Right,
    };
    // A button at window coordinates; fromTouch: one SDL made from a touchscreen's finger.
    bool PushMouseButton(bool down, int32_t x, int32_t y, MouseButton button = MouseButton::Left, bool fromTouch = false);
    bool PushMouseMotion(int32_t x, int32_t y, bool leftHeld);
    // A key by SDL's key symbol (an SDL_Keycode) with SDL's modifier state bits.
    bool PushKey(int32_t symbol, bool down, uint16_t modifiers = 0, bool repeat = false);
    // A HostEditKey as the key that makes it, pressed and released; false for the newline key,
    // which no key of this host makes.
    bool PushEditKey(int32_t key);
    bool PushControllerAxis(int32_t controller, int32_t axis, int16_t value);
    bool PushControllerButton(int32_t controller, int32_t button, bool down);

    // The system's URL opener (SDL_OpenURL): the URL is handed over as one argument, never through
    // a shell. Fit for SetHostURLOpener.
    static bool OpenURL(const char* url);

    // SDL's key symbol (an SDL_Keycode) as its code in the engine's key-code space; 0 for a key
    // that has none.
    static int32_t KeyCodeOfSymbol(int32_t symbol);

    // One SDL_Event (by its address, so that this header needs no SDL) translated as Poll does;
    // the fuzz target feeds it directly.
    void HandleEvent(const void* event);

private:
    void HandleTouchscreenFinger(int32_t phase, int64_t touchID, int64_t fingerID, float x, float y, float dx, float dy, float pressure,
        uint32_t timestamp);
    void HandleMouseButton(int32_t button, bool down, int32_t x, int32_t y, uint32_t timestamp);
    void HandleMouseMotion(int32_t x, int32_t y, uint32_t timestamp);
    void HandleKey(int32_t symbol, uint16_t mod, bool down, bool repeat, uint32_t timestamp);
    // Key ups for every held key, and every finger still down cancelled.
    void ReleaseHeldInput(uint32_t timestamp);
    bool IsKeyHeld(int32_t code) const;
    // Window coordinates in 0..1 of the window's size in points (as they are without a window).
    void NormalisedPosition(int32_t x, int32_t y, float& outX, float& outY) const;
    // Displays added and removed reach the host's screen slots: a new display with its size, a
    // display gone by its index (the window's display, 0, is the main screen and stays).
    void HandleDisplayEvent(int32_t kind, int32_t index);
    // The window at a position (both coordinates) with SDL's window flags; on failure the subsystems
    // this instance started are quit again.
    bool CreateWindow(const char* title, int position, int32_t width, int32_t height, uint32_t flags, std::string& errorText);
    // Top-down RGBA rows blitted onto the window's surface.
    bool ShowTopDown(const uint8_t* rgba, int32_t width, int32_t height, std::string& errorText);

    void* m_Window;
    uint32_t m_WindowID;
    uint32_t m_InitFlags;
    // The displays reported so far: those SDL had at the window's opening, then every one added.
    int32_t m_KnownDisplays = 0;
    // Opened by OpenOnDisplay.
    bool m_ShowsOnly = false;
    // The frame ShowPixels last turned top-down, kept between frames.
    std::vector<uint8_t> m_ShownPixels;
    HostApplication* m_Application;
    // Codes of the keys held, in the order they went down.
    std::vector<int32_t> m_HeldKeys;
    // The mouse's fingers, at normalised window positions.
    bool m_LeftDown = false;
    bool m_MirrorDown = false;
    bool m_RightDown = false;
    float m_LeftX = 0.0f;
    float m_LeftY = 0.0f;
    float m_RightX = 0.0f;
    float m_RightY = 0.0f;
    // A touchscreen's fingers that are down.
    struct LiveTouch
    {
        int64_t touchID;
        int64_t fingerID;
        float x;
        float y;
    };
    std::vector<LiveTouch> m_Touches;
    std::function<void(int32_t, int32_t)> m_Resize;
    std::function<void()> m_Redraw;
};
