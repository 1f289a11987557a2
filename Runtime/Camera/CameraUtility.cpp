// Plane extraction, point projection, pixel-space projections and the saved-matrices scopes.
#include "Runtime/Camera/CameraUtility.h"

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/RenderTargetBinding.h"

// Builds and reads the matrices that link world space, clip space and pixels, and passes
// projections, views and frustum planes to the graphics device. Matrices are column-major, so
// element 12 is row 0 of column 3, and a product applies its right-hand factor first. The
// projection and unprojection helpers work only on their arguments, while the ortho setup
// functions overwrite device state. The two saved-matrices scopes copy that state on construction
// and put it back on destruction, then recompute the world clip planes from it.
Matrix4x4f MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            out.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column)
                + a.Get(row, 3) * b.Get(3, column);
    return out;
}

// A clip-space point is inside when -w <= x <= w, and likewise for y and z. Since x is row 0 times
// the point and w is row 3 times it, w + x >= 0 is itself a plane equation, and normals point into
// the frustum. The results come in pairs for x, y and z, with the plus plane first.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[kPlaneFrustumCount])
{
    // Row r of the clip matrix as (a, b, c, d); each plane is row 3 plus or minus another row.
    const auto row = [&m](int r) { return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3)); };
    const Vector4f r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4f combined[kPlaneFrustumCount] = {
        Vector4f(r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w),
        Vector4f(r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w),
        Vector4f(r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w),
        Vector4f(r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w),
        Vector4f(r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w),
        Vector4f(r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w),
    };
    for (int i = 0; i < kPlaneFrustumCount; ++i)
    {
        const Vector4f& p = combined[i];
        // Scaling the distance by the same factor as the normal keeps the plane in place and makes
        // Dot(normal, point) + distance a true signed distance.
        const float inverseLength = 1.0f / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        planes[i].normal = Vector3f(p.x * inverseLength, p.y * inverseLength, p.z * inverseLength);
        planes[i].distance = p.w * inverseLength;
    }
}

void UpdateCameraWorldClipPlanes(GfxDevice& device)
{
    Matrix4x4f view, projection;
    for (int i = 0; i < 16; ++i)
    {
        view[i] = device.GetViewMatrix()[i];
        projection[i] = device.GetDeviceProjectionMatrix()[i];
    }
    Plane planes[kPlaneFrustumCount];
    // The view is applied before the projection, so the matrix takes world positions to clip space
    // and the extracted planes are in world space.
    ExtractProjectionPlanes(MultiplyMatrices4x4(projection, view), planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        values.SetVector(kBuiltinVecCameraWorldClipPlanes0 + i, Vector4f(planes[i].normal, planes[i].distance));
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& viewport, Vector3f& out)
{
    const float cx = worldToClip[0] * p.x + worldToClip[4] * p.y + worldToClip[8] * p.z + worldToClip[12];
    const float cy = worldToClip[1] * p.x + worldToClip[5] * p.y + worldToClip[9] * p.z + worldToClip[13];
    const float w = worldToClip[3] * p.x + worldToClip[7] * p.y + worldToClip[11] * p.z + worldToClip[15];
    // Avoids dividing by a w near zero. A negative w passes, so a true result does not mean that
    // the point is in view.
    if (std::fabs(w) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // Maps -1..1 to the viewport: with x = 0 and width = 200, cx / w = 0.5 gives 150.
    out.x = float(viewport.x) + (cx / w + 1.0f) * float(viewport.width) * 0.5f;
    out.y = float(viewport.y) + (cy / w + 1.0f) * float(viewport.height) * 0.5f;
    // The camera looks along its negative Z axis, so depth is positive in front of it.
    // CameraUnProject expects this same depth in p.z.
    out.z = -Dot(p - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return true;
}

bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport, Vector3f& out)
{
    // Every failure path returns this zero vector. Because p is read afterwards, p and out must be
    // different objects.
    out = Vector3f(0.0f, 0.0f, 0.0f);
    // An empty rectangle has no pixel-to-clip mapping.
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    const float nx = 2.0f * (p.x - float(viewport.x)) / float(viewport.width) - 1.0f;
    const float ny = 2.0f * (p.y - float(viewport.y)) / float(viewport.height) - 1.0f;
    // This depth only selects a point on the pixel's ray; p.z sets the final depth below.
    const float nz = 0.95f;
    const Matrix4x4f& m = clipToWorld;
    const float vx = m[0] * nx + m[4] * ny + m[8] * nz + m[12];
    const float vy = m[1] * nx + m[5] * ny + m[9] * nz + m[13];
    const float vz = m[2] * nx + m[6] * ny + m[10] * nz + m[14];
    const float vw = m[3] * nx + m[7] * ny + m[11] * nz + m[15];
    if (std::fabs(vw) <= 1e-7f)
        return false;
    const Vector3f q(vx / vw, vy / vw, vz / vw);
    const Vector3f forwardAxis = cameraToWorld.GetAxisZ();
    const Vector3f d = q - cameraToWorld.GetPosition();
    const float distance = -Dot(d, forwardAxis);
    if (std::fabs(distance) < 1e-6f)
        return false;
    // A bottom row of 0, 0, 0, 1 means no perspective divide, so rays are parallel and q slides
    // along the axis: from depth 20 to p.z = 5 it moves 15 towards the camera. Otherwise rays meet
    // at the camera position, and d is scaled by 5 / 20.
    if (m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f)
        out = q + forwardAxis * (distance - p.z);
    else
        out = cameraToWorld.GetPosition() + d * (p.z / distance);
    return true;
}

void ClipRectToRect(Rectf& rect, const Rectf& clip)
{
    const float x = std::fmax(rect.x, clip.x);
    const float y = std::fmax(rect.y, clip.y);
    const float right = std::fmin(rect.x + rect.width, clip.x + clip.width);
    const float top = std::fmin(rect.y + rect.height, clip.y + clip.height);
    // Rectangles that don't overlap give a negative extent, clamped here to zero: spans 0..10 and
    // 20..25 yield x = 20, width 0.
    rect = Rectf(x, y, std::fmax(0.0f, right - x), std::fmax(0.0f, top - y));
}

namespace
{
    bool IsRenderTextureActive(GfxDevice& device)
    {
        return device.GetActiveRenderTextures()[0] != nullptr;
    }
}

void GetHalfTexelOffset(GfxDevice& device, float& x, float& y)
{
    x = y = 0.0f;
    if (!GetGraphicsCaps().usesHalfTexelOffset)
        return;
    x = 0.5f;
    // The offset is in pixels, and its vertical sign depends on whether a render texture is bound
    // in slot 0.
    y = IsRenderTextureActive(device) ? 0.5f : -0.5f;
}

void ApplyHalfTexelOffset(GfxDevice& device, int32_t flipY, Matrix4x4f& m)
{
    float ox, oy;
    GetHalfTexelOffset(device, ox, oy);
    if (flipY == 1)
        oy = -oy;
    // Equals translating the input by (-ox, -oy) before projecting, provided m only scales and
    // translates in x and y. For a 200-pixel-wide ortho, m[0] is 0.01, so the shift is 0.005 in
    // clip space, half a pixel.
    m[12] -= ox * m[0];
    m[13] -= oy * m[5];
}

void OrthoFromPixelRect(const Rectf& rect, Matrix4x4f& out)
{
    out.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void SetupPixelOrthoProjection(const Rectf& rect, GfxDevice& device, int32_t setViewIdentity, int32_t flipY)
{
    Matrix4x4f m;
    OrthoFromPixelRect(rect, m);
    ApplyHalfTexelOffset(device, flipY, m);
    device.SetProjectionMatrix(m);
    // Only the exact value 1 resets the view; otherwise the device's current view still applies to
    // the pixel coordinates.
    if (setViewIdentity == 1)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity.GetPtr());
    }
}

void SetupOrthoProjection01(float zNear, float zFar, int32_t noHalfTexelOffset, GfxDevice& device)
{
    float dx = 0.0f, dy = 0.0f;
    if (GetGraphicsCaps().usesHalfTexelOffset && noHalfTexelOffset == 0)
    {
        const RectInt viewport = device.GetViewport();
        // Half a pixel as a fraction of the 0..1 range, such as 0.0025 for a width of 200. A
        // zero-sized viewport gets no offset instead of a division by zero.
        dx = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        dy = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (!IsRenderTextureActive(device))
            dy = -dy;
    }
    Matrix4x4f m;
    m.SetOrtho(dx, dx + 1.0f, dy, dy + 1.0f, zNear, zFar);
    device.SetProjectionMatrix(m);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity.GetPtr());
}

namespace
{
    void CopyMatrix(const float* from, Matrix4x4f& to)
    {
        for (int i = 0; i < 16; ++i)
            to[i] = from[i];
    }
}

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device)
{
    CopyMatrix(device.GetWorldMatrix(), m_World);
    CopyMatrix(device.GetViewMatrix(), m_View);
    // This getter pairs with SetProjectionMatrix in the destructor; the device projection used for
    // the clip planes is a separate query.
    CopyMatrix(device.GetProjectionMatrix(), m_Projection);
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View.GetPtr());
    m_Device.SetWorldMatrix(m_World.GetPtr());
    // Must come last, since it reads the view and projection back from the device.
    UpdateCameraWorldClipPlanes(m_Device);
}

// Leaves the world matrix alone, so changes made to it inside the scope persist afterwards.
SavedViewProjectionMatrices::SavedViewProjectionMatrices(GfxDevice& device)
    : m_Device(device)
{
    CopyMatrix(device.GetViewMatrix(), m_View);
    CopyMatrix(device.GetProjectionMatrix(), m_Projection);
}

SavedViewProjectionMatrices::~SavedViewProjectionMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View.GetPtr());
    UpdateCameraWorldClipPlanes(m_Device);
}
