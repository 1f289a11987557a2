// The engine side of the script Camera class's internal calls.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Camera.h"

namespace CameraBindings
{
    void SetFieldOfView(OrvixEngine::Camera* self, float value);
    float GetNearClipPlane(OrvixEngine::Camera* self);
    float GetFarClipPlane(OrvixEngine::Camera* self);
    float GetOrthographicSize(OrvixEngine::Camera* self);
    float GetDepth(OrvixEngine::Camera* self);
    int32_t GetCullingMask(OrvixEngine::Camera* self);
    int32_t GetEventMask(OrvixEngine::Camera* self);
    // Unrounded, on the camera's target.
    void GetPixelRect(OrvixEngine::Camera* self, OrvixEngine::Rect& rect);
    OrvixEngine::RenderTexture* GetTargetTexture(OrvixEngine::Camera* self);
    int32_t GetPixelWidth(OrvixEngine::Camera* self);
    int32_t GetPixelHeight(OrvixEngine::Camera* self);
    int32_t GetClearFlags(OrvixEngine::Camera* self);
    OrvixEngine::Vector3 WorldToScreenPoint(OrvixEngine::Camera* self, OrvixEngine::Vector3& position);
    OrvixEngine::Vector3 WorldToViewportPoint(OrvixEngine::Camera* self, OrvixEngine::Vector3& position);
    OrvixEngine::Vector3 ScreenToViewportPoint(OrvixEngine::Camera* self, OrvixEngine::Vector3& position);
    // Only x and y of the point are used.
    OrvixEngine::Ray ScreenPointToRay(OrvixEngine::Camera* self, OrvixEngine::Vector3& position);
    OrvixEngine::Camera* GetMain();
    int32_t GetAllCamerasCount();
    // NullReferenceException "(null)" for no array, ArgumentException for one too short; nothing
    // is written then.
    int32_t GetAllCameras(Tarmic::Array<OrvixEngine::Camera*>* cameras);
    // Null, before the camera is looked at, for a distance below the float epsilon, without a
    // raycast module and for a direction of length 1e-5 or less. Layer 2 is never hit.
    OrvixEngine::GameObject* RaycastTry(OrvixEngine::Camera* self, OrvixEngine::Ray& ray, float distance, int32_t layerMask,
        OrvixEngine::QueryTriggerInteraction queryTriggerInteraction);
    OrvixEngine::GameObject* RaycastTry2D(OrvixEngine::Camera* self, OrvixEngine::Ray& ray, float distance, int32_t layerMask);
}
