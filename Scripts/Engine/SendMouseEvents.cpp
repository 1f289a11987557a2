// Mouse messages for scene objects: hit tests per camera, then the per-kind message rules.
#include "Scripts/Engine/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        // The cast checks nothing, so the function type given must match what was registered under
        // the name. An unregistered name gives null, which the users of the table test for.
        template<class Function>
        Function Lookup(const char* name)
        {
            return reinterpret_cast<Function>(Tarmic::LookupInternalCall(name));
        }

        // Every call a pass uses, looked up together and kept until a registration moves the table
        // on (a name looked up by text on every use cost a hash of it each time).
        struct MouseCalls
        {
            // Starts at the largest value so that the first use on a thread finds a mismatch and
            // fills the table.
            uint64_t generation = ~uint64_t(0);
            MouseEventCalls::MousePositionFunction mousePosition = nullptr;
            MouseEventCalls::MouseButtonFunction mouseButton = nullptr;
            MouseEventCalls::MouseButtonFunction mouseButtonDown = nullptr;
            MouseEventCalls::AllCamerasCountFunction allCamerasCount = nullptr;
            MouseEventCalls::GetAllCamerasFunction getAllCameras = nullptr;
            MouseEventCalls::TargetTextureFunction targetTexture = nullptr;
            MouseEventCalls::PixelRectFunction pixelRect = nullptr;
            MouseEventCalls::CameraIntFunction eventMask = nullptr;
            MouseEventCalls::CameraIntFunction cullingMask = nullptr;
            MouseEventCalls::CameraIntFunction clearFlags = nullptr;
            MouseEventCalls::CameraFloatFunction nearClip = nullptr;
            MouseEventCalls::CameraFloatFunction farClip = nullptr;
            MouseEventCalls::ScreenPointToRayFunction screenPointToRay = nullptr;
            MouseEventCalls::RaycastTryFunction raycast = nullptr;
            MouseEventCalls::RaycastTry2DFunction raycast2D = nullptr;
            MouseEventCalls::SendMessageFunction sendMessage = nullptr;
            // A flag rather than a pointer, because the GUI-layer test goes through GUILayer's own
            // members and needs two calls to be registered.
            bool guiLayers = false;
        };

        // Checked at every use, as the lookup by name was: a call that registers another is seen
        // by the next use.
        const MouseCalls& Calls()
        {
            using namespace MouseEventCalls;
            // Each thread fills its own table, so no lock is needed. The returned reference keeps
            // naming this object, whose contents change when a later use finds a new generation.
            thread_local MouseCalls calls;
            const uint64_t generation = Tarmic::InternalCallGeneration();
            if (calls.generation == generation)
                return calls;
            // Stores the number read before the lookups. A registration made while they run then
            // shows as a difference at the next use, and the table is filled again.
            calls.generation = generation;
            calls.mousePosition = Lookup<MousePositionFunction>(kMousePosition);
            calls.mouseButton = Lookup<MouseButtonFunction>(kGetMouseButton);
            calls.mouseButtonDown = Lookup<MouseButtonFunction>(kGetMouseButtonDown);
            calls.allCamerasCount = Lookup<AllCamerasCountFunction>(kAllCamerasCount);
            calls.getAllCameras = Lookup<GetAllCamerasFunction>(kGetAllCameras);
            calls.targetTexture = Lookup<TargetTextureFunction>(kTargetTexture);
            calls.pixelRect = Lookup<PixelRectFunction>(kPixelRect);
            calls.eventMask = Lookup<CameraIntFunction>(kEventMask);
            calls.cullingMask = Lookup<CameraIntFunction>(kCullingMask);
            calls.clearFlags = Lookup<CameraIntFunction>(kClearFlags);
            calls.nearClip = Lookup<CameraFloatFunction>(kNearClipPlane);
            calls.farClip = Lookup<CameraFloatFunction>(kFarClipPlane);
            calls.screenPointToRay = Lookup<ScreenPointToRayFunction>(kScreenPointToRay);
            calls.raycast = Lookup<RaycastTryFunction>(kRaycastTry);
            calls.raycast2D = Lookup<RaycastTry2DFunction>(kRaycastTry2D);
            calls.sendMessage = Lookup<SendMessageFunction>(kSendMessage);
            calls.guiLayers = Tarmic::LookupInternalCall(kGetComponentFastPath) != nullptr && Tarmic::LookupInternalCall(kGUILayerHitTest) != nullptr;
            return calls;
        }

        // An engine object counts as null once its native object is gone.
        bool IsLiveObject(const Object* object)
        {
            return object != nullptr && object->m_CachedPtr != nullptr;
        }

        // Half-open: a point on the right or top edge is outside.
        bool RectContains(const Rect& rect, const Vector3& point)
        {
            // With a left edge of 0 and a width of 800, x = 799.5 is inside and x = 800 is not, so
            // two cameras side by side do not both claim the shared edge. An empty rectangle
            // contains no point.
            const float xMax = rect.m_XMin + rect.m_Width;
            const float yMax = rect.m_YMin + rect.m_Height;
            return point.x >= rect.m_XMin && point.x < xMax && point.y >= rect.m_YMin && point.y < yMax;
        }

        // Mathf.Approximately(0, value).
        bool ApproximatelyZero(float value)
        {
            const float scale = std::fabs(value);
            // The relative term is always smaller than the value itself, so the fixed floor of
            // about 0.00000095 decides: 0.0000005 counts as zero and 0.000001 does not.
            const float tolerance = std::fmax(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
            return scale < tolerance;
        }

        // Takes a pointer to the table's member, not the function, so that the table is checked
        // afresh on each query. Only button 0 is asked about, and an unregistered call reads as
        // not pressed.
        bool MouseButton(MouseEventCalls::MouseButtonFunction MouseCalls::*call)
        {
            MouseEventCalls::MouseButtonFunction function = Calls().*call;
            return function != nullptr && function(0);
        }

        Tarmic::Array<MouseHit>* NewHits()
        {
            // One slot for each kind of hit, indexed by the kHit constants.
            return Tarmic::Array<MouseHit>::New(SendMouseEvents::kHitKindCount);
        }

        // The two clear settings that make a camera opaque in DoSendMouseEvents; with others, hits
        // of earlier cameras remain.
        const int32_t kClearSkybox = 1;
        const int32_t kClearSolidColor = 2;
        // Send option: no receiver required.
    }

    bool MouseHit::IsValid() const
    {
        // Both halves must be live, so a hit stops receiving messages as soon as its target or its
        // camera is destroyed.
        return IsLiveObject(target) && IsLiveObject(camera);
    }

    bool MouseHit::SameAs(const MouseHit& other) const
    {
        // The camera counts too: the same object seen through another camera is a different hit,
        // which leads to an exit and an enter. Two empty hits are the same.
        return Object::CompareBaseObjects(target, other.target) && Object::CompareBaseObjects(camera, other.camera);
    }

    void MouseHit::SendMessage(const char* message) const
    {
        // Raised before the lookup, so a null target fails even when no send call is registered.
        // SendHitMessages avoids it by testing IsValid first.
        if (target == nullptr)
            Tarmic::RaiseNullReference();
        MouseEventCalls::SendMessageFunction send = Calls().sendMessage;
        if (send != nullptr)
            send(static_cast<GameObject*>(target), Tarmic::StringNewUTF8(message), nullptr, SendMessageOptions::DontRequireReceiver);
    }

    void SendMouseEvents::StaticConstruct()
    {
        // Has to run before the first pass, which indexes these arrays without testing them for
        // null.
        s_SkipHitTests = false;
        m_PreviousHits = NewHits();
        m_PressedHits = NewHits();
        m_CurrentHits = NewHits();
    }

    void SendMouseEvents::SetMouseMoved()
    {
        // Makes the next pass skip its hit tests. That pass treats the pointer as over nothing, so
        // a hovered object gets its exit message, and then clears the flag.
        s_SkipHitTests = true;
    }

    void SendMouseEvents::DoSendMouseEvents(int32_t skipTextureCameras)
    {
        using namespace MouseEventCalls;

        // Stays at the origin when the position call is not registered.
        Vector3 position = {};
        if (MousePositionFunction mousePosition = Calls().mousePosition)
            mousePosition(position);

        AllCamerasCountFunction countCameras = Calls().allCamerasCount;
        const int32_t cameraCount = countCameras != nullptr ? countCameras() : 0;
        // Must come before the cast to unsigned, which would turn a negative count into a huge
        // array length.
        if (cameraCount < 0)
            Tarmic::RaiseArgumentOutOfRange("allCamerasCount");
        // The buffer is kept between passes and replaced when the count changes, so its length
        // always equals the count and the walk below can rely on it.
        if (m_CameraBuffer == nullptr || m_CameraBuffer->Length() != static_cast<uint32_t>(cameraCount))
            m_CameraBuffer = Tarmic::Array<Camera*>::New(static_cast<uint32_t>(cameraCount));
        if (GetAllCamerasFunction getAllCameras = Calls().getAllCameras)
            getAllCameras(m_CameraBuffer);

        // Cleared even when the hit tests are skipped; otherwise the last pass's hits would be
        // reported again.
        for (uint32_t kind = 0; kind < kHitKindCount; ++kind)
            (*m_CurrentHits)[kind] = MouseHit{};

        if (!s_SkipHitTests)
        {
            // The camera calls are taken once for the whole walk.
            const MouseCalls& calls = Calls();
            // Copied to locals because the reference names the thread's shared table, which any
            // use of Calls() during the walk may refill.
            const TargetTextureFunction targetTexture = calls.targetTexture;
            const PixelRectFunction pixelRect = calls.pixelRect;
            const CameraIntFunction eventMask = calls.eventMask;
            const CameraIntFunction cullingMask = calls.cullingMask;
            const CameraIntFunction clearFlags = calls.clearFlags;
            const CameraFloatFunction nearClip = calls.nearClip;
            const CameraFloatFunction farClip = calls.farClip;
            const ScreenPointToRayFunction screenPointToRay = calls.screenPointToRay;
            const RaycastTryFunction raycast = calls.raycast;
            const RaycastTry2DFunction raycast2D = calls.raycast2D;
            const bool guiLayers = calls.guiLayers;

            for (uint32_t i = 0; i < m_CameraBuffer->Length(); ++i)
            {
                Camera* camera = (*m_CameraBuffer)[i];
                // The buffer can hold null or destroyed cameras.
                if (!IsLiveObject(camera))
                    continue;
                // A camera drawing into a live texture is skipped only when the caller asks for
                // it.
                if (skipTextureCameras != 0 && targetTexture != nullptr && IsLiveObject(targetTexture(camera)))
                    continue;
                Rect rect = {};
                // Without this call the rectangle stays empty and contains no point, so the camera
                // is skipped.
                if (pixelRect != nullptr)
                    pixelRect(camera, rect);
                if (!RectContains(rect, position))
                    continue;

                // A camera over the pointer decides the GUI-layer hit: its layer's element there,
                // or none.
                GUILayer* layer = guiLayers ? camera->GetComponent<GUILayer>() : nullptr;
                GUIElement* element = IsLiveObject(layer) ? layer->HitTest(position) : nullptr;
                if (IsLiveObject(element))
                    (*m_CurrentHits)[kHitGUILayer] = MouseHit{ element->GetGameObjectObject(), camera };
                else
                    (*m_CurrentHits)[kHitGUILayer] = MouseHit{};

                const int32_t events = eventMask != nullptr ? eventMask(camera) : 0;
                // Comes after the GUI-layer step, so a camera with no event layers still decides
                // that hit. It leaves the physics hits of earlier cameras alone, even when it is
                // opaque.
                if (events == 0 || screenPointToRay == nullptr)
                    continue;
                Ray ray = screenPointToRay(camera, position);
                const float nearPlane = nearClip != nullptr ? nearClip(camera) : 0.0f;
                const float farPlane = farClip != nullptr ? farClip(camera) : 0.0f;
                // Turns the depth between the clip planes into a length along the slanted ray:
                // near 1, far 101 and a z direction of 0.5 give 200. A ray almost parallel to the
                // planes would divide by nearly zero, so it gets no limit.
                const float distance = ApproximatelyZero(ray.m_Direction.z) ? std::numeric_limits<float>::infinity()
                                                                          : std::fabs((farPlane - nearPlane) / ray.m_Direction.z);
                // A layer must be both drawn by the camera and enabled for events: masks 7 and 12
                // leave 4.
                const int32_t mask = (cullingMask != nullptr ? cullingMask(camera) : 0) & events;
                // An opaque camera that hits nothing hides what the cameras before it hit.
                const int32_t clear = clearFlags != nullptr ? clearFlags(camera) : 0;
                const bool opaque = clear == kClearSkybox || clear == kClearSolidColor;

                Object* hit = raycast != nullptr ? raycast(camera, ray, distance, mask, QueryTriggerInteraction::UseGlobal) : nullptr;
                // Later cameras overwrite earlier ones, so the last camera in the buffer that hits
                // something owns the slot.
                if (hit != nullptr)
                    (*m_CurrentHits)[kHitPhysics] = MouseHit{ hit, camera };
                else if (opaque)
                    (*m_CurrentHits)[kHitPhysics] = MouseHit{};

                // The 2D result has a slot of its own, so one pass can send messages to a 3D and a
                // 2D object together.
                Object* hit2D = raycast2D != nullptr ? raycast2D(camera, ray, distance, mask) : nullptr;
                if (hit2D != nullptr)
                    (*m_CurrentHits)[kHitPhysics2D] = MouseHit{ hit2D, camera };
                else if (opaque)
                    (*m_CurrentHits)[kHitPhysics2D] = MouseHit{};
            }
        }

        // Sent after the whole walk, so objects whose hit a later camera replaced or cleared hear
        // nothing.
        for (int32_t kind = 0; kind < kHitKindCount; ++kind)
            SendHitMessages(kind, (*m_CurrentHits)[static_cast<uint32_t>(kind)]);
        s_SkipHitTests = false;
    }

    // Runs two independent steps for one kind: the button step follows the hit held in pressed,
    // and the hover step compares this pass with the last.
    void SendMouseEvents::SendHitMessages(int32_t kind, const MouseHit& hit)
    {
        const uint32_t i = static_cast<uint32_t>(kind);
        MouseHit& pressed = (*m_PressedHits)[i];
        if (MouseButton(&MouseCalls::mouseButtonDown))
        {
            // Pressing over nothing starts no press, and later passes then have no new target to
            // drag or release.
            if (hit.IsValid())
            {
                pressed = hit;
                pressed.SendMessage(kPressMessage);
            }
        }
        else if (MouseButton(&MouseCalls::mouseButton))
        {
            // Goes to the object the press began on, wherever the pointer is now, on each pass
            // while the button stays down.
            if (pressed.IsValid())
                pressed.SendMessage(kDragMessage);
        }
        else if (pressed.IsValid())
        {
            // A click needs the release to fall on the same target through the same camera. It is
            // sent before the release message, which goes out either way.
            if (hit.SameAs(pressed))
                pressed.SendMessage(kClickMessage);
            pressed.SendMessage(kReleaseMessage);
            // Emptied so that the following passes, with the button still up, do not send the
            // release again.
            pressed = MouseHit{};
        }

        MouseHit& previous = (*m_PreviousHits)[i];
        if (hit.SameAs(previous))
        {
            // Two empty hits also compare equal, and this test keeps them silent.
            if (hit.IsValid())
                hit.SendMessage(kHoverMessage);
        }
        else
        {
            // Leaving comes before entering: when the pointer moves from one object to another,
            // the old one gets the exit, then the new one gets the enter and its first hover, all
            // in one pass.
            if (previous.IsValid())
                previous.SendMessage(kExitMessage);
            if (hit.IsValid())
            {
                hit.SendMessage(kEnterMessage);
                hit.SendMessage(kHoverMessage);
            }
        }
        // Copied by value, because hit refers to a slot that the next pass clears. Empty hits are
        // stored too, so returning to an object counts as entering it again.
        previous = hit;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::MouseHit)
TARMIC_DEFINE_TABLE(OrvixEngine::SendMouseEvents)
