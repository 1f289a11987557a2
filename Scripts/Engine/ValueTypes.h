// The engine's plain value types as scripts hold them; their layouts match the native types the
// field serialization copies them to and from.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct Vector2
    {
        TARMIC_STRUCT(Vector2, "OrvixEngine", "Vector2")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
    };

    struct Vector3
    {
        TARMIC_STRUCT(Vector3, "OrvixEngine", "Vector3")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
    };

    struct Vector4
    {
        TARMIC_STRUCT(Vector4, "OrvixEngine", "Vector4")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, w, Tarmic::kFieldPublic)
    };

    struct Quaternion
    {
        TARMIC_STRUCT(Quaternion, "OrvixEngine", "Quaternion")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, w, Tarmic::kFieldPublic)
    };

    struct Rect
    {
        TARMIC_STRUCT(Rect, "OrvixEngine", "Rect")
        TARMIC_FIELD(float, m_XMin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_YMin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Width, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Height, Tarmic::kFieldPrivate)
    };

    // Column-major, as the native matrix.
    struct Matrix4x4
    {
        TARMIC_STRUCT(Matrix4x4, "OrvixEngine", "Matrix4x4")
        TARMIC_FIELD(float, m00, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m10, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m20, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m30, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m01, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m11, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m21, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m31, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m02, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m12, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m22, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m32, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m03, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m13, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m23, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m33, Tarmic::kFieldPublic)
    };

    struct Bounds
    {
        TARMIC_STRUCT(Bounds, "OrvixEngine", "Bounds")
        TARMIC_FIELD(Vector3, m_Center, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Extents, Tarmic::kFieldPrivate)
    };

    struct Color
    {
        TARMIC_STRUCT(Color, "OrvixEngine", "Color")
        TARMIC_FIELD(float, r, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, g, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, b, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, a, Tarmic::kFieldPublic)
    };

    struct Color32
    {
        TARMIC_STRUCT(Color32, "OrvixEngine", "Color32")
        TARMIC_FIELD(uint8_t, r, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint8_t, g, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint8_t, b, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint8_t, a, Tarmic::kFieldPublic)
    };

    struct LayerMask
    {
        TARMIC_STRUCT(LayerMask, "OrvixEngine", "LayerMask")
        TARMIC_FIELD(int32_t, m_Mask, Tarmic::kFieldPrivate)
    };
}
