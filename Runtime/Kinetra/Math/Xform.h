// The rigid transform of every kinetra record: translation, rotation quaternion (x, y, z, w), scale.
#pragma once

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    // Default construction gives the identity; XformRelative and XformChain set only t and q and
    // rely on it for their scale of 1.
    struct xform
    {
        float4 t = float4(0.0f, 0.0f, 0.0f, 0.0f);
        float4 q = float4(0.0f, 0.0f, 0.0f, 1.0f);
        float4 s = float4(1.0f, 1.0f, 1.0f, 1.0f);

        // Exact comparison: q and −q count as different although they are the same rotation, and a
        // NaN component makes a value unequal to itself.
        bool operator==(const xform& other) const { return t == other.t && q == other.q && s == other.s; }
        bool operator!=(const xform& other) const { return !(*this == other); }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(t, "t");
            transfer.Transfer(q, "q");
            transfer.Transfer(s, "s");
        }
        static const char* GetTypeString() { return "xform"; }
    };
    static_assert(sizeof(xform) == 48, "xform layout");
}
