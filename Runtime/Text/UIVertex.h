// The UI vertex shared by text generation, the mesh builder and the canvas: 60 bytes, fields in
// the order the canvas's vertex layout reads them.
#pragma once

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

struct UIVertex
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, -1.0f);
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    Vector2f uv0 = Vector2f(0.0f, 0.0f);
    Vector2f uv1 = Vector2f(0.0f, 0.0f);
    Vector4f tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is the 60-byte record the canvas reads");
