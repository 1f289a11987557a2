// The script side of mouse messages: once per frame it finds the scene objects under the pointer,
// one per hit kind, and sends them press, drag, click, release, enter, hover and exit messages.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // What one camera saw under the pointer. Valid when both objects are alive.
    struct MouseHit
    {
        TARMIC_STRUCT(MouseHit, "OrvixEngine", "MouseHit")
        TARMIC_FIELD(Object*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(Object*, camera, Tarmic::kFieldPublic)

        bool IsValid() const;
        bool SameAs(const MouseHit& other) const;
        // The target's SendMessage without requiring a receiver.
        void SendMessage(const char* message) const;
    };

    // The engine's side is reached through these internal calls, each looked up by name on every
    // pass. One that is not registered reads as: pointer at the origin, button up, no cameras, no
    // hit, no message.
    namespace MouseEventCalls
    {
        // A world ray as the camera call returns it.
        struct Ray
        {
            Vector3 origin;
            Vector3 direction;
        };

        constexpr const char* kMousePosition = "OrvixEngine.Input::INTERNAL_get_mousePosition";
        constexpr const char* kGetMouseButton = "OrvixEngine.Input::GetMouseButton";
        constexpr const char* kGetMouseButtonDown = "OrvixEngine.Input::GetMouseButtonDown";
        constexpr const char* kAllCamerasCount = "OrvixEngine.Camera::get_allCamerasCount";
        constexpr const char* kGetAllCameras = "OrvixEngine.Camera::GetAllCameras";
        constexpr const char* kTargetTexture = "OrvixEngine.Camera::get_targetTexture";
        constexpr const char* kPixelRect = "OrvixEngine.Camera::INTERNAL_get_pixelRect";
        constexpr const char* kEventMask = "OrvixEngine.Camera::get_eventMask";
        constexpr const char* kCullingMask = "OrvixEngine.Camera::get_cullingMask";
        constexpr const char* kClearFlags = "OrvixEngine.Camera::get_clearFlags";
        constexpr const char* kNearClipPlane = "OrvixEngine.Camera::get_nearClipPlane";
        constexpr const char* kFarClipPlane = "OrvixEngine.Camera::get_farClipPlane";
        constexpr const char* kScreenPointToRay = "OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay";
        constexpr const char* kRaycastTry = "OrvixEngine.Camera::INTERNAL_CALL_RaycastTry";
        constexpr const char* kRaycastTry2D = "OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D";
        constexpr const char* kSendMessage = "OrvixEngine.GameObject::SendMessage";

        typedef void (*MousePositionFunction)(Vector3& outPosition);
        typedef bool (*MouseButtonFunction)(int32_t button);
        typedef int32_t (*AllCamerasCountFunction)();
        typedef int32_t (*GetAllCamerasFunction)(Tarmic::Array<Object*>* cameras);
        typedef Object* (*TargetTextureFunction)(Object* camera);
        typedef void (*PixelRectFunction)(Object* camera, Rect* outRect);
        typedef int32_t (*CameraIntFunction)(Object* camera);
        typedef float (*CameraFloatFunction)(Object* camera);
        typedef Ray (*ScreenPointToRayFunction)(Object* camera, Vector3* position);
        typedef Object* (*RaycastTryFunction)(Object* camera, Ray* ray, float distance, int32_t layerMask, int32_t queryTriggers);
        typedef Object* (*RaycastTry2DFunction)(Object* camera, Ray* ray, float distance, int32_t layerMask);
        // The type of the GameObject.SendMessage row.
        typedef void (*SendMessageFunction)(GameObject* gameObject, TarmicString* methodName, TarmicObject* value, SendMessageOptions options);
    }

    struct SendMouseEvents : TarmicObject
    {
        TARMIC_CLASS(SendMouseEvents, TarmicObject, "OrvixEngine", "SendMouseEvents", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(bool, s_SkipHitTests, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<MouseHit>*, m_PreviousHits, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<MouseHit>*, m_PressedHits, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<MouseHit>*, m_CurrentHits, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<Object*>*, m_CameraBuffer, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(DoSendMouseEvents)
        TARMIC_METHOD(SetMouseMoved)

        // Hit kinds, the indexes of the three hit arrays.
        enum : int32_t
        {
            kHitGUILayer = 0,
            kHitPhysics = 1,
            kHitPhysics2D = 2,
            kHitKindCount = 3,
        };

        static constexpr const char* kPressMessage = "OnMouseDown";
        static constexpr const char* kDragMessage = "OnMouseDrag";
        static constexpr const char* kClickMessage = "OnMouseClick";
        static constexpr const char* kReleaseMessage = "OnMouseUp";
        static constexpr const char* kHoverMessage = "OnMouseOver";
        static constexpr const char* kEnterMessage = "OnMouseEnter";
        static constexpr const char* kExitMessage = "OnMouseExit";

        static void StaticConstruct();
        // One pass; skipTextureCameras non-zero leaves out cameras that render into a texture.
        static void DoSendMouseEvents(int32_t skipTextureCameras);
        // The next pass performs no hit tests.
        static void SetMouseMoved();

    private:
        static void SendHitMessages(int32_t kind, const MouseHit& hit);
    };
}
