// OrvixEngine.Camera with its three event handler slots, and Display with its static display list:
// the script side of cameras and of the screens they draw on.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Gives the runtime its view of cameras and displays: macro lines enter each class, field and
    // method in the type tables, and the C++ declarations under them carry the matching
    // signatures. Camera holds three static delegate slots of one handler type, and three static
    // Fire methods take the camera each event is about. Display keeps a static array of displays
    // beside a separate main display, and its own event carries no arguments. This forward
    // declaration breaks a cycle, since the handler's signature names Camera while Camera's static
    // fields name the handler.
    struct Camera;

    // (the camera about to cull, about to render, or done rendering)
    struct CameraEventHandler : Tarmic::TypedDelegate<CameraEventHandler, void, Camera*>
    {
        // Two parents are in play: the C++ base TypedDelegate supplies the signature void
        // (Camera*), while the table names System::MulticastDelegate, so one slot of this type can
        // hold several subscribers.
        TARMIC_CLASS(CameraEventHandler, System::MulticastDelegate, "OrvixEngine", "CameraEventHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // The event slots are static, so they are shared by all cameras and a handler can tell cameras
    // apart only by its argument. They are also public fields, which means script code can assign
    // a whole slot as well as combine into it.
    struct Camera : Behaviour
    {
        // Each method line below names a member declared further down, so renaming or removing one
        // means changing both places. A member without such a line stays out of the table.
        TARMIC_CLASS(Camera, Behaviour, "OrvixEngine", "Camera", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(CameraEventHandler*, onPreCull, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(CameraEventHandler*, onPreRender, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(CameraEventHandler*, onPostRender, Tarmic::kFieldPublic)
        TARMIC_METHOD(set_fieldOfView)
        TARMIC_METHOD(get_nearClipPlane)
        TARMIC_METHOD(get_farClipPlane)
        TARMIC_METHOD(get_orthographicSize)
        TARMIC_METHOD(get_depth)
        TARMIC_METHOD(get_cullingMask)
        TARMIC_METHOD(get_eventMask)
        TARMIC_METHOD(get_pixelRect)
        TARMIC_METHOD(get_targetTexture)
        TARMIC_METHOD(get_pixelWidth)
        TARMIC_METHOD(get_pixelHeight)
        TARMIC_METHOD(get_clearFlags)
        TARMIC_METHOD(WorldToScreenPoint)
        TARMIC_METHOD(WorldToViewportPoint)
        TARMIC_METHOD(ScreenToViewportPoint)
        TARMIC_METHOD(ScreenPointToRay)
        TARMIC_METHOD(get_main)
        TARMIC_METHOD(get_allCamerasCount)
        TARMIC_METHOD(GetAllCameras)
        TARMIC_METHOD(RaycastTry)
        TARMIC_METHOD(RaycastTry2D)
        TARMIC_METHOD(FireOnPreCull)
        TARMIC_METHOD(FireOnPreRender)
        TARMIC_METHOD(FireOnPostRender)

        void set_fieldOfView(float value);
        float get_nearClipPlane();
        float get_farClipPlane();
        float get_orthographicSize();
        float get_depth();
        // Returned as a signed value, so a mask with bit 31 set reads as negative; test bits with
        // & rather than comparing with zero.
        int32_t get_cullingMask();
        int32_t get_eventMask();
        Rect get_pixelRect();
        RenderTexture* get_targetTexture();
        int32_t get_pixelWidth();
        int32_t get_pixelHeight();
        int32_t get_clearFlags();
        Vector3 WorldToScreenPoint(Vector3 position);
        Vector3 WorldToViewportPoint(Vector3 position);
        Vector3 ScreenToViewportPoint(Vector3 position);
        Ray ScreenPointToRay(Vector3 position);
        // The first enabled camera (exactly of this class) on an object tagged "MainCamera".
        static Camera* get_main();
        static int32_t get_allCamerasCount();
        // On-screen cameras first, then off-screen ones, the rest of the array nulled.
        static int32_t GetAllCameras(Tarmic::Array<Camera*>* cameras);
        // The answer is a single object and not a hit record, so the caller learns neither the hit
        // point nor the distance from it.
        GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
        // Takes the same three-dimensional Ray as RaycastTry but has no trigger argument, so a
        // caller cannot choose per call how triggers are treated.
        GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);

        // Called by the engine around each camera's culling and rendering.
        static void FireOnPreCull(Camera* camera);
        // Static with the camera passed in, matching the shape of the handler: the event belongs
        // to the class and not to one instance.
        static void FireOnPreRender(Camera* camera);
        static void FireOnPostRender(Camera* camera);
    };

    // The first field stays 0; the displays fill only the native buffer handle, which is pointer-sized.
    struct RenderBuffer
    {
        // Field order is the layout. With ordinary alignment on a 64-bit target the 4-byte ID sits
        // at offset 0, four bytes of padding follow, and the pointer sits at offset 8, 16 bytes in
        // all. GetNativeRenderBufferPtr has no method line, so it is for C++ callers.
        TARMIC_STRUCT(RenderBuffer, "OrvixEngine", "RenderBuffer")
        TARMIC_FIELD(int32_t, m_RenderTextureInstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, m_BufferPtr, Tarmic::kFieldPrivate)

        void* GetNativeRenderBufferPtr() const { return m_BufferPtr; }
    };

    // ()
    struct DisplaysUpdatedHandler : Tarmic::TypedDelegate<DisplaysUpdatedHandler, void>
    {
        // The signature takes nothing, so a subscriber has to read the new state from Display's
        // static members.
        TARMIC_CLASS(DisplaysUpdatedHandler, System::MulticastDelegate, "OrvixEngine", "DisplaysUpdatedHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // Unlike Camera, this derives straight from TarmicObject and not from Behaviour; an instance's
    // link to the engine is its nativeDisplay handle.
    struct Display : TarmicObject
    {
        // Activate exists twice, so its two lines spell out the full member pointer type; the bare
        // name would not say which overload is meant. New and EnsureStatics have no line and so
        // are reachable from C++ only.
        TARMIC_CLASS(Display, TarmicObject, "OrvixEngine", "Display", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, nativeDisplay, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<Display*>*, displays, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(Display*, _mainDisplay, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(DisplaysUpdatedHandler*, onDisplaysUpdated, Tarmic::kFieldPublic)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(get_renderingWidth)
        TARMIC_METHOD(get_renderingHeight)
        TARMIC_METHOD(get_systemWidth)
        TARMIC_METHOD(get_systemHeight)
        TARMIC_METHOD(get_colorBuffer)
        TARMIC_METHOD(get_depthBuffer)
        TARMIC_METHOD_OVERLOAD(Activate, Tarmic::kMethodPublic, void (Display::*)())
        TARMIC_METHOD_OVERLOAD(Activate, Tarmic::kMethodPublic, void (Display::*)(int32_t, int32_t, int32_t))
        TARMIC_METHOD(SetParams)
        TARMIC_METHOD(SetRenderingResolution)
        TARMIC_METHOD(RelativeMouseAt)
        TARMIC_METHOD(get_main)
        TARMIC_METHOD(RecreateDisplayList)
        TARMIC_METHOD(FireDisplaysUpdated)

        static Display* New(void* handle);
        // Entered in the table through TARMIC_STATIC_CONSTRUCTOR and not as an ordinary method,
        // which marks it as the class's static constructor.
        static void StaticConstruct();

        int32_t get_renderingWidth();
        int32_t get_renderingHeight();
        int32_t get_systemWidth();
        int32_t get_systemHeight();
        // Returned by value: the caller gets a copy of the ID and the handle, not of the pixels
        // the handle stands for.
        RenderBuffer get_colorBuffer();
        RenderBuffer get_depthBuffer();
        void Activate();
        void Activate(int32_t width, int32_t height, int32_t refreshRate);
        void SetParams(int32_t width, int32_t height, int32_t x, int32_t y);
        void SetRenderingResolution(int32_t width, int32_t height);
        static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);
        static Display* get_main();
        // Called by the engine with one native handle per connected screen, the main one first.
        static void RecreateDisplayList(Tarmic::Array<void*>* nativeDisplays);
        // A separate entry point from RecreateDisplayList. Because subscribers receive no
        // arguments, what they see is whatever list is in place when this runs, so the list has to
        // be rebuilt first.
        static void FireDisplaysUpdated();

    private:
        static void EnsureStatics();
    };
}

// One extern line per type declared above, so that includers share a single table. A new type
// needs its class or struct macro, a line here, one TARMIC_DEFINE_TABLE in a source file and a
// registration in EngineScriptClasses.cpp.
TARMIC_EXTERN_TABLE(OrvixEngine::CameraEventHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::Camera)
TARMIC_EXTERN_TABLE(OrvixEngine::RenderBuffer)
TARMIC_EXTERN_TABLE(OrvixEngine::DisplaysUpdatedHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::Display)
