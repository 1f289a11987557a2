// AABB: an axis-aligned box as centre and half size (extent).
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetMinMax(const Vector3f& minPoint, const Vector3f& maxPoint)
    {
        m_Extent = (maxPoint - minPoint) * 0.5f;
        m_Center = minPoint + m_Extent;
    }
    // Grows the box to contain the point.
    void Encapsulate(const Vector3f& point);
    bool Contains(const Vector3f& point) const;

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    bool operator!=(const AABB& b) const { return !(*this == b); }

    // Serialized as "m_Center" and "m_Extent" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
    static const char* GetTypeString() { return "AABB"; }
};

static_assert(sizeof(AABB) == 24, "AABB is centre then extent");

// True when the boxes overlap on every axis; touching faces count as overlapping.
bool AABBOverlap(const Vector3f& centerA, const Vector3f& extentA, const Vector3f& centerB, const Vector3f& extentB);
inline bool AABBOverlap(const AABB& a, const AABB& b)
{
    return AABBOverlap(a.m_Center, a.m_Extent, b.m_Center, b.m_Extent);
}

// The axis-aligned box around the eight transformed corners of box.
AABB TransformAABB(const AABB& box, const Matrix4x4f& m);
