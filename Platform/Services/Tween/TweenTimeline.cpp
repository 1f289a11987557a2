// The timeline's frame step and its rules.
#include "Platform/Services/Tween/TweenTimeline.h"

#include <algorithm>
#include <cmath>

namespace Tween
{
    namespace
    {
        constexpr double kRadiansToDegrees = 57.29577951308232;

        float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
        void SetComponent(Vec3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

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

        uint8_t DrivenAxes(const TweenSpec& spec)
        {
            return spec.kind == Kind::Move ? spec.axes : static_cast<uint8_t>(kAxisAll);
        }

        bool IsLooping(const TweenSpec& spec)
        {
            return spec.loop == kLoopPingPong || spec.loop == kLoopPingPongToo || spec.loop == kLoopRestart;
        }

        // Euler angles (degrees) that face along a direction, with no roll.
        Vec3 FacingAngles(const Vec3& direction)
        {
            const double horizontal = std::sqrt(static_cast<double>(direction.x) * direction.x + static_cast<double>(direction.z) * direction.z);
            const double yaw = std::atan2(direction.x, direction.z) * kRadiansToDegrees;
            const double pitch = -std::atan2(direction.y, horizontal) * kRadiansToDegrees;
            return { static_cast<float>(pitch), static_cast<float>(yaw), 0.0f };
        }
    }

    const char* Timeline::Refusal(const TweenSpec& spec)
    {
        if (spec.kind == Kind::Path && spec.path.size() < 2)
            return "a path tween needs at least two nodes";
        return nullptr;
    }

    TweenId Timeline::Add(const TweenSpec& spec)
    {
        if (Refusal(spec) != nullptr)
            return kNoTween;
        Record record{};
        record.id = m_NextId++;
        if (m_NextId == kNoTween)
            m_NextId = 1;
        record.spec = spec;
        record.delayLeft = std::max(0.0f, spec.delay);
        const TweenId id = record.id;
        (m_Advancing ? m_Pending : m_Records).push_back(std::move(record));
        return id;
    }

    void Timeline::StopTarget(TargetId target)
    {
        for (Record& record : m_Records)
            if (record.spec.target == target)
                record.dead = true;
        for (Record& record : m_Pending)
            if (record.spec.target == target)
                record.dead = true;
        if (!m_Advancing)
            std::erase_if(m_Records, [](const Record& record) { return record.dead; });
    }

    void Timeline::StopAll()
    {
        for (Record& record : m_Records)
            record.dead = true;
        m_Pending.clear();
        if (!m_Advancing)
            m_Records.clear();
    }

    bool Timeline::IsActive(TweenId id) const
    {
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
        const int family = Family(begun.spec.kind);
        const uint8_t axes = DrivenAxes(begun.spec);
        for (Record& other : m_Records)
        {
            if (other.dead || !other.begun || other.id == begun.id || other.spec.target != begun.spec.target)
                continue;
            if (Family(other.spec.kind) != family)
                continue;
            // Value tweens are told apart by what they report.
            if (family == Family(Kind::Value) && other.spec.stepMessage != begun.spec.stepMessage)
                continue;
            if ((DrivenAxes(other.spec) & axes) != 0)
                other.dead = true;
        }
    }

    void Timeline::Begin(TargetAccess& access, Record& record)
    {
        record.begun = true;
        const TweenSpec& spec = record.spec;
        switch (spec.kind)
        {
            case Kind::Move:
                record.start = spec.hasFrom ? spec.from : access.Read(spec.target, Property::Position, spec.space);
                record.end = spec.to;
                break;
            case Kind::Rotate:
                record.start = spec.hasFrom ? spec.from : access.Read(spec.target, Property::Rotation, Space::Local);
                record.end = spec.to;
                break;
            case Kind::Scale:
                record.start = spec.hasFrom ? spec.from : access.Read(spec.target, Property::Scale, Space::Local);
                record.end = spec.to;
                break;
            case Kind::Value:
                record.start = spec.from;
                record.end = spec.to;
                break;
            case Kind::Path:
            {
                record.pathLengths.assign(spec.path.size(), 0.0f);
                for (size_t i = 1; i < spec.path.size(); ++i)
                    record.pathLengths[i] = record.pathLengths[i - 1] + Distance(spec.path[i - 1], spec.path[i], kAxisAll);
                record.start = spec.path.front();
                record.end = spec.path.back();
                break;
            }
        }
        float duration = spec.duration;
        if (spec.speed > 0.0f)
        {
            const float length = spec.kind == Kind::Path ? record.pathLengths.back() : Distance(record.start, record.end, DrivenAxes(spec));
            duration = length / spec.speed;
        }
        record.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
        StopConflicts(record);
    }

    void Timeline::Apply(TargetAccess& access, Record& record, float eased)
    {
        const TweenSpec& spec = record.spec;
        switch (spec.kind)
        {
            case Kind::Move:
            {
                // Only the driven axes are written, so moves of other axes run beside this one.
                Vec3 position = spec.axes == kAxisAll ? Vec3{} : access.Read(spec.target, Property::Position, spec.space);
                const Vec3 value = eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased);
                for (int axis = 0; axis < 3; ++axis)
                    if ((spec.axes & (1 << axis)) != 0)
                        SetComponent(position, axis, Component(value, axis));
                access.Write(spec.target, Property::Position, spec.space, position);
                break;
            }
            case Kind::Rotate:
                access.Write(spec.target, Property::Rotation, Space::Local, eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased));
                break;
            case Kind::Scale:
                access.Write(spec.target, Property::Scale, Space::Local, eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased));
                break;
            case Kind::Value:
                break;
            case Kind::Path:
            {
                const std::vector<float>& lengths = record.pathLengths;
                const float along = eased * lengths.back();
                size_t segment = 1;
                while (segment + 1 < lengths.size() && lengths[segment] < along)
                    ++segment;
                const float span = lengths[segment] - lengths[segment - 1];
                const float t = span > 0.0f ? (along - lengths[segment - 1]) / span : 1.0f;
                const Vec3& a = spec.path[segment - 1];
                const Vec3& b = spec.path[segment];
                access.Write(spec.target, Property::Position, Space::World, eased >= 1.0f ? record.end : Lerp(a, b, t));
                if (spec.faceAlong && span > 0.0f)
                    access.Write(spec.target, Property::Rotation, Space::World, FacingAngles({ b.x - a.x, b.y - a.y, b.z - a.z }));
                break;
            }
        }
        if (!spec.stepMessage.empty())
        {
            MessageValue value;
            if (spec.kind == Kind::Value)
            {
                const Vec3 current = eased >= 1.0f ? record.end : Lerp(record.start, record.end, eased);
                value.kind = spec.valueDimensions == 2 ? MessageValue::Kind::Vector2 : MessageValue::Kind::Float;
                value.x = current.x;
                value.y = current.y;
            }
            else
            {
                value.kind = MessageValue::Kind::Float;
                value.x = eased;
            }
            access.Send(spec.stepReceiver != 0 ? spec.stepReceiver : spec.target, spec.stepMessage, value);
        }
    }

    void Timeline::Finish(TargetAccess& access, Record& record)
    {
        record.dead = true;
        if (!record.spec.doneMessage.empty())
            access.Send(record.spec.doneReceiver != 0 ? record.spec.doneReceiver : record.spec.target, record.spec.doneMessage, record.spec.doneValue);
    }

    void Timeline::Advance(TargetAccess& access, float scaledDelta, float unscaledDelta)
    {
        m_Advancing = true;
        // Indexes, not references: a message may add tweens (to m_Pending) or stop them (a flag).
        const size_t count = m_Records.size();
        for (size_t i = 0; i < count; ++i)
        {
            if (m_Records[i].dead)
                continue;
            if (!access.IsAlive(m_Records[i].spec.target))
            {
                m_Records[i].dead = true;
                continue;
            }
            double delta = std::max(0.0f, m_Records[i].spec.unscaled ? unscaledDelta : scaledDelta);
            if (!m_Records[i].begun)
            {
                m_Records[i].delayLeft -= delta;
                if (m_Records[i].delayLeft > 0.0)
                    continue;
                // The time past the delay's end counts toward the tween.
                delta = -m_Records[i].delayLeft;
                Begin(access, m_Records[i]);
            }
            Record& record = m_Records[i];
            record.elapsed += delta;
            if (record.duration <= 0.0f)
            {
                Apply(access, m_Records[i], 1.0f);
                Finish(access, m_Records[i]);
                continue;
            }
            if (IsLooping(record.spec))
            {
                const double cycles = record.elapsed / record.duration;
                const double whole = std::floor(cycles);
                double phase = cycles - whole;
                if (record.spec.loop != kLoopRestart && std::fmod(whole, 2.0) == 1.0)
                    phase = 1.0 - phase;
                Apply(access, record, Ease(record.spec.ease, static_cast<float>(phase)));
                continue;
            }
            if (record.elapsed >= record.duration)
            {
                Apply(access, m_Records[i], 1.0f);
                Finish(access, m_Records[i]);
                continue;
            }
            Apply(access, record, Ease(record.spec.ease, static_cast<float>(record.elapsed / record.duration)));
        }
        m_Advancing = false;
        std::erase_if(m_Records, [](const Record& record) { return record.dead; });
        for (Record& record : m_Pending)
            if (!record.dead)
                m_Records.push_back(std::move(record));
        m_Pending.clear();
    }
}
