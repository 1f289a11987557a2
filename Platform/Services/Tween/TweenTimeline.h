// The timeline: tween records advanced once a frame, with delays, loops and the replacement rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Services/Tween/TweenEase.h"
#include "Platform/Services/Tween/TweenTarget.h"

namespace Tween
{
    enum class Kind : uint8_t
    {
        Move,   // position, all axes or some
        Path,   // position along world nodes
        Rotate, // local Euler angles
        Scale,  // local scale
        Value,  // one or two floats reported by the step message
    };

    enum LoopCode : int32_t
    {
        kLoopNone = 0,
        kLoopPingPong = 1,
        kLoopPingPongToo = 2, // callers pass 1 and 2 for back-and-forth motion alike
        kLoopRestart = 3,
    };

    enum AxisBits : uint8_t
    {
        kAxisX = 1,
        kAxisY = 2,
        kAxisZ = 4,
        kAxisAll = 7,
    };

    struct TweenSettings
    {
        Kind kind = Kind::Move;
        TargetId target = 0;
        float duration = 1.0f;
        // Above 0 it replaces the duration: the distance (or the path's length) over the speed.
        float speed = 0.0f;
        float delay = 0.0f;
        int32_t ease = kDefaultEase;
        int32_t loop = kLoopNone;
        Space space = Space::World;
        bool unscaled = false;
        uint8_t axes = kAxisAll;
        Vec3 to;
        // Moves, rotations and scales start where the object stands unless given a start.
        bool hasFrom = false;
        Vec3 from;
        // Value tweens: one or two floats in x and y of from and to.
        uint8_t valueDimensions = 1;
        std::vector<Vec3> path;
        bool faceAlong = false;
        // No message when the name is empty; a receiver of 0 means the tweened object.
        TargetId stepReceiver = 0;
        std::string stepMessage;
        TargetId doneReceiver = 0;
        std::string doneMessage;
        MessageValue doneValue;
    };

    using TweenId = uint32_t;
    constexpr TweenId kNoTween = 0;

    class Timeline
    {
    public:
        // Why the settings cannot run, or null: a path of fewer than two nodes.
        static const char* Refusal(const TweenSettings& settings);

        // kNoTween when refused. A tween added while the timeline advances runs from the next frame.
        TweenId Add(const TweenSettings& settings);

        // One frame: scaled tweens take the scaled delta, unscaled ones the unscaled delta.
        void Advance(TargetAccess& access, float scaledDelta, float unscaledDelta);

        // Ends the target's tweens without completing them or sending their done messages.
        void StopTarget(TargetId target);
        void StopAll();

        bool IsActive(TweenId id) const;
        size_t ActiveCount() const;

    private:
        struct Record
        {
            TweenId id;
            TweenSettings settings;
            bool begun;
            bool dead;
            double delayLeft;
            double elapsed;
            float duration;
            Vec3 start;
            Vec3 end;
            std::vector<float> pathLengths; // cumulative, one per node
        };

        void Begin(TargetAccess& access, Record& record);
        void StopConflicts(const Record& begun);
        // Applies the eased progress; returns false once the target is found dead.
        void Apply(TargetAccess& access, Record& record, float eased);
        void Finish(TargetAccess& access, Record& record);

        std::vector<Record> m_Records;
        std::vector<Record> m_Pending;
        TweenId m_NextId = 1;
        bool m_Advancing = false;
    };
}
