// The four-float vector of every kinetra record, 16-byte aligned for vector loads.
#pragma once

namespace kinetra
{
    struct alignas(16) float4
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float w = 0.0f;

        constexpr float4() = default;
        constexpr float4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

        bool operator==(const float4& other) const { return x == other.x && y == other.y && z == other.z && w == other.w; }
        bool operator!=(const float4& other) const { return !(*this == other); }

        // "x", "y", "z", "w" as floats; a converting read keeps a component the stored data lacks.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
            transfer.Transfer(z, "z");
            transfer.Transfer(w, "w");
        }
        static const char* GetTypeString() { return "float4"; }
    };
    static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "float4 layout");
}
