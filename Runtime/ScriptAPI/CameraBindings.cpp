// Camera internal calls: the camera's fields and conversions, the render manager's camera lists and
// the two pointer raycasts of the mouse events. The Display class's calls are the shell's.
#include "Runtime/ScriptAPI/CameraBindings.h"

#include <bit>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObject/ComponentSearch.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/ScriptAPI/ScriptValueLayouts.h"
#include "Runtime/Textures/RenderTexture.h"

// Answers script Camera calls by resolving the native camera and carrying values across, either
// through ToEngine and ToScript or whole by bit_cast, which leans on the layout checks here. The
// camera list calls read the render manager's two lists, on-screen first, and count zero without a
// manager. The two raycasts share PrepareRaycast and PointerMask, and differ in the physics module
// they ask and in how they read its answer.
static_assert(sizeof(OrvixEngine::Ray) == sizeof(::Ray) && offsetof(OrvixEngine::Ray, m_Direction) == offsetof(::Ray, direction));
// bit_cast insists on equal sizes but not on equal field order, so the offset of one field is
// compared as well.
static_assert(sizeof(OrvixEngine::Rect) == sizeof(Rectf) && offsetof(OrvixEngine::Rect, m_Height) == offsetof(Rectf, height));

namespace
{
    // About 1.19e-7, so a distance of 0 or -1 is refused while 0.001 goes through.
    constexpr float kDistanceEpsilon = std::numeric_limits<float>::epsilon();
    constexpr float kDirectionEpsilon = 1e-5f;
    // Layer 2 ("Ignore Raycast") never receives pointer hits.
    constexpr uint32_t kIgnoreRaycastBit = 1u << 2;

    ::Camera& NativeCamera(OrvixEngine::Camera* self)
    {
        return *ScriptingObjectToNative<::Camera>(self);
    }

    // The render manager's on-screen and off-screen camera lists; empty without a render manager.
    const RenderManager::CameraArray* CameraList(bool offscreen)
    {
        RenderManager* manager = GetRenderManagerPtr();
        if (manager == nullptr)
            return nullptr;
        // Points at the manager's own list, not a copy, so later changes to the cameras show
        // through it.
        return offscreen ? &manager->GetOffscreenCameras() : &manager->GetOnscreenCameras();
    }

    int32_t CameraCount(bool offscreen)
    {
        const RenderManager::CameraArray* list = CameraList(offscreen);
        // A missing manager counts as zero cameras, which lets callers add the two counts without
        // a test of their own.
        return list != nullptr ? static_cast<int32_t>(list->size()) : 0;
    }

    // False, with nothing done, for a distance, module or direction the ray cannot use; otherwise
    // the direction normalised and the mask the camera lets through.
    bool PrepareRaycast(OrvixEngine::Ray& ray, float distance, bool moduleInstalled, Vector3f& direction)
    {
        // Tested before the ray is read. On false the direction may be unset or not normalised, so
        // both callers return at once.
        if (distance < kDistanceEpsilon || !moduleInstalled)
            return false;
        direction = ToEngine(ray.m_Direction);
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // Written as a negated comparison so that a NaN length fails too. A direction of (0, 0,
        // 0.000001) is refused; (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
        if (!(length > kDirectionEpsilon))
            return false;
        direction = direction / length;
        return true;
    }

    uint32_t PointerMask(::Camera& camera)
    {
        // A layer must be both drawn by the camera and open to its events. With a culling mask of
        // binary 1111 and an event mask of 0110, the two share 0110, and clearing bit 2 leaves
        // 0010: layer 1 alone.
        return camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastBit;
    }
}

namespace CameraBindings
{
    void SetFieldOfView(OrvixEngine::Camera* self, float value) { NativeCamera(self).SetFieldOfView(value); }
    float GetNearClipPlane(OrvixEngine::Camera* self) { return NativeCamera(self).GetNear(); }
    float GetFarClipPlane(OrvixEngine::Camera* self) { return NativeCamera(self).GetFar(); }
    float GetOrthographicSize(OrvixEngine::Camera* self) { return NativeCamera(self).GetOrthographicSize(); }
    float GetDepth(OrvixEngine::Camera* self) { return NativeCamera(self).GetDepth(); }
    // The mask's bits pass unchanged into a signed number, so a mask with all 32 bits set reads as
    // -1 in script.
    int32_t GetCullingMask(OrvixEngine::Camera* self) { return static_cast<int32_t>(NativeCamera(self).GetCullingMask()); }
    int32_t GetEventMask(OrvixEngine::Camera* self) { return static_cast<int32_t>(NativeCamera(self).GetEventMask()); }

    void GetPixelRect(OrvixEngine::Camera* self, OrvixEngine::Rect& rect)
    {
        rect = std::bit_cast<OrvixEngine::Rect>(NativeCamera(self).GetScreenViewportRect());
    }

    OrvixEngine::RenderTexture* GetTargetTexture(OrvixEngine::Camera* self)
    {
        return NativeToScriptingObject<OrvixEngine::RenderTexture>(NativeCamera(self).GetTargetTexture());
    }

    // Width and height come from the integer rectangle, so they can differ from the fractional one
    // that GetPixelRect returns.
    int32_t GetPixelWidth(OrvixEngine::Camera* self) { return NativeCamera(self).GetScreenViewportRectInt().width; }
    int32_t GetPixelHeight(OrvixEngine::Camera* self) { return NativeCamera(self).GetScreenViewportRectInt().height; }
    int32_t GetClearFlags(OrvixEngine::Camera* self) { return static_cast<int32_t>(NativeCamera(self).GetClearFlags()); }

    OrvixEngine::Vector3 WorldToScreenPoint(OrvixEngine::Camera* self, OrvixEngine::Vector3& position)
    {
        return ToScript(NativeCamera(self).WorldToScreenPoint(ToEngine(position)));
    }

    OrvixEngine::Vector3 WorldToViewportPoint(OrvixEngine::Camera* self, OrvixEngine::Vector3& position)
    {
        return ToScript(NativeCamera(self).WorldToViewportPoint(ToEngine(position)));
    }

    OrvixEngine::Vector3 ScreenToViewportPoint(OrvixEngine::Camera* self, OrvixEngine::Vector3& position)
    {
        return ToScript(NativeCamera(self).ScreenToViewportPoint(ToEngine(position)));
    }

    OrvixEngine::Ray ScreenPointToRay(OrvixEngine::Camera* self, OrvixEngine::Vector3& position)
    {
        const ::Ray ray = NativeCamera(self).ScreenPointToRay(Vector3f(position.x, position.y, 0.0f));
        return std::bit_cast<OrvixEngine::Ray>(ray);
    }

    OrvixEngine::Camera* GetMain()
    {
        return NativeToScriptingObject<OrvixEngine::Camera>(FindMainCamera());
    }

    int32_t GetAllCamerasCount()
    {
        // Script sizes the array for GetAllCameras by this sum, so both calls have to count the
        // same two lists.
        return CameraCount(false) + CameraCount(true);
    }

    int32_t GetAllCameras(Tarmic::Array<OrvixEngine::Camera*>* cameras)
    {
        ScriptingCheckNotNull(cameras);
        const int32_t onscreen = CameraCount(false);
        const int32_t offscreen = CameraCount(true);
        // Compared in 64 bits so that the sum of the counts cannot overflow. With 2 on-screen and
        // 1 off-screen camera, a length of 2 is refused and 3 is accepted.
        if (static_cast<int64_t>(cameras->m_Length) < static_cast<int64_t>(onscreen) + offscreen)
            RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
        // The native cameras are collected before any script object is made: making one may run
        // script code that changes the lists.
        std::vector<int32_t> instanceIDs;
        // On-screen cameras come first, then off-screen ones, and the array keeps that order.
        for (bool offscreenList : { false, true })
            if (const RenderManager::CameraArray* list = CameraList(offscreenList))
                for (RenderCamera* camera : *list)
                    instanceIDs.push_back(static_cast<::Camera*>(camera)->GetInstanceID());
        // Runs over the whole array, not just the cameras found: with 3 cameras and 5 slots,
        // native is null for slots 3 and 4. Each ID is resolved only when its slot is filled, so
        // no camera pointer is held while script code may run.
        for (uint32_t i = 0; i < cameras->m_Length; ++i)
        {
            ::Object* native = i < instanceIDs.size() ? Object::IDToPointer(instanceIDs[i]) : nullptr;
            Tarmic::ArraySetReference(cameras, i, NativeToScriptingObject<OrvixEngine::Camera>(native));
        }
        // These are the counts taken on entry, even if filling the array changed the lists.
        return onscreen + offscreen;
    }

    // Casts one ray through the raycast module and returns the object it hits, or null on a miss.
    // The layers come from the camera through PointerMask, not from the call's own mask.
    OrvixEngine::GameObject* RaycastTry(OrvixEngine::Camera* self, OrvixEngine::Ray& ray, float distance, int32_t,
        OrvixEngine::QueryTriggerInteraction queryTriggerInteraction)
    {
        IRaycast* module = GetRaycastModule();
        Vector3f direction;
        // A missing module is refused in here too, so module is known to be non-null from this
        // point on.
        if (!PrepareRaycast(ray, distance, module != nullptr, direction))
            return nullptr;
        ::Camera& camera = NativeCamera(self);
        ::RaycastHit hit{};
        if (!module->Raycast(ToEngine(ray.m_Origin), direction, distance, PointerMask(camera), static_cast<int32_t>(queryTriggerInteraction), hit))
            return nullptr;
        return NativeToScriptingObject<OrvixEngine::GameObject>(module->GetHitGameObject(hit));
    }

    OrvixEngine::GameObject* RaycastTry2D(OrvixEngine::Camera* self, OrvixEngine::Ray& ray, float distance, int32_t)
    {
        Physics2DManager* module = GetPhysics2DManager();
        Vector3f direction;
        if (!PrepareRaycast(ray, distance, module != nullptr, direction))
            return nullptr;
        ::Camera& camera = NativeCamera(self);
        ::RaycastHit2D hit{};
        // The 2D module answers with a number where the other raycast gives a bool; exactly 1 is
        // taken as a hit, and the hit record is read in that case alone.
        if (module->Raycast(ToEngine(ray.m_Origin), direction, distance, PointerMask(camera), hit) != 1)
            return nullptr;
        return NativeToScriptingObject<OrvixEngine::GameObject>(module->GetRayHitGameObject(hit));
    }
}
