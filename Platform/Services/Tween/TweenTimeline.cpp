// The timeline's frame step and its rules.
#include "Platform/Services/Tween/TweenTimeline.h"

#include <algorithm>
#include <cmath>

namespace Tween
{
    namespace
    {
        // Runs tweens from a list of records that Advance walks once a frame. Add stores a copy of
        // the settings; once the delay has passed, Begin fixes start, end and duration and ends
        // the tweens it replaces, then Apply writes the pose and sends the step message, and
        // Finish sends the done message. Messages can call back into the timeline, so while
        // m_Advancing is set, additions wait in m_Pending and stops only mark records dead.
        // Advance removes the dead and takes in the waiting ones after its loop.
        constexpr double kRadiansToDegrees = 57.29577951308232;

        float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
        void SetComponent(Vec3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

        // Measures only the axes in the mask, so a speed applies to the motion really made: from
        // (0, 0, 0) to (3, 4, 0) is 5 on all axes but 3 on X alone.
        float Distance(const Vec3& a, const Vec3& b, uint8_t axes)
        {
            double sum = 0.0;
            for (int axis = 0; axis < 3; ++axis)
                if ((axes & (1 << axis)) != 0)
                {
                    const double d = static_cast<double>(Component(b, axis)) - Component(a, axis);
                    sum += d * d;
                }
            return static_cast<float>(std::sqrt(sum));
        }

        Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
        {
            return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t };
        }

        // Which pose a kind drives: tweens of one family replace each other on shared axes.
        int Family(Kind kind)
        {
            // Move and Path share a family because both write the position.
            switch (kind)
            {
                case Kind::Move:
                case Kind::Path: return 0;
                case Kind::Rotate: return 1;
                case Kind::Scale: return 2;
                case Kind::Value: return 3;
            }
            return 3;
        }

        uint8_t DrivenAxes(const TweenSettings& settings)
        {
            // Only a Move can be limited to some axes; the other kinds count as driving all three,
            // so a Path conflicts with a Move on whichever axis.
            return settings.kind == Kind::Move ? settings.axes : static_cast<uint8_t>(kAxisAll);
        }

        bool IsLooping(const TweenSettings& settings)
        {
            // A loop code outside these three runs the tween once.
            return settings.loop == kLoopPingPong || settings.loop == kLoopPingPongToo || settings.loop == kLoopRestart;
        }

        // Euler angles (degrees) that face along a direction, with no roll.
        Vec3 FacingAngles(const Vec3& direction)
        {
            // Yaw is 0 along +z and 90 along +x; pitch is negative upward, so (0, 1, 1) gives a
            // pitch of -45. Straight up leaves the horizontal part 0, which atan2 accepts: pitch
            // -90, yaw 0.
            const double horizontal = std::sqrt(static_cast<double>(direction.x) * direction.x + static_cast<double>(direction.z) * direction.z);
            const double yaw = std::atan2(direction.x, direction.z) * kRadiansToDegrees;
            const double pitch = -std::atan2(direction.y, horizontal) * kRadiansToDegrees;
            return { static_cast<float>(pitch), static_cast<float>(yaw), 0.0f };
        }
    }

    const char* Timeline::Refusal(const TweenSettings& settings)
    {
        // Begin takes the path's first and last node and Apply reads segment 1 at once, so both
        // rely on two nodes being there.
        if (settings.kind == Kind::Path && settings.path.size() < 2)
            return "a path tween needs at least two nodes";
        return nullptr;
    }

    TweenId Timeline::Add(const TweenSettings& settings)
    {
        if (Refusal(settings) != nullptr)
            return kNoTween;
        // The braces zero the members without defaults, so begun and dead start false and elapsed
        // starts at 0.
        Record record{};
        // When the 32-bit counter wraps to 0 it skips to 1, because 0 is kNoTween and would read
        // as a refusal.
        record.id = m_NextId++;
        if (m_NextId == kNoTween)
            m_NextId = 1;
        record.settings = settings;
        // A negative delay counts as none.
        record.delayLeft = std::max(0.0f, settings.delay);
        const TweenId id = record.id;
        (m_Advancing ? m_Pending : m_Records).push_back(std::move(record));
        return id;
    }

    void Timeline::StopTarget(TargetId target)
    {
        // During Advance the records are only marked, since erasing would shift the indexes its
        // loop is using. Marked entries of m_Pending are dropped when Advance merges that list.
        for (Record& record : m_Records)
            if (record.settings.target == target)
                record.dead = true;
        for (Record& record : m_Pending)
            if (record.settings.target == target)
                record.dead = true;
        if (!m_Advancing)
            std::erase_if(m_Records, [](const Record& record) { return record.dead; });
    }

    void Timeline::StopAll()
    {
        for (Record& record : m_Records)
            record.dead = true;
        // The waiting list can be emptied even during Advance, whose loop reads m_Records only.
        m_Pending.clear();
        if (!m_Advancing)
            m_Records.clear();
    }

    bool Timeline::IsActive(TweenId id) const
    {
        // Both lists are searched, so a tween added from a message counts as active before its
        // first frame.
        for (const std::vector<Record>* list : { &m_Records, &m_Pending })
            for (const Record& record : *list)
                if (record.id == id)
                    return !record.dead;
        return false;
    }

    size_t Timeline::ActiveCount() const
    {
        size_t count = 0;
        for (const std::vector<Record>* list : { &m_Records, &m_Pending })
            for (const Record& record : *list)
                count += record.dead ? 0 : 1;
        return count;
    }

    void Timeline::StopConflicts(const Record& begun)
    {
        // The tween that begins last wins. A Move on X and a Move on Y of one target run together,
        // but a Path beginning later ends both. The space isn't compared, so a local Move replaces
        // a world Move on a shared axis. Replaced tweens send no done message.
        const int family = Family(begun.settings.kind);
        const uint8_t axes = DrivenAxes(begun.settings);
        for (Record& other : m_Records)
        {
            // Tweens still in their delay are left alone; they take over when they begin
            // themselves.
            if (other.dead || !other.begun || other.id == begun.id || other.settings.target != begun.settings.target)
                continue;
            if (Family(other.settings.kind) != family)
                continue;
            // Value tweens are told apart by what they report.
            if (family == Family(Kind::Value) && other.settings.stepMessage != begun.settings.stepMessage)
                continue;
            if ((DrivenAxes(other.settings) & axes) != 0)
                other.dead = true;
        }
    }

    void Timeline::Begin(TargetAccess& access, Record& record)
    {
        record.begun = true;
        const TweenSettings& settings = record.settings;
        switch (settings.kind)
        {
            case Kind::Move:
                // The pose is read here rather than in Add, so a delayed tween starts from where
                // the object stands when the delay ends.
                record.start = settings.hasFrom ? settings.from : access.Read(settings.target, Property::Position, settings.space);
                record.end = settings.to;
                break;
            case Kind::Rotate:
                record.start = settings.hasFrom ? settings.from : access.Read(settings.target, Property::Rotation, Space::Local);
                record.end = settings.to;
                break;
            case Kind::Scale:
                record.start = settings.hasFrom ? settings.from : access.Read(settings.target, Property::Scale, Space::Local);
                record.end = settings.to;
                break;
            case Kind::Value:
                // A Value tween has no pose to read, so it uses from whatever hasFrom says.
                record.start = settings.from;
                record.end = settings.to;
                break;
            case Kind::Path:
            {
                // Running totals per node: (0, 0, 0), (3, 0, 0), (3, 4, 0) give 0, 3, 7. The last
                // entry is the whole length, which the speed below and Apply both use.
                record.pathLengths.assign(settings.path.size(), 0.0f);
                for (size_t i = 1; i < settings.path.size(); ++i)
                    record.pathLengths[i] = record.pathLengths[i - 1] + Distance(settings.path[i - 1], settings.path[i], kAxisAll);
                record.start = settings.path.front();
                record.end = settings.path.back();
                break;
            }
        }
        float duration = settings.duration;
        if (settings.speed > 0.0f)
        {
            // Needs start, end and pathLengths from the switch above. A path of length 7 at speed
            // 3.5 lasts 2 seconds.
            const float length = settings.kind == Kind::Path ? record.pathLengths.back() : Distance(record.start, record.end, DrivenAxes(settings));
            duration = length / settings.speed;
        }
        // A zero, negative, infinite or NaN duration becomes 0, which Advance completes in a
        // single step, looping or not.
        record.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
        StopConflicts(record);
    }

    void Timeline::Apply(TargetAccess& access, Record& record, float eased)
    {
        const TweenSettings& settings = record.settings;
        switch (settings.kind)
        {
            case Kind::Move:
            {
                // Only the driven axes are written, so moves of other axes run beside this one.
                Vec3 position = settings.axes == kAxisAll ? Vec3{} : access.Read(settings.target, Property::Position, settings.space);
                const Vec3 value = eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased);
                for (int axis = 0; axis < 3; ++axis)
                    if ((settings.axes & (1 << axis)) != 0)
                        SetComponent(position, axis, Component(value, axis));
                // For a partial move the other axes go back as just read, keeping what other
                // tweens or scripts gave them.
                access.Write(settings.target, Property::Position, settings.space, position);
                break;
            }
            case Kind::Rotate:
                access.Write(settings.target, Property::Rotation, Space::Local, eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased));
                break;
            case Kind::Scale:
                access.Write(settings.target, Property::Scale, Space::Local, eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased));
                break;
            case Kind::Value:
                break;
            case Kind::Path:
            {
                const std::vector<float>& lengths = record.pathLengths;
                // With totals 0, 3, 7 and eased 0.5, along is 3.5: the search stops at segment 2,
                // whose span is 4, so t = 0.5 / 4 = 0.125. The search never passes the last
                // segment.
                const float along = eased * lengths.back();
                size_t segment = 1;
                while (segment + 1 < lengths.size() && lengths[segment] < along)
                    ++segment;
                const float span = lengths[segment] - lengths[segment - 1];
                // Two equal nodes in a row give a span of 0; t = 1 avoids the division, and the
                // facing below is left as it was because there is no direction.
                const float t = span > 0.0f ? (along - lengths[segment - 1]) / span : 1.0f;
                const Vec3& a = settings.path[segment - 1];
                const Vec3& b = settings.path[segment];
                access.Write(settings.target, Property::Position, Space::World, eased >= 1.0f ? record.end : Lerp(a, b, t));
                if (settings.faceAlong && span > 0.0f)
                    access.Write(settings.target, Property::Rotation, Space::World, FacingAngles({ b.x - a.x, b.y - a.y, b.z - a.z }));
                break;
            }
        }
        // Sent after the write, so a receiver that reads the object sees this frame's pose.
        if (!settings.stepMessage.empty())
        {
            MessageValue value;
            if (settings.kind == Kind::Value)
            {
                const Vec3 current = eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased);
                value.kind = settings.valueDimensions == 2 ? MessageValue::Kind::Vector2 : MessageValue::Kind::Float;
                value.x = current.x;
                value.y = current.y;
            }
            else
            {
                value.kind = MessageValue::Kind::Float;
                // Kinds other than Value report the eased progress, not the pose.
                value.x = eased;
            }
            access.Send(settings.stepReceiver != 0 ? settings.stepReceiver : settings.target, settings.stepMessage, value);
        }
    }

    void Timeline::Finish(TargetAccess& access, Record& record)
    {
        // Marked before the message goes out, so IsActive is already false for this tween inside
        // the done handler.
        record.dead = true;
        if (!record.settings.doneMessage.empty())
            access.Send(record.settings.doneReceiver != 0 ? record.settings.doneReceiver : record.settings.target, record.settings.doneMessage, record.settings.doneValue);
    }

    void Timeline::Advance(TargetAccess& access, float scaledDelta, float unscaledDelta)
    {
        // Advance must not be called from a message: the inner call would erase records while the
        // outer loop still counts on their indexes.
        m_Advancing = true;
        // Indexes, not references: a message may add tweens (to m_Pending) or stop them (a flag).
        const size_t count = m_Records.size();
        for (size_t i = 0; i < count; ++i)
        {
            if (m_Records[i].dead)
                continue;
            // Checked before the pose is read or written; a tween whose target is gone ends
            // without a done message.
            if (!access.IsAlive(m_Records[i].settings.target))
            {
                m_Records[i].dead = true;
                continue;
            }
            // A negative delta counts as 0, so time never runs backward.
            double delta = std::max(0.0f, m_Records[i].settings.unscaled ? unscaledDelta : scaledDelta);
            if (!m_Records[i].begun)
            {
                // With 0.1 left and a delta of 0.25, delayLeft becomes -0.15 and the tween begins
                // 0.15 in.
                m_Records[i].delayLeft -= delta;
                if (m_Records[i].delayLeft > 0.0)
                    continue;
                // The time past the delay's end counts toward the tween.
                delta = -m_Records[i].delayLeft;
                Begin(access, m_Records[i]);
            }
            // The reference stays valid through the messages below, because m_Records neither
            // grows nor shrinks until the loop is over.
            Record& record = m_Records[i];
            record.elapsed += delta;
            if (record.duration <= 0.0f)
            {
                Apply(access, m_Records[i], 1.0f);
                Finish(access, m_Records[i]);
                continue;
            }
            if (IsLooping(record.settings))
            {
                // Loops never finish by time; they run until stopped, replaced or left without a
                // target. For ping-pong, odd cycles run backward: duration 2 and elapsed 3.5 give
                // 1.75 cycles, so phase 0.75 becomes 0.25.
                const double cycles = record.elapsed / record.duration;
                const double whole = std::floor(cycles);
                double phase = cycles - whole;
                if (record.settings.loop != kLoopRestart && std::fmod(whole, 2.0) == 1.0)
                    phase = 1.0 - phase;
                Apply(access, record, Ease(record.settings.ease, static_cast<float>(phase)));
                continue;
            }
            if (record.elapsed >= record.duration)
            {
                // Passing 1 makes Apply use the stored end itself, so an overlong frame still
                // lands exactly on it.
                Apply(access, m_Records[i], 1.0f);
                Finish(access, m_Records[i]);
                continue;
            }
            Apply(access, record, Ease(record.settings.ease, static_cast<float>(record.elapsed / record.duration)));
        }
        m_Advancing = false;
        // No messages are sent from here on, so the list can change. New tweens join at the back
        // in the order they were added and first run next frame.
        std::erase_if(m_Records, [](const Record& record) { return record.dead; });
        for (Record& record : m_Pending)
            if (!record.dead)
                m_Records.push_back(std::move(record));
        m_Pending.clear();
    }
}
