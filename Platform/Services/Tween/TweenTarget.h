// What the timeline needs of the objects it animates: read and write a pose, liveness, and a
// message sent by name. The script layer fills it through the engine's script calls.
#pragma once

#include <cstdint>
#include <string>

namespace Tween
{
    struct Vec3
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    // Who a tween animates or calls; the filler decides what the number names (an instance ID).
    using TargetId = int64_t;

    enum class Property : uint8_t
    {
        Position,
        Rotation, // Euler angles in degrees
        Scale,
    };

    enum class Space : uint8_t
    {
        World,
        Local,
    };

    // The argument of a step or done message: a float, two floats, or a number the filler gave the
    // tween when it was made (the done argument it keeps on its side).
    struct MessageValue
    {
        enum class Kind : uint8_t
        {
            None,
            Float,
            Vector2,
            Token,
        };
        Kind kind = Kind::None;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t token = 0;
    };

    class TargetAccess
    {
    public:
        virtual bool IsAlive(TargetId target) = 0;
        virtual Vec3 Read(TargetId target, Property property, Space space) = 0;
        virtual void Write(TargetId target, Property property, Space space, const Vec3& value) = 0;
        virtual void Send(TargetId receiver, const std::string& message, const MessageValue& value) = 0;

    protected:
        ~TargetAccess() = default;
    };
}
