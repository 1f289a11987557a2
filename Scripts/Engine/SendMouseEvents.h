// The script side of mouse messages: once per frame it finds the scene objects under the pointer,
// one per hit kind, and sends them press, drag, click, release, enter, hover and exit messages.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/InternalCallTables.h"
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

    // The engine's side is reached through these internal calls, each looked up by name with the
    // function type of its table row, and again whenever a registration changes the table. One that
    // is not registered reads as: pointer at the origin, button up, no cameras, no hit, no message.
    namespace MouseEventCalls
    {
        constexpr const char* kMousePosition = InternalCalls::Input_get_mousePosition::kName;
        constexpr const char* kGetMouseButton = InternalCalls::Input_GetMouseButton::kName;
        constexpr const char* kGetMouseButtonDown = InternalCalls::Input_GetMouseButtonDown::kName;
        constexpr const char* kAllCamerasCount = InternalCalls::Camera_get_allCamerasCount::kName;
        constexpr const char* kGetAllCameras = InternalCalls::Camera_GetAllCameras::kName;
        constexpr const char* kTargetTexture = InternalCalls::Camera_get_targetTexture::kName;
        constexpr const char* kPixelRect = InternalCalls::Camera_get_pixelRect::kName;
        constexpr const char* kEventMask = InternalCalls::Camera_get_eventMask::kName;
        constexpr const char* kCullingMask = InternalCalls::Camera_get_cullingMask::kName;
        constexpr const char* kClearFlags = InternalCalls::Camera_get_clearFlags::kName;
        constexpr const char* kNearClipPlane = InternalCalls::Camera_get_nearClipPlane::kName;
        constexpr const char* kFarClipPlane = InternalCalls::Camera_get_farClipPlane::kName;
        constexpr const char* kScreenPointToRay = InternalCalls::Camera_ScreenPointToRay::kName;
        constexpr const char* kRaycastTry = InternalCalls::Camera_RaycastTry::kName;
        constexpr const char* kRaycastTry2D = InternalCalls::Camera_RaycastTry2D::kName;
        constexpr const char* kSendMessage = InternalCalls::GameObject_SendMessage::kName;
        // The camera's GUI layer and the element under the pointer.
        constexpr const char* kGetComponentFastPath = InternalCalls::Component_GetComponentFastPath::kName;
        constexpr const char* kGUILayerHitTest = InternalCalls::GUILayer_INTERNAL_CALL_HitTest::kName;

        using MousePositionFunction = InternalCalls::Input_get_mousePosition::Function;
        using MouseButtonFunction = InternalCalls::Input_GetMouseButton::Function;
        using AllCamerasCountFunction = InternalCalls::Camera_get_allCamerasCount::Function;
        using GetAllCamerasFunction = InternalCalls::Camera_GetAllCameras::Function;
        using TargetTextureFunction = InternalCalls::Camera_get_targetTexture::Function;
        using PixelRectFunction = InternalCalls::Camera_get_pixelRect::Function;
        using CameraIntFunction = InternalCalls::Camera_get_eventMask::Function;
        using CameraFloatFunction = InternalCalls::Camera_get_nearClipPlane::Function;
        using ScreenPointToRayFunction = InternalCalls::Camera_ScreenPointToRay::Function;
        using RaycastTryFunction = InternalCalls::Camera_RaycastTry::Function;
        using RaycastTry2DFunction = InternalCalls::Camera_RaycastTry2D::Function;
        using SendMessageFunction = InternalCalls::GameObject_SendMessage::Function;
    }

    struct SendMouseEvents : TarmicObject
    {
        TARMIC_CLASS(SendMouseEvents, TarmicObject, "OrvixEngine", "SendMouseEvents", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(bool, s_SkipHitTests, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<MouseHit>*, m_PreviousHits, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<MouseHit>*, m_PressedHits, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<MouseHit>*, m_CurrentHits, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<Camera*>*, m_CameraBuffer, Tarmic::kFieldPrivate)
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

TARMIC_EXTERN_TABLE(OrvixEngine::MouseHit)
TARMIC_EXTERN_TABLE(OrvixEngine::SendMouseEvents)
