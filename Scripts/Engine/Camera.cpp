// The camera and display classes' script members: values cross by reference through locals; the
// handler slots and the display list are static state of the script domain.
#include "Scripts/Engine/Camera.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Camera settings are not cached in the script object, so every read is an engine call; code
    // that needs a value many times in a loop can keep it in a local.
    void Camera::set_fieldOfView(float value) { CallInternal<InternalCalls::Camera_set_fieldOfView>(this, value); }
    float Camera::get_nearClipPlane() { return CallInternal<InternalCalls::Camera_get_nearClipPlane>(this); }
    float Camera::get_farClipPlane() { return CallInternal<InternalCalls::Camera_get_farClipPlane>(this); }
    float Camera::get_orthographicSize() { return CallInternal<InternalCalls::Camera_get_orthographicSize>(this); }
    float Camera::get_depth() { return CallInternal<InternalCalls::Camera_get_depth>(this); }
    int32_t Camera::get_cullingMask() { return CallInternal<InternalCalls::Camera_get_cullingMask>(this); }
    int32_t Camera::get_eventMask() { return CallInternal<InternalCalls::Camera_get_eventMask>(this); }
    RenderTexture* Camera::get_targetTexture() { return CallInternal<InternalCalls::Camera_get_targetTexture>(this); }
    int32_t Camera::get_pixelWidth() { return CallInternal<InternalCalls::Camera_get_pixelWidth>(this); }
    int32_t Camera::get_pixelHeight() { return CallInternal<InternalCalls::Camera_get_pixelHeight>(this); }
    int32_t Camera::get_clearFlags() { return CallInternal<InternalCalls::Camera_get_clearFlags>(this); }

    Rect Camera::get_pixelRect()
    {
        // The engine fills this local by reference. Starting it at zero keeps the returned
        // rectangle defined even if the call writes nothing.
        Rect rect{};
        CallInternal<InternalCalls::Camera_get_pixelRect>(this, rect);
        return rect;
    }

    // Unlike get_pixelRect, the conversions take their result from the call's return value. The
    // position is this method's own copy, so the caller's vector cannot change.
    Vector3 Camera::WorldToScreenPoint(Vector3 position)
    {
        return CallInternal<InternalCalls::Camera_WorldToScreenPoint>(this, position);
    }

    Vector3 Camera::WorldToViewportPoint(Vector3 position)
    {
        return CallInternal<InternalCalls::Camera_WorldToViewportPoint>(this, position);
    }

    Vector3 Camera::ScreenToViewportPoint(Vector3 position)
    {
        return CallInternal<InternalCalls::Camera_ScreenToViewportPoint>(this, position);
    }

    Ray Camera::ScreenPointToRay(Vector3 position)
    {
        return CallInternal<InternalCalls::Camera_ScreenPointToRay>(this, position);
    }

    Camera* Camera::get_main() { return CallInternal<InternalCalls::Camera_get_main>(); }
    int32_t Camera::get_allCamerasCount() { return CallInternal<InternalCalls::Camera_get_allCamerasCount>(); }
    // The caller supplies the array and it is handed on as given; nothing here allocates, resizes
    // or checks it.
    int32_t Camera::GetAllCameras(Tarmic::Array<Camera*>* cameras) { return CallInternal<InternalCalls::Camera_GetAllCameras>(cameras); }

    GameObject* Camera::RaycastTry(Ray ray, float distance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
    {
        return CallInternal<InternalCalls::Camera_RaycastTry>(this, ray, distance, layerMask, queryTriggerInteraction);
    }

    GameObject* Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
    {
        return CallInternal<InternalCalls::Camera_RaycastTry2D>(this, ray, distance, layerMask);
    }

    // The handler slots are static, so one slot serves all cameras and the argument is what tells
    // a handler which camera is meant. As the slot is copied to a local first, a handler that
    // clears or replaces it while running does not disturb the call.
    void Camera::FireOnPreCull(Camera* camera)
    {
        if (CameraEventHandler* handler = onPreCull)
            handler->Invoke(camera);
    }

    void Camera::FireOnPreRender(Camera* camera)
    {
        if (CameraEventHandler* handler = onPreRender)
            handler->Invoke(camera);
    }

    void Camera::FireOnPostRender(Camera* camera)
    {
        if (CameraEventHandler* handler = onPostRender)
            handler->Invoke(camera);
    }

    // ---- Display ----

    Display* Display::New(void* handle)
    {
        // The wrapper just stores the handle, and the instance methods pass it on with each engine
        // call. The handle may be null, as it is for the first display that StaticConstruct makes.
        Display* display = static_cast<Display*>(Tarmic::ObjectNew(Class()));
        display->nativeDisplay = handle;
        return display;
    }

    void Display::StaticConstruct()
    {
        // The list starts with one display, and _mainDisplay is that same object, not a second
        // wrapper. This must not run again once scripts have registered handlers, since it also
        // clears onDisplaysUpdated.
        displays = Tarmic::Array<Display*>::New(1);
        Tarmic::ArraySetReference(displays, 0, New(nullptr));
        _mainDisplay = (*displays)[0];
        onDisplaysUpdated = nullptr;
    }

    // A compiled script's direct call does not pass the runtime's static-constructor check.
    void Display::EnsureStatics()
    {
        // A non-null list is the sign that the statics are set up. RecreateDisplayList keeps this
        // true by replacing the list with another array and never with null, so handlers and
        // displays survive later calls.
        if (displays == nullptr)
            StaticConstruct();
    }

    int32_t Display::get_renderingWidth()
    {
        int32_t width = 0, height = 0;
        // One engine call yields both extents and the getter drops the one it does not need.
        // Reading width and then height therefore makes two calls, and a resolution change between
        // them can give a pair that never existed together.
        CallInternal<InternalCalls::Display_GetRenderingExtImpl>(nativeDisplay, width, height);
        return width;
    }

    int32_t Display::get_renderingHeight()
    {
        int32_t width = 0, height = 0;
        CallInternal<InternalCalls::Display_GetRenderingExtImpl>(nativeDisplay, width, height);
        return height;
    }

    int32_t Display::get_systemWidth()
    {
        int32_t width = 0, height = 0;
        // Works like the rendering size, but asks the engine for the system extents, so the two
        // pairs may differ.
        CallInternal<InternalCalls::Display_GetSystemExtImpl>(nativeDisplay, width, height);
        return width;
    }

    int32_t Display::get_systemHeight()
    {
        int32_t width = 0, height = 0;
        CallInternal<InternalCalls::Display_GetSystemExtImpl>(nativeDisplay, width, height);
        return height;
    }

    RenderBuffer Display::get_colorBuffer()
    {
        RenderBuffer color{}, depth{};
        // Both buffers come from a single call, so the depth local is needed here even though only
        // the color buffer is returned.
        CallInternal<InternalCalls::Display_GetRenderingBuffersImpl>(nativeDisplay, color, depth);
        return color;
    }

    RenderBuffer Display::get_depthBuffer()
    {
        RenderBuffer color{}, depth{};
        CallInternal<InternalCalls::Display_GetRenderingBuffersImpl>(nativeDisplay, color, depth);
        return depth;
    }

    // The short form leaves width and height at 0 and passes 60 as the refresh rate.
    void Display::Activate() { Activate(0, 0, 60); }

    void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
    {
        CallInternal<InternalCalls::Display_ActivateDisplayImpl>(nativeDisplay, width, height, refreshRate);
    }

    void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
    {
        CallInternal<InternalCalls::Display_SetParamsImpl>(nativeDisplay, width, height, x, y);
    }

    void Display::SetRenderingResolution(int32_t width, int32_t height)
    {
        CallInternal<InternalCalls::Display_SetRenderingResolutionImpl>(nativeDisplay, width, height);
    }

    Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
    {
        EnsureStatics();
        int32_t rx = 0, ry = 0;
        // The casts drop the fraction, so an input of (100.9, 50.2) is sent as 100 and 50, and the
        // input's z is ignored. The result packs two things into one vector: x and y are the
        // relative position and z is the returned index. With rx 20, ry 30 and index 1 it is (20,
        // 30, 1).
        const int32_t index = CallInternal<InternalCalls::Display_RelativeMouseAtImpl>(static_cast<int32_t>(inputMouseCoordinates.x),
            static_cast<int32_t>(inputMouseCoordinates.y), rx, ry);
        return Vector3::Make(static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(index));
    }

    Display* Display::get_main()
    {
        // Without this a script that asks for the main display first would get null.
        EnsureStatics();
        return _mainDisplay;
    }

    void Display::RecreateDisplayList(Tarmic::Array<void*>* nativeDisplays)
    {
        EnsureStatics();
        // Raised before the list is touched, so a null argument leaves the current displays in
        // place.
        if (nativeDisplays == nullptr)
            Tarmic::RaiseNullReference();
        displays = Tarmic::Array<Display*>::New(nativeDisplays->m_Length);
        // Every handle gets a new wrapper, even one that was already in the old list. Display
        // objects that scripts kept from before are therefore not members of the new list, and
        // get_main returns a different object afterwards.
        for (uint32_t i = 0; i < nativeDisplays->m_Length; ++i)
            Tarmic::ArraySetReference(displays, i, New((*nativeDisplays)[i]));
        // An empty list fails here, with IndexOutOfRangeException.
        _mainDisplay = (*displays)[0];
    }

    void Display::FireDisplaysUpdated()
    {
        EnsureStatics();
        // Only notifies; the list is not rebuilt here. Handlers see whatever RecreateDisplayList
        // stored last, so it has to run before this for them to find the new displays.
        if (DisplaysUpdatedHandler* handler = onDisplaysUpdated)
            handler->Invoke();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::CameraEventHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::Camera)
TARMIC_DEFINE_TABLE(OrvixEngine::RenderBuffer)
TARMIC_DEFINE_TABLE(OrvixEngine::DisplaysUpdatedHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::Display)
