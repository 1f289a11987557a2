// The display manager: one connection per host screen with its window, view and rendering surface;
// a secondary display gets its view and surface only when the engine first asks for it. The frame is
// started, ended and presented on every display, and a requested rendering resolution is applied
// after the next present. The C entry points give the engine each display's resolution and buffers;
// they look the screen handle up among the connections and refuse one they do not know.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/Orvix/DisplaySurface.h"
#include "Platform/Host/EGL/HostEAGL.h"

class HostMetalLayer;

// The view a display renders into (the engine view, or a plain view on a secondary screen).
struct DisplayView
{
    HostEAGLLayer* layer = nullptr;
    // The view's Metal layer when Metal renders (its size in pixels).
    HostMetalLayer* metalLayer = nullptr;
    float contentScaleFactor = 1.0f;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(HostScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The view's layer pixel size becomes the screen size. The view stays the caller's.
    void CreateWithView(DisplayView* view);
    // A secondary display's own layer of the screen's size (nothing when there is a view already).
    void CreateView();
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    void RequestRenderingResolution(float width, float height);
    void Present();
    // A frame drawn but not presented that a screen capture waits for: resolved and captured, not
    // presented. Nothing without a pending capture.
    void CaptureUnpresented();

    HostScreen* Screen() const { return m_Screen; }
    DisplayView* View() const { return m_View; }
    OrvixDisplaySurfaceBase* Surface() const { return m_Surface; }
    OrvixDisplaySurfaceGLES* SurfaceGLES() const;
    OrvixDisplaySurfaceMTL* SurfaceMTL() const;
    float ScreenWidth() const { return m_ScreenWidth; }
    float ScreenHeight() const { return m_ScreenHeight; }
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    float RequestedWidth() const { return m_RequestedWidth; }
    float RequestedHeight() const { return m_RequestedHeight; }
    // Counts of surface parts made by RecreateSurface, for the rebuild checks.
    struct Rebuilds
    {
        int system = 0, target = 0, depth = 0, engine = 0;
    };
    const Rebuilds& GetRebuilds() const { return m_Rebuilds; }

private:
    void DestroySurface();
    void RecreateSurfaceMTL(const RenderingSurfaceParams& params);

    HostScreen* m_Screen;
    DisplayView* m_View = nullptr;
    std::unique_ptr<DisplayView> m_OwnView;
    std::unique_ptr<HostEAGLLayer> m_OwnLayer;
    OrvixDisplaySurfaceBase* m_Surface = nullptr;
    float m_ScreenWidth = 0, m_ScreenHeight = 0;
    bool m_NeedRecreateSurface = false;
    float m_RequestedWidth = -1, m_RequestedHeight = -1;
    Rebuilds m_Rebuilds;
};

class DisplayManager
{
public:
    // Creates the single instance over the host's screens (the first is the main screen); a second
    // call reports "[DisplayManager Initialize] called after creating handler" and keeps the first.
    static void Initialize(const std::vector<HostScreen*>& screens);
    // The instance; null before Initialize.
    static DisplayManager* Instance();
    // Destroys the instance and its connections (shut-down and tests).
    static void Shutdown();

    // A screen registered twice keeps its one connection.
    void RegisterScreen(HostScreen* screen);
    // A screen came: registered (once), then the display list reaches the engine.
    void ScreenDidConnect(HostScreen* screen);
    // A secondary screen going away: its buffers are detached from the engine, the connection goes
    // and the display list reaches the engine. The main screen's connection stays.
    void ScreenDidDisconnect(HostScreen* screen);
    // The available screens' native handles, in screen order, to the engine's display list.
    void UpdateDisplayListInEngine() const;
    // The screen of a connection by its place in screen order (0 the main one); null past the end.
    HostScreen* ScreenAt(int index) const;
    DisplayConnection* Display(const void* screen) const;
    bool DisplayAvailable(const void* screen) const { return Display(screen) != nullptr; }
    int DisplayCount() const { return int(m_Connections.size()); }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    // The connections that have a surface, in screen order.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const;
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    // The main display's CaptureUnpresented.
    void CaptureUnpresentedFrame();
    // The screens whose displays are available, in order, as native handles.
    std::vector<void*> DisplayList() const;

private:
    std::vector<std::pair<HostScreen*, std::unique_ptr<DisplayConnection>>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
};

// ---- engine entry points (main thread); a screen the manager does not know logs an error ----
int GetDisplayCount();
bool IsDisplayAvailable(const void* screen);
void GetDisplaySystemResolution(const void* screen, int* width, int* height);
// The size the display renders at (its target), after the requests its presents applied.
void GetDisplayRenderingResolution(const void* screen, int* width, int* height);
void GetDisplayRenderBuffers(const void* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void SetDisplayRenderingResolution(const void* screen, int width, int height);
HostEAGLContext* GetRenderingContextGLES();
float GetScreenScale(const HostScreen* screen);
void StartDisplaysFrameRendering();

// What the surfaces of a display need from the engine: the engine's main context (the main display
// renders in it), sRGB rendering, the main screen's resolution request, and the detach of buffers.
struct DisplayEngineHooks
{
    // The selected rendering API; null reads the engine's selection.
    int (*selectedAPI)() = nullptr;
    HostEAGLContext* (*mainContext)() = nullptr;
    bool (*srgbRendering)() = nullptr;
    void (*requestMainResolution)(int width, int height) = nullptr;
    void (*detachSurfaces)(RenderSurfaceBase* color, RenderSurfaceBase* depth) = nullptr;
    // The engine's display list: the screens' native handles in order (the scripts' displays).
    void (*updateDisplayList)(void* const* screens, int32_t count) = nullptr;
    // The engine's Metal device (borrowed).
    mtl::Device* (*metalDevice)() = nullptr;
};
void SetDisplayEngineHooks(const DisplayEngineHooks& hooks);
// The rendering API the displays are made for: the hook's, else the engine's selection.
int GetDisplayRenderingAPI();
