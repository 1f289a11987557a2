// A fixed-capacity stack of 4x4 matrices, as the script API's graphics bindings keep them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

struct MatrixStack
{
    enum { kCapacity = 16 };

    // Matrix 0 is the bottom; the top is matrix depth - 1.
    Matrix4x4f matrices[kCapacity];
    int32_t depth = 0;

    // Back to the start state: depth 1 with the identity at the bottom; the matrices above keep
    // their contents.
    void Reset();
};
