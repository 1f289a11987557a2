// The script value types and the engine math types they cross to: one layout, checked here, so
// internal calls copy them bit for bit.
#pragma once

#include <bit>
#include <cstddef>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Scripts/Engine/ValueTypes.h"

// Size and alignment must both match; the message names the two types that differ.
#define ORVIX_SAME_LAYOUT(Script, Engine) \
    static_assert(sizeof(Script) == sizeof(Engine) && alignof(Script) == alignof(Engine), #Script " has the layout of " #Engine)
// Equal size alone would not notice two fields that changed places, so chosen fields are pinned as
// well.
#define ORVIX_SAME_OFFSET(Script, ScriptField, Engine, EngineField) \
    static_assert(offsetof(Script, ScriptField) == offsetof(Engine, EngineField), #Script "." #ScriptField " sits where " #Engine " keeps it")

ORVIX_SAME_LAYOUT(OrvixEngine::Vector3, Vector3f);
ORVIX_SAME_OFFSET(OrvixEngine::Vector3, x, Vector3f, x);
ORVIX_SAME_OFFSET(OrvixEngine::Vector3, y, Vector3f, y);
ORVIX_SAME_OFFSET(OrvixEngine::Vector3, z, Vector3f, z);
ORVIX_SAME_LAYOUT(OrvixEngine::Quaternion, Quaternionf);
ORVIX_SAME_OFFSET(OrvixEngine::Quaternion, x, Quaternionf, x);
// With the first and last component in place and the sizes equal, there is no room for padding at
// either end.
ORVIX_SAME_OFFSET(OrvixEngine::Quaternion, w, Quaternionf, w);
ORVIX_SAME_LAYOUT(OrvixEngine::Matrix4x4, Matrix4x4f);
ORVIX_SAME_OFFSET(OrvixEngine::Matrix4x4, m00, Matrix4x4f, m_Data);
ORVIX_SAME_OFFSET(OrvixEngine::Matrix4x4, m33, Matrix4x4f, m_Data[15]);
// This tells the storage order. m01, row 0 and column 1, sits at index 4, so columns are
// contiguous. The corners m00 and m33 are at 0 and 15 in a row-by-row layout too and could not
// show a transposed matrix.
ORVIX_SAME_OFFSET(OrvixEngine::Matrix4x4, m01, Matrix4x4f, m_Data[4]);
ORVIX_SAME_LAYOUT(OrvixEngine::Bounds, AABB);
ORVIX_SAME_OFFSET(OrvixEngine::Bounds, m_Center, AABB, m_Center);
// Both sides keep half sizes here, under slightly different names.
ORVIX_SAME_OFFSET(OrvixEngine::Bounds, m_Extents, AABB, m_Extent);
ORVIX_SAME_LAYOUT(OrvixEngine::Color, ColorRGBAf);
ORVIX_SAME_OFFSET(OrvixEngine::Color, r, ColorRGBAf, r);
ORVIX_SAME_OFFSET(OrvixEngine::Color, a, ColorRGBAf, a);

#undef ORVIX_SAME_OFFSET
#undef ORVIX_SAME_LAYOUT

// The conversions return copies, so later changes to the result do not reach the script value.
inline Vector3f ToEngine(const OrvixEngine::Vector3& v) { return std::bit_cast<Vector3f>(v); }
inline Quaternionf ToEngine(const OrvixEngine::Quaternion& q) { return std::bit_cast<Quaternionf>(q); }
inline Matrix4x4f ToEngine(const OrvixEngine::Matrix4x4& m) { return std::bit_cast<Matrix4x4f>(m); }
inline AABB ToEngine(const OrvixEngine::Bounds& b) { return std::bit_cast<AABB>(b); }

inline OrvixEngine::Vector3 ToScript(const Vector3f& v) { return std::bit_cast<OrvixEngine::Vector3>(v); }
inline OrvixEngine::Quaternion ToScript(const Quaternionf& q) { return std::bit_cast<OrvixEngine::Quaternion>(q); }
inline OrvixEngine::Matrix4x4 ToScript(const Matrix4x4f& m) { return std::bit_cast<OrvixEngine::Matrix4x4>(m); }
