// Camera-facing vectors of tree billboards.
#include "Runtime/Meshes/TreeBillboards.h"

#include <cmath>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    // Interned in place: a name interned before the registry starts is filled in later through its
    // address.
    struct CameraFacingNames
    {
        FastPropertyName tangent;
        FastPropertyName normal;
        FastPropertyName xzAngle;

        CameraFacingNames()
        {
            tangent.Init("_BillboardTangent");
            normal.Init("_BillboardNormal");
            xzAngle.Init("_CameraXZAngle");
        }
    };

    // Being static, it keeps the three names at fixed addresses for the life of the program.
    CameraFacingNames s_Names;
}

BillboardCameraFacing ComputeBillboardCameraFacing(const Matrix4x4f& cameraToWorld)
{
    const float* m = cameraToWorld.m_Data;
    const Vector3f forward(m[8], m[9], m[10]);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    // With up = (0, 1, 0) the product is (-forward.z, 0, forward.x), so the tangent is horizontal
    // whatever the pitch. Its squared length falls to 1e-6 when a unit forward is about 0.001
    // radians from vertical; normalising anything shorter would mostly magnify rounding.
    const Vector3f across = Cross(forward, up);
    BillboardCameraFacing facing;
    facing.tangent = SqrMagnitude(across) > 1e-6f ? Normalize(across) : Vector3f(m[0], m[1], m[2]);
    facing.normal = Normalize(Cross(up, facing.tangent));
    // A camera looking along +z has the tangent (-1, 0, 0), and atan2(1, 0) gives pi / 2. One
    // looking along -z has (1, 0, 0) and gets -pi / 2, which the branch below lifts to 3 pi / 2.
    float angle = std::atan2(-facing.tangent.x, facing.tangent.z);
    if (angle < 0.0f)
        angle += 2.0f * kPI;
    facing.xzAngle = angle;
    return facing;
}

void SetBillboardCameraFacingProperties(const Matrix4x4f& cameraToWorld, ShaderPropertyBlock& properties)
{
    const BillboardCameraFacing facing = ComputeBillboardCameraFacing(cameraToWorld);
    const float tangent[4] = { facing.tangent.x, facing.tangent.y, facing.tangent.z, 0.0f };
    const float normal[4] = { facing.normal.x, facing.normal.y, facing.normal.z, 0.0f };
    properties.SetVector(s_Names.tangent, tangent);
    properties.SetVector(s_Names.normal, normal);
    properties.SetFloat(s_Names.xzAngle, facing.xzAngle);
}
