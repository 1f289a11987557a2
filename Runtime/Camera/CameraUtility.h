// Frustum planes of a clip matrix, projection of points between world space and pixels, pixel
// rounding of rectangles, the orthographic projections of full-target and pixel-space passes with
// their half-texel shift, and scopes that restore the device's matrices when a pass ends.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/BoundsGeometry.h"

class GfxDevice;

enum FrustumPlane : int32_t
{
    kPlaneLeft = 0,
    kPlaneRight,
    kPlaneBottom,
    kPlaneTop,
    kPlaneNear,
    kPlaneFar,
    kPlaneFrustumCount,
};

enum : int32_t
{
    // Built-in vector slots of the six world clip planes, left first.
    kBuiltinVecCameraWorldClipPlanes0 = 89,
};

// The six inward planes of the clip matrix, normalized: left, right, bottom, top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& clip, Plane planes[kPlaneFrustumCount]);
// The planes of (device projection x view) into the device's six built-in clip-plane vectors.
void UpdateCameraWorldClipPlanes(GfxDevice& device);

// World point to pixel x, y and view distance z; false (and (0, 0, 0)) when the point lies in the
// camera's plane.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& viewport, Vector3f& out);
// Pixel x, y and view distance z to a world point; false (and (0, 0, 0)) when the rectangle is
// empty or the point cannot be unprojected.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport, Vector3f& out);

// The intersection; rectangles that do not overlap give a zero width or height.
void ClipRectToRect(Rectf& rect, const Rectf& clip);
// Viewport and scissor rectangles go to the device as they are: this leaves them unchanged.
inline void AdjustDeviceRect(GfxDevice&, RectInt&) {}

// The half-texel shift of devices that need one, by the device's current target (a render texture
// or the back buffer).
void GetHalfTexelOffset(GfxDevice& device, float& x, float& y);
void ApplyHalfTexelOffset(GfxDevice& device, int32_t flipY, Matrix4x4f& m);
// Orthographic projection of the rectangle, near -1, far 100.
void OrthoFromPixelRect(const Rectf& rect, Matrix4x4f& out);
void SetupPixelOrthoProjection(const Rectf& rect, GfxDevice& device, int32_t setViewIdentity, int32_t flipY);
void SetupOrthoProjection01(float zNear, float zFar, int32_t noHalfTexelOffset, GfxDevice& device);

// Saves world, view and projection; restores projection, view, world, then the world clip planes.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Saves view and projection; restores projection, view, then the world clip planes.
class SavedViewProjectionMatrices
{
public:
    explicit SavedViewProjectionMatrices(GfxDevice& device);
    ~SavedViewProjectionMatrices();
    SavedViewProjectionMatrices(const SavedViewProjectionMatrices&) = delete;
    SavedViewProjectionMatrices& operator=(const SavedViewProjectionMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Full 4x4 product a x b (column-major).
Matrix4x4f MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b);
