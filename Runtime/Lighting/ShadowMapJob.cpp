// The shadow map job: a light's casters flattened into passes, then its matrices: one fitted,
// texel-snapped orthographic projection per directional cascade, six cube-face views for a point
// light or one frustum for a spot light. It writes only its header.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Turns the culled casters and light values held in one header into draw passes, cascade masks
    // and shadow matrices. Passes are collected first, because that step also grows the caster box
    // that directional cascades are fitted to; if no caster yields a pass, the job stops before
    // writing a matrix. Each cascade fit needs the atlas cell size set beforehand, and its result
    // is then moved into its cell. The masks come last, since they read the fitted distances and
    // spheres. Point and spot lights skip the fitting and build their matrices from the light's
    // range and placement.
    const float kFloatInfinity = std::numeric_limits<float>::infinity();

    // Face axes of the cube map: rows of each face's view.
    const Vector3f kCubeFaceAxes[6][3] = {
        { Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0) },
        { Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0) },
        { Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0) },
        { Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0) },
        { Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1) },
        { Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1) },
    };

    // Products read right to left: b acts on a point before a does. That is why a view stands to
    // the right of its projection, and the texture bias or atlas cell to the left.
    Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        MultiplyMatrices4x4(&a, &b, &out);
        return out;
    }

    // Clip space to texture space: x, y, z scaled by 0.5 and moved by 0.5.
    Matrix4x4f TextureBias()
    {
        Matrix4x4f bias;
        bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
        bias.SetPosition(Vector3f(0.5f, 0.5f, 0.5f));
        return bias;
    }

    bool IsEmpty(const MinMaxAABB& box)
    {
        // The comparisons are negated as a whole so that a box with a NaN bound also counts as
        // empty. A flat box, with min equal to max on an axis, does not.
        return !(box.m_Min.x <= box.m_Max.x && box.m_Min.y <= box.m_Max.y && box.m_Min.z <= box.m_Max.z);
    }

    // Can only widen the box, so the box has to start inverted, with min above max, for the first
    // bounds to define it alone.
    void Grow(MinMaxAABB& box, const AABB& bounds)
    {
        box.m_Min = Min(box.m_Min, bounds.GetMin());
        box.m_Max = Max(box.m_Max, bounds.GetMax());
    }

    void MakeCameraProjection(const Camera& camera, float nearClip, float farClip, Matrix4x4f& out)
    {
        if (camera.GetOrthographic())
        {
            // The size is half the view height: size 5 with aspect 2 spans -10 to 10 across and -5
            // to 5 vertically.
            const float size = camera.GetOrthographicSize();
            out.SetOrtho(-size * camera.GetAspect(), size * camera.GetAspect(), -size, size, nearClip, farClip);
        }
        else
        {
            out.SetPerspective(camera.GetFieldOfView(), camera.GetAspect(), nearClip, farClip);
        }
    }

    Vector3f UnprojectCorner(const Matrix4x4f& inverse, const Vector3f& p)
    {
        const float* m = inverse.GetPtr();
        // w is the matrix's bottom row, stored column by column, applied to p. A w this close to
        // zero has no usable quotient, so the origin is returned instead of infinities.
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (std::fabs(w) <= 1e-7f)
            return Vector3f(0.0f, 0.0f, 0.0f);
        return inverse.MultiplyPoint3(p) / w;
    }

    // FitCascade calls this before its first early return, so a cascade it gives up on keeps valid
    // at 0 and an all-zero worldToShadow. The projection is just a well-formed placeholder.
    void SetInvalid(ShadowCascadeInfo& cascade)
    {
        cascade.lightToWorld.SetIdentity();
        cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
        cascade.worldToShadow.SetZero();
        cascade.valid = 0;
    }

    // A kept caster owns one contiguous run of casterPasses, from firstPass up to but excluding
    // endPass. With 7 passes already stored and three slots, the second without a material and the
    // others usable, the run is 7 to 9. Casters without a usable pass get no casterData entry, so
    // casterIndex, not the position in casterData, leads back to header.casters.
    void CollectCasterPasses(ShadowMapJobHeader& header)
    {
        const ShadowCullData& cull = header.cullData;
        Shader* replacement = static_cast<Shader*>(const_cast<void*>(cull.replacementShader));
        const CullParams& params = header.cullOutput->params;
        header.casterData.reserve(header.casters.size());
        header.casterPasses.reserve(header.casterMaterials.size());
        // The sub-shader and caster pass depend on the material and its shader alone, and a scene
        // has far fewer materials than casters: the answers for recent ones are kept.
        enum { kRecentMaterials = 16 };
        struct RecentPass
        {
            const Orvix::Material* material = nullptr;
            const Shader* shader = nullptr;
            int32_t subShader = -1;
        };
        RecentPass recent[kRecentMaterials];
        for (size_t c = 0; c < header.casters.size(); ++c)
        {
            const ShadowCaster& caster = header.casters[c];
            const int32_t firstPass = int32_t(header.casterPasses.size());
            for (int32_t m = 0; m < caster.materialCount; ++m)
            {
                const ShadowCasterMaterial& slot = header.casterMaterials[size_t(caster.materialOffset + m)];
                if (slot.material == nullptr)
                    continue;
                // The replacement wins over the slot's own shader, so a slot without a shader can
                // still cast when a replacement is set.
                Shader* shader = replacement != nullptr ? replacement : slot.shader;
                if (shader == nullptr)
                    continue;
                // Each material address maps to one entry, and two materials sharing an entry
                // simply overwrite each other, which costs a repeated lookup but not a wrong
                // answer. The replacement need not be part of the key because it stays the same
                // for the whole call. Fresh entries hold a null material, which cannot match here
                // since null slots were skipped above.
                RecentPass& known = recent[(reinterpret_cast<uintptr_t>(slot.material) / alignof(Orvix::Material)) % kRecentMaterials];
                if (known.material != slot.material || known.shader != slot.shader)
                {
                    known.material = slot.material;
                    known.shader = slot.shader;
                    // The camera's replacement chooses the casters' sub-shaders as it chooses its
                    // nodes': by the material's value of the tag, else its shader's.
                    const int32_t tagValue = replacement != nullptr && cull.replacementTag >= 0 ? slot.material->FindTag(cull.replacementTag) : -1;
                    known.subShader = GetReplacementSubShaderIndex(slot.shader, replacement, cull.replacementTag, tagValue);
                    int32_t passIndex = 0;
                    // A sub-shader without a shadow caster pass is stored as -1, so the failed
                    // lookup is remembered as well and later slots with this material are dropped
                    // cheaply.
                    if (known.subShader >= 0 && shader->GetShadowCasterPass(known.subShader, passIndex) == nullptr)
                        known.subShader = -1;
                }
                if (known.subShader < 0)
                    continue;
                ShadowCasterPass pass;
                pass.subsetIndex = slot.subsetIndex;
                pass.subShaderIndex = known.subShader;
                pass.shader = shader;
                pass.material = slot.material;
                header.casterPasses.push_back(pass);
            }
            const int32_t endPass = int32_t(header.casterPasses.size());
            if (endPass == firstPass)
                continue;
            ShadowCasterData data;
            // This points into the cull output's node lists rather than copying, so those lists
            // must stay in place for as long as casterData is used.
            data.bounds = &params.nodeLists[caster.nodeList].bounds[caster.nodeIndex];
            // The fade the camera's LOD data gives the node, as for its visible renderer.
            const SceneNode& node = params.nodeLists[caster.nodeList].nodes[caster.nodeIndex];
            data.lodFade = GetNodeLODFade(node.lodGroupSet, node.lodGroup, node.lodMask, params.lodData, header.cullOutput->lodData.size());
            data.casterIndex = int32_t(c);
            data.visibleMask = 1;
            data.firstPass = firstPass;
            data.endPass = endPass;
            header.casterData.push_back(data);
            // A caster outside the shadow range keeps its passes but does not stretch the box,
            // which would otherwise cost the cascades depth precision. If no caster is in range
            // the box is never grown here.
            if (header.lightType == kLightDirectional && AABBIntersectsPlanes(*data.bounds, cull.shadowRangePlanes, 6))
                Grow(header.casterBounds, *data.bounds);
        }
    }

    // Works in three stages: cut the cascade's slice out of the camera frustum, measure it along
    // the light's axes, then place an orthographic box around it. The axes must be unit length and
    // perpendicular, because dot products with them serve as coordinates.
    void FitCascade(ShadowMapJobHeader& header, int32_t i, const Vector3f axes[3])
    {
        ShadowCascadeInfo& cascade = header.cascades[i];
        cascade = ShadowCascadeInfo();
        cascade.sphereCentre = Vector3f(0.0f, 0.0f, 0.0f);
        cascade.sphereRadius = -1e9f;
        SetInvalid(cascade);
        const ShadowCullData& cull = header.cullData;
        Camera* camera = cull.camera;
        if (IsEmpty(header.casterBounds) || camera == nullptr)
            return;
        const Vector3f& right = axes[0];
        const Vector3f& up = axes[1];
        const Vector3f& forward = axes[2];
        const float nearClip = cull.projectionNear;
        const float farClip = cull.projectionFar;
        const float distance = cull.shadowDistance;
        const bool stable = header.shadowProjection == 1;

        Matrix4x4f cameraProjection, inverseProjection;
        MakeCameraProjection(*camera, nearClip, farClip, cameraProjection);
        if (!InvertMatrix4x4Full(cameraProjection, inverseProjection))
            inverseProjection.SetIdentity();
        float f = 1.0f;
        if (stable)
        {
            const float length = Magnitude(UnprojectCorner(inverseProjection, Vector3f(1.0f, 1.0f, 1.0f)));
            const float e = (length / farClip) * (length / farClip);
            const float k = GetShadowCenterFactor(*camera);
            // For a perspective camera this finds how deep the frustum may reach before its
            // corners leave a sphere centred at depth k * distance with radius (1 - k) * distance.
            // f is the positive root of e*f*f - 2*k*f + k*k = (1 - k)*(1 - k). With k = 0, a far
            // plane at 100 and a corner length of 125, e is 1.5625 and f is 0.8: a distance of 50
            // gives a depth of 40, where the corners are exactly 50 away.
            f = (k + std::sqrt(k * k + e * (1.0f - 2.0f * k))) / e;
        }
        // The shadowed depth as a share of the near-to-far range: near 1, far 101, distance 51 and
        // f 1 give 0.5. Split fractions 0 and 0.2 then make a cascade from 1 to 11. The negated
        // test below also rejects NaN.
        const float fraction = (distance * f - nearClip) / (farClip - nearClip);
        if (!(fraction > 1e-5f))
            return;
        cascade.nearDistance = nearClip + (farClip - nearClip) * fraction * header.splitFractions[i];
        cascade.farDistance = nearClip + (farClip - nearClip) * fraction * header.splitFractions[i + 1];
        const float t0 = fraction * header.splitFractions[i];
        const float t1 = fraction * header.splitFractions[i + 1];
        Vector3f corners[8], slice[8];
        // The stable corners are in view space, so the sphere fitted to them later does not change
        // size when the camera turns. The other corners are already in world space, which is why
        // worldSlice transforms just the stable ones.
        if (stable)
            GetFrustumCornersFromMatrix(inverseProjection, corners);
        else
            GetFrustumCornersFromMatrix(cull.shadowClipToWorld, corners);
        LerpFrustumCorners(corners, t0, t1, slice);
        const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
        Vector3f worldSlice[8];
        for (int32_t k = 0; k < 8; ++k)
            worldSlice[k] = stable ? cameraToWorld.MultiplyPoint3(slice[k]) : slice[k];

        std::vector<Vector3f> clipped;
        if (header.shadowProjection == 0)
        {
            // Without receiver bounds the casters' box stands in for them. If no hull points
            // remain, the cascade stays invalid.
            const MinMaxAABB receivers = header.receiverBounds != nullptr ? *header.receiverBounds : header.casterBounds;
            if (!CalculateLightHullPoints(worldSlice, forward, receivers, clipped) || clipped.empty())
                return;
        }

        // Placement: behind the casters along the light, depth range over casters and receivers.
        const Vector3f casterCentre = (header.casterBounds.m_Min + header.casterBounds.m_Max) * 0.5f;
        const float diagonal = Magnitude(header.casterBounds.m_Max - header.casterBounds.m_Min);
        // Merely a reference point for measuring: it is added back when the centre is built, so
        // the final placement does not depend on how far back it lies.
        const Vector3f origin = casterCentre - forward * (diagonal * 0.5f * 1.2f);
        MinMaxAABB all = header.casterBounds;
        if (header.receiverBounds != nullptr && !IsEmpty(*header.receiverBounds))
        {
            all.m_Min = Min(all.m_Min, header.receiverBounds->m_Min);
            all.m_Max = Max(all.m_Max, header.receiverBounds->m_Max);
        }
        // Projecting all eight corners is needed because the light can point in any direction, so
        // which corners are nearest and farthest is not known in advance.
        Vector3f boxCorners[8];
        all.GetCorners(boxCorners);
        float dMin = kFloatInfinity, dMax = -kFloatInfinity;
        for (const Vector3f& p : boxCorners)
        {
            const float d = Dot(p - origin, forward);
            dMin = std::min(dMin, d);
            dMax = std::max(dMax, d);
        }
        const float halfDepth = (dMax - dMin) * 0.5f;
        const float midDepth = (dMax + dMin) * 0.5f;

        float xMin = kFloatInfinity, xMax = -kFloatInfinity, yMin = kFloatInfinity, yMax = -kFloatInfinity;
        auto extend = [&](const Vector3f& p, float radius) {
            const float x = Dot(p - origin, right);
            const float y = Dot(p - origin, up);
            xMin = std::min(xMin, x - radius);
            xMax = std::max(xMax, x + radius);
            yMin = std::min(yMin, y - radius);
            yMax = std::max(yMax, y + radius);
        };
        if (header.shadowProjection == 0)
        {
            for (const Vector3f& p : clipped)
                extend(p, 0.0f);
        }
        else if (stable)
        {
            Vector3f centre;
            float radius = 0.0f;
            BoundingSphereOfFrustumCorners(slice, centre, radius);
            // The sphere reaches deeper than the slice it encloses, so the far distance is moved
            // out to the sphere's deepest point, capped at the shadow distance. Centre depth 20
            // and radius 15 give 35.
            cascade.farDistance = std::min(distance, std::fabs(centre.z) + radius);
            const Vector3f worldCentre = cameraToWorld.MultiplyPoint3(centre);
            cascade.sphereCentre = worldCentre;
            cascade.sphereRadius = radius;
            extend(worldCentre, radius);
        }
        else
        {
            for (const Vector3f& p : worldSlice)
                extend(p, 0.0f);
        }
        float extentX = xMax - xMin;
        float extentY = yMax - yMin;
        if (header.cascadeCount > 1)
        {
            // Adds about ten texels to the width, five per side: extent 100 over 1000 texels
            // becomes 101. This margin also absorbs the snap below, which moves the centre by less
            // than one texel per axis. The texel size must be taken after the widening, since the
            // projection spans the widened extent.
            extentX += extentX / float(header.cellWidth) * 10.0f;
            extentY += extentY / float(header.cellHeight) * 10.0f;
        }
        cascade.texelSizeX = extentX / float(header.cellWidth);
        cascade.texelSizeY = extentY / float(header.cellHeight);

        // Snap the centre to whole texels so a moving camera does not make the shadow edges swim.
        Vector3f centre = origin + right * ((xMin + xMax) * 0.5f) + up * ((yMin + yMax) * 0.5f) + forward * midDepth;
        // A zero texel size would make fmod return NaN. The remainder takes the sign of its input,
        // so the centre moves toward zero: 10.37 with texel 0.25 becomes 10.25, and -10.37 becomes
        // -10.25. The grid holds still between frames only while the texel size does, as with the
        // stable sphere's constant radius. Doubles keep the remainder accurate far from the world
        // origin.
        if (cascade.texelSizeX > 0.0f && cascade.texelSizeY > 0.0f)
        {
            const double dx = double(centre.x) * right.x + double(centre.y) * right.y + double(centre.z) * right.z;
            const double dy = double(centre.x) * up.x + double(centre.y) * up.y + double(centre.z) * up.z;
            const float rx = float(std::fmod(dx, double(cascade.texelSizeX)));
            const float ry = float(std::fmod(dy, double(cascade.texelSizeY)));
            centre = centre - right * rx - up * ry;
        }
        cascade.lightToWorld.SetAxesAndPosition(centre - forward * (halfDepth * 1.1f), right, up, forward);

        // The light camera sits 1.1 half depths behind the centre, so the box lies between 0.1 and
        // 2.1 half depths ahead, with the far plane at 2.2. For a half depth of 10 that is 1 to
        // 21, with planes at 1 and 22. A positive offset of 3 pulls the near plane to -2, behind
        // the camera, which an orthographic projection allows; a negative offset is ignored.
        cascade.projNear = halfDepth * 0.1f - std::max(0.0f, header.shadowNearPlaneOffset);
        cascade.projFar = halfDepth * 2.2f;
        cascade.projection.SetOrtho(-extentX * 0.5f, extentX * 0.5f, -extentY * 0.5f, extentY * 0.5f, cascade.projNear, cascade.projFar);
        // The view looks down negative z while lightToWorld keeps positive z along the light, so
        // the third column is negated in a copy before inverting. A point 5 units ahead of the
        // light camera gets view z -5.
        Matrix4x4f flipped = cascade.lightToWorld;
        flipped[8] = -flipped[8];
        flipped[9] = -flipped[9];
        flipped[10] = -flipped[10];
        if (!InvertMatrix4x4Full(flipped, cascade.view))
            cascade.view.SetIdentity();
        cascade.viewProjection = Multiply(cascade.projection, cascade.view);
        cascade.worldToShadow = Multiply(TextureBias(), cascade.viewProjection);
        cascade.valid = 1;
    }
}

void ShadowMapJob(ShadowMapJobHeader& header)
{
    // 1. The light's values were taken on the main thread into the header.
    // 2-3. Passes.
    CollectCasterPasses(header);
    if (header.casterData.empty())
        return;

    if (header.lightType == kLightDirectional)
    {
        Vector3f axes[3] = { RotateVectorByQuat(header.lightRotation, Vector3f(1.0f, 0.0f, 0.0f)),
            RotateVectorByQuat(header.lightRotation, Vector3f(0.0f, 1.0f, 0.0f)),
            RotateVectorByQuat(header.lightRotation, Vector3f(0.0f, 0.0f, 1.0f)) };
        // Four cascades form a 2 by 2 grid and two sit side by side, so a 2048 by 2048 map gives
        // cells of 1024 by 1024 or 1024 by 2048.
        header.cascadeColumns = header.cascadeCount == 4 || header.cascadeCount == 2 ? 2 : 1;
        header.cascadeRows = header.cascadeCount == 4 ? 2 : 1;
        header.cellWidth = header.width / header.cascadeColumns;
        header.cellHeight = header.height / header.cascadeRows;
        header.cascadesDone = 0;
        for (int32_t row = 0; row < header.cascadeRows; ++row)
        {
            for (int32_t column = 0; column < header.cascadeColumns; ++column)
            {
                const int32_t i = header.cascadesDone;
                FitCascade(header, i, axes);
                ShadowCascadeInfo& cascade = header.cascades[i];
                // Receivers sample the atlas: the matrix maps into this cascade's cell of it.
                if (cascade.valid != 0 && header.cascadeCount > 1)
                {
                    Matrix4x4f cell;
                    // Shrinks the 0 to 1 square to one cell and shifts it there. In a 2 by 2
                    // atlas, cascade 1 is column 1, row 0: x 0.5 becomes 0.75 and y 0.5 becomes
                    // 0.25. Depth is left alone.
                    cell.SetScale(Vector3f(1.0f / float(header.cascadeColumns), 1.0f / float(header.cascadeRows), 1.0f));
                    cell.SetPosition(Vector3f(float(column) / float(header.cascadeColumns), float(row) / float(header.cascadeRows), 0.0f));
                    cascade.worldToShadow = Multiply(cell, cascade.worldToShadow);
                }
                header.worldToShadow[i] = cascade.worldToShadow;
                header.splitSpheres[i] = Vector4f(cascade.sphereCentre.x, cascade.sphereCentre.y, cascade.sphereCentre.z,
                    cascade.sphereRadius * cascade.sphereRadius);
                ++header.cascadesDone;
            }
        }
        CalculateCasterCascadeMasks(header, axes);
        return;
    }
    if (header.lightType == kLightPoint)
    {
        // A range below 1 shrinks the near plane with it, so near stays below far for any positive
        // range: 0.5 gives 0.005 and 0.505.
        const float nearClip = std::min(0.01f, 0.01f * header.lightRange);
        const float farClip = 1.01f * header.lightRange;
        for (int32_t f = 0; f < 6; ++f)
        {
            Matrix4x4f view;
            // The axes go in as rows, which is already the inverse of the face's rotation, so no
            // matrix inversion is needed. The third axis points backwards because the view looks
            // down negative z; face 0 has (-1, 0, 0) there, hence the negation that yields its
            // direction (1, 0, 0).
            view.SetAxesTransposed(kCubeFaceAxes[f][0], kCubeFaceAxes[f][1], kCubeFaceAxes[f][2]);
            view.Translate(-header.lightPosition);
            header.faceViews[f] = view;
            header.faceDirections[f] = -kCubeFaceAxes[f][2];
            // Ninety degrees at aspect 1 makes the six frusta meet edge to edge without overlap.
            header.faceProjections[f].SetPerspective(90.0f, 1.0f, nearClip, farClip);
        }
        return;
    }
    Matrix4x4f flip;
    // The light's local space looks along positive z, the view along negative z, so z is mirrored
    // after the world-to-local transform.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    header.spotView = Multiply(flip, header.lightWorldToLocal);
    header.spotProjection.SetPerspectiveCotan(header.lightCotanHalfSpotAngle, 0.04f * header.lightRange, header.lightRange);
    header.worldToShadow[0] = Multiply(TextureBias(), Multiply(header.spotProjection, header.spotView));
}

// Starts from all bits set and clears the cascades a caster cannot affect. A single cascade
// without the stable fit returns early and keeps the mask of 1 given at collection. A cascade that
// was not fitted clears nothing.
void CalculateCasterCascadeMasks(ShadowMapJobHeader& header, const Vector3f axes[3])
{
    const int32_t count = header.cascadeCount;
    const bool stable = header.shadowProjection == 1;
    if (count <= 1 && !stable)
        return;
    const uint32_t all = (1u << count) - 1u;
    for (ShadowCasterData& data : header.casterData)
        data.visibleMask = all;
    const ShadowCullData& cull = header.cullData;
    const bool orthographic = cull.camera != nullptr && cull.camera->GetOrthographic();
    for (int32_t i = 0; i < count; ++i)
    {
        const ShadowCascadeInfo& cascade = header.cascades[i];
        if (cascade.valid == 0)
            continue;
        float circleX = 0.0f, circleY = 0.0f, circleRadius = 0.0f;
        if (stable)
        {
            // Seen along the light, the cascade's sphere is a circle. Depth is left out on
            // purpose, since a caster far up the light can still throw its shadow into the sphere.
            circleX = Dot(cascade.sphereCentre, axes[0]);
            circleY = Dot(cascade.sphereCentre, axes[1]);
            circleRadius = cascade.sphereRadius;
        }
        ShadowCasterCullPlanes planes;
        if (count > 1)
        {
            Plane range[6];
            // Each cascade needs a fresh copy, because the distances are adjusted in place and
            // would otherwise add up from one cascade to the next.
            std::copy(cull.shadowRangePlanes, cull.shadowRangePlanes + 6, range);
            const float cameraNear = cull.camera != nullptr ? cull.camera->GetNear() : cull.projectionNear;
            range[kPlaneNear].distance += cascade.nearDistance - cameraNear;
            range[kPlaneFar].distance += cascade.farDistance - cull.shadowDistance;
            bool skip[6] = { true, true, true, true, i == 0, i == count - 1 };
            CalculateShadowCasterCullPlanes(orthographic, range, cull.shadowClipToWorld, cull.eyePosition,
                cascade.nearDistance / cull.projectionNear, cascade.farDistance / cull.projectionFar, kLightDirectional, axes[2], planes, skip);
        }
        const uint32_t bit = 1u << i;
        for (ShadowCasterData& data : header.casterData)
        {
            const AABB& bounds = *data.bounds;
            if (stable)
            {
                const float dx = Dot(bounds.m_Center, axes[0]) - circleX;
                const float dy = Dot(bounds.m_Center, axes[1]) - circleY;
                // The box is treated as a sphere with its half diagonal as radius, which may keep
                // a caster needlessly but does not drop one that touches. Offsets 3 and 4 with a
                // reach of 4 compare 25 against 16, so the bit is cleared.
                const float reach = Magnitude(bounds.m_Extent) + circleRadius;
                if (dx * dx + dy * dy > reach * reach)
                    data.visibleMask &= ~bit;
            }
            // The count test must come first: with a single cascade the planes were not computed.
            if (count > 1 && (data.visibleMask & bit) != 0 && !AABBIntersectsPlanes(bounds, planes.planes, planes.count))
                data.visibleMask &= ~bit;
        }
    }
}
