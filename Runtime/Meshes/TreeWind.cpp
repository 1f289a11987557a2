// Tree wind: zones, the per-tree simulation and the per-frame manager.
#include "Runtime/Meshes/TreeWind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Meshes/AABBQueries.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    // Ends of an intrusive list that runs through the zones' own links: constructors append,
    // destructors unlink, and both ends are null while no zone exists.
    WindZone* s_FirstZone = nullptr;
    WindZone* s_LastZone = nullptr;
    size_t s_ZoneCount = 0;

    TreeWindManager* s_WindManager = nullptr;

    // One generator shared by the gusts of every TreeWind, so each draw by one wind shifts what
    // the others get next. The state must not be all zero, as xorshift would then stay at zero.
    GlobalRandom s_GustRandom = { 0, 1, 0x6C078966u, 0x714ACB3Fu };

    // One xorshift-128 step; a float in [0, 1) from its low 23 bits.
    float NextGustRandom()
    {
        GlobalRandom& r = s_GustRandom;
        const uint32_t t = r.x ^ (r.x << 11);
        r.x = r.y;
        r.y = r.z;
        r.z = r.w;
        r.w = r.w ^ (r.w >> 19) ^ t ^ (t >> 8);
        return static_cast<float>(r.w & 0x7FFFFFu) * (1.0f / 8388608.0f);
    }

    // Indexed by output: ApplyTo sends m_Output[i] under name i, so this order must match the
    // order of the output constants.
    const char* const kPropertyNames[TreeWind::kOutputCount] = {
        "_TreeWindVector", "_TreeWindGlobal", "_TreeWindBranch", "_TreeWindBranchTwitch", "_TreeWindBranchWhip",
        "_TreeWindBranchAnchor", "_TreeWindBranchAdherences", "_TreeWindTurbulences", "_TreeWindLeaf1Ripple",
        "_TreeWindLeaf1Tumble", "_TreeWindLeaf1Twitch", "_TreeWindLeaf2Ripple", "_TreeWindLeaf2Tumble", "_TreeWindLeaf2Twitch",
        "_TreeWindFrondRipple", "_TreeWindAnimation",
    };
    // Interned at start-up (or on first use, before the name registry exists, as the names are static).
    FastPropertyName s_PropertyIDs[TreeWind::kOutputCount];
    FastPropertyName s_WindEnabledID;
    bool s_PropertiesInterned = false;

    void InternPropertyNames()
    {
        if (s_PropertiesInterned)
            return;
        for (int i = 0; i < TreeWind::kOutputCount; ++i)
            s_PropertyIDs[i].Init(kPropertyNames[i]);
        s_WindEnabledID.Init("_WindEnabled");
        s_PropertiesInterned = true;
    }

    inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    // 1 / (1 + e^-(12p - 6)): a smooth step from 0 to 1 over p in [0, 1].
    inline float GustEase(float p) { return 1.0f / (1.0f + std::exp(-(12.0f * p - 6.0f))); }

    // A zero-length span counts as finished, which avoids 0 / 0 and lets a new TreeWind, whose
    // times are all 0, sit at its targets. Otherwise time 3 in a span from 2 to 4 gives 0.5, and
    // times outside the span clamp to 0 or 1.
    inline float Progress(double time, double start, double end)
    {
        if (start == end)
            return 1.0f;
        return Clamp01(static_cast<float>((time - start) / (end - start)));
    }

    // Zero gives 1, a neutral factor, so a parameter left at its initial 0 never sends an infinity
    // to the shader.
    inline float Reciprocal(float v) { return v != 0.0f ? 1.0f / v : 1.0f; }

    // Values too small to matter are written as 0, so the shader sees no denormal noise.
    inline float Flush(float v) { return std::fabs(v) < 1.1920929e-7f ? 0.0f : v; }

    const Vector3f kRestingDirection(1.0f, 0.0f, 0.0f);

    void CreateTreeWindAtStartup(void*) { CreateTreeWindManager(); }
    void DestroyTreeWindAtShutdown(void*) { DestroyTreeWindManager(); }

    InitCleanupRegistration s_TreeWindRegistration(&CreateTreeWindAtStartup, &DestroyTreeWindAtShutdown);
}

// ---------------------------------------------------------------------------------------------
// Zones

WindZone::WindZone()
    : m_Previous(s_LastZone)
    , m_Next(nullptr)
{
    // m_Previous already holds the old tail from the initialiser list, so the tail may be moved
    // only after its forward link is set.
    if (s_LastZone != nullptr)
        s_LastZone->m_Next = this;
    else
        s_FirstZone = this;
    s_LastZone = this;
    ++s_ZoneCount;
}

WindZone::~WindZone()
{
    // A missing neighbour means this zone was an end of the list, so that end moves instead of a
    // link. A loop over the zones must fetch the next zone before destroying the current one.
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        s_FirstZone = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    else
        s_LastZone = m_Previous;
    --s_ZoneCount;
}

WindZone* WindZone::GetFirstZone()
{
    return s_FirstZone;
}

size_t WindZone::GetZoneCount()
{
    return s_ZoneCount;
}

// On false, out is left unwritten, so callers must test the result before reading it. The bounds
// play no part for a directional zone.
bool ComputeWindVector(const WindZone& zone, const AABB& bounds, float out[4])
{
    const Vector3f position = zone.GetWorldPosition();
    Vector3f direction;
    if (zone.mode != kWindZoneDirectional)
    {
        // A zone without a positive radius reaches nothing.
        if (!(zone.radius > 0.0f))
            return false;
        // The falloff only decides whether the zone reaches the box; the strength handed out below
        // is the zone's own. With radius 10, a squared distance of 36 gives 0.64 and passes, while
        // 100 gives 0 and is rejected.
        const float falloff = 1.0f - AABBSqrDistance(bounds, position) / (zone.radius * zone.radius);
        if (!(falloff > 0.0f))
            return false;
        // Aims above the centre by half the vertical extent: centre y 5 with extent y 4 gives a
        // target at y 7. A zone exactly at that point gets a zero direction and so adds nothing to
        // a sum.
        const Vector3f target(bounds.m_Center.x, bounds.m_Center.y + bounds.m_Extent.y * 0.5f, bounds.m_Center.z);
        direction = NormalizeSafe(target - position, Vector3f(0.0f, 0.0f, 0.0f));
    }
    else
        direction = NormalizeSafe(zone.GetWorldForward(), Vector3f(0.0f, 0.0f, 0.0f));
    out[0] = direction.x;
    out[1] = direction.y;
    out[2] = direction.z;
    out[3] = zone.strength;
    return true;
}

Vector3f SumWindZones(const AABB& bounds, int32_t mode)
{
    // Modes fall into two groups only, directional and everything else, so any non-directional
    // mode passed here collects all non-directional zones.
    const bool directional = mode == kWindZoneDirectional;
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (const WindZone* zone = WindZone::GetFirstZone(); zone != nullptr; zone = zone->GetNextZone())
    {
        if ((zone->mode == kWindZoneDirectional) != directional)
            continue;
        float wind[4];
        if (ComputeWindVector(*zone, bounds, wind))
            sum = sum + Vector3f(wind[0], wind[1], wind[2]) * wind[3];
    }
    // Vectors are summed with their strengths, so opposite winds cancel: 0.5 along x and 0.5 along
    // -x leave zero, which Follow treats as no wind.
    return sum;
}

// ---------------------------------------------------------------------------------------------
// The simulation

TreeWind::TreeWind()
    : m_Strength(0.0f)
    , m_Direction(kRestingDirection)
    , m_LastTime(-1.0)
    , m_Enabled(false)
    , m_Gust(0.0f)
    , m_EffectiveStrength(0.0f)
    , m_GustTarget(0.0f)
    , m_GustStart(0.0)
    , m_GustStartStrength(0.0f)
    , m_GustRiseEnd(0.0)
    , m_GustHoldEnd(0.0)
    , m_GustFallEnd(0.0)
    , m_StrengthStart(0.0)
    , m_StrengthEnd(0.0)
    , m_StrengthFrom(0.0f)
    , m_TargetStrength(0.0f)
    , m_DirectionStart(0.0)
    , m_DirectionEnd(0.0)
    , m_DirectionFrom(kRestingDirection)
    , m_DirectionHalfway(kRestingDirection)
    , m_TargetDirection(kRestingDirection)
{
    // Must precede WriteOutput's first real use of the curves: with zeroed parameters each curve
    // samples as 0 until the owner fills them in. Writing the resting output here lets ApplyTo be
    // called before any Advance.
    std::fill(params, params + kParamCount, 0.0f);
    std::fill(m_Phases, m_Phases + kOscillatorCount, 0.0f);
    WriteOutput(false);
}

void TreeWind::SeedGustRandom(uint32_t seed)
{
    // Replaces the shared state, so the gust sequence restarts for all winds at once.
    SeedRandomState(s_GustRandom, seed);
}

const char* TreeWind::GetPropertyName(int output)
{
    // Any index outside the outputs, kOutputCount included, names the enabled flag, so a loop up
    // to and including kOutputCount visits every property that ApplyTo sets.
    return output >= 0 && output < kOutputCount ? kPropertyNames[output] : "_WindEnabled";
}

void TreeWind::SetDirectionAndStrength(float x, float y, float z, float strength)
{
    // Transitions start at the last time the wind was given, or at 0 before it has one; the next
    // Advance then measures progress from there.
    const double now = m_LastTime > 0.0 ? m_LastTime : 0.0;
    const Vector3f direction(x, y, z);
    // Setting the same target again must not restart the transition, since Follow calls this on
    // every requested update.
    if (!(direction == m_TargetDirection))
    {
        m_TargetDirection = direction;
        // Maps the cosine between unit directions from [-1, 1] to [0, 1], so larger turns take
        // longer. With directionResponse 2, a reversal takes 2, a right angle 1.5 and a tiny turn
        // about 1.
        const float t = (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        const float duration = directionResponse * (1.0f - t) + directionResponse * 0.5f * t;
        m_DirectionStart = now;
        m_DirectionEnd = now + duration;
        m_DirectionFrom = m_Direction;
        // The halfway point keeps the blend turning through the side between both directions. For
        // an exact reversal the sum is zero and so is the halfway vector; Advance then holds the
        // old direction for the first half and takes the target for the second.
        const Vector3f halfway = (m_Direction + direction) * 0.5f;
        m_DirectionHalfway = NormalizeSafe(halfway, Vector3f(0.0f, 0.0f, 0.0f));
    }
    if (strength != m_TargetStrength)
    {
        m_TargetStrength = strength;
        // A larger change takes longer, from half of strengthResponse for a tiny one to all of it
        // for a change of 1. With strengthResponse 4, going from 0.2 to 0.7 takes 4 * 0.5 + 2 *
        // 0.5 = 3.
        const float d = std::fabs(strength - m_Strength);
        const float duration = strengthResponse * d + strengthResponse * 0.5f * (1.0f - d);
        m_StrengthStart = now;
        m_StrengthEnd = now + duration;
        // Starting from the current strength, not the old target, keeps the strength continuous
        // when the target changes in mid-transition.
        m_StrengthFrom = m_Strength;
    }
}

float TreeWind::SampleCurve(int curve, float strength) const
{
    // Curves lie back to back from the start of params, kCurvePoints values each, evenly spaced
    // over strengths 0 to 1. If a curve had 10 points, strength 0.5 would fall at 4.5, midway
    // between points 4 and 5.
    const float* points = params + curve * kCurvePoints;
    const float at = strength * float(kCurvePoints - 1);
    int index = static_cast<int>(std::floor(at));
    // Strength 1 lands on the last point, where next stays on the same index so that the read does
    // not run into the following curve. Strengths below 0 or above 1 yield the first or last
    // point.
    index = index < 0 ? 0 : (index > kCurvePoints - 1 ? kCurvePoints - 1 : index);
    const int next = index < kCurvePoints - 1 ? index + 1 : index;
    const float fraction = Clamp01(at - float(index));
    return Lerp(points[index], points[next], fraction);
}

void TreeWind::UpdateGust(double time, double dt)
{
    // A new gust may begin after the last one has faded or while it is holding, but not while it
    // rises or falls. With all times at 0, a new wind is idle as soon as time passes 0.
    const bool idle = time > m_GustFallEnd || (time > m_GustRiseEnd && time < m_GustHoldEnd);
    if (idle && dt > 0.0)
    {
        const float r1 = NextGustRandom();
        // The frequency is a percentage chance for each Advance that moves time forward: 5 starts
        // a gust in about one of twenty. As r1 stays below 1, a frequency of 0 never starts one.
        if (1.0f - r1 < params[kParamGustFrequency] * 0.01f)
        {
            // Drawn only once a gust starts, and in this order; changing the number or order of
            // draws changes the gusts a given seed produces.
            const float r2 = NextGustRandom();
            const float r3 = NextGustRandom();
            const float r4 = NextGustRandom();
            const float r5 = NextGustRandom();
            m_GustStart = time;
            m_GustStartStrength = m_Gust;
            // Capped at the room left above the steady strength, so that the sum stays within 1:
            // with m_Strength 0.7 the gust aims for at most 0.3.
            m_GustTarget = std::min(Lerp(params[kParamGustStrengthMin], params[kParamGustStrengthMax], r2), 1.0f - m_Strength);
            const float d = std::fabs(m_GustTarget - m_Strength);
            const float base = strengthResponse * d + strengthResponse * 0.5f * (1.0f - d);
            // A gust that begins during a hold may aim below the current level; its first phase is
            // then a drop and takes the fall scalar.
            const float rise = params[m_GustTarget > m_Gust ? kParamGustRiseScalar : kParamGustFallScalar];
            // Lasts between one and two times base, before the scalar: base 1.5, scalar 1 and r3
            // 0.5 give 2.25. The fall below takes two to three times base, so with equal scalars
            // gusts die away more slowly than they build.
            m_GustRiseEnd = time + double(rise * Lerp(2.0f * base, base, r3));
            m_GustHoldEnd = m_GustRiseEnd + double(Lerp(params[kParamGustDurationMin], params[kParamGustDurationMax], r4));
            m_GustFallEnd = m_GustHoldEnd + double(params[kParamGustFallScalar] * Lerp(3.0f * base, 2.0f * base, r5));
        }
    }
    if (time < m_GustRiseEnd)
    {
        const float p = Progress(time, m_GustStart, m_GustRiseEnd);
        // GustEase gives about 0.0025 at p = 0 and 0.9975 at p = 1, so the ends are met closely,
        // not exactly. Between rise and fall neither branch runs, and m_Gust keeps its last value.
        m_Gust = Lerp(m_GustStartStrength, m_GustTarget, GustEase(p));
    }
    else if (m_GustHoldEnd > 0.0 && m_GustHoldEnd < m_GustFallEnd && time > m_GustHoldEnd)
    {
        const float p = Progress(time, m_GustHoldEnd, m_GustFallEnd);
        // Averages a straight line with the eased step: halfway through, half the target is left,
        // and at the end about 0.1 percent of it.
        m_Gust = m_GustTarget * (1.0f - (0.5f * p + 0.5f * GustEase(p)));
    }
    m_Gust = Clamp01(m_Gust);
}

void TreeWind::Advance(bool enabled, double time)
{
    // The first call has no earlier time, so dt is 0: the phases do not jump by the whole clock
    // value and no gust is rolled.
    const double dt = m_LastTime < 0.0 ? 0.0 : time - m_LastTime;
    // Stored even when disabled, so that enabling the wind later does not add the disabled time to
    // the phases.
    m_LastTime = time;
    if (!enabled)
    {
        WriteOutput(false);
        return;
    }
    if (gusting)
        UpdateGust(time, dt);

    const float s = Progress(time, m_DirectionStart, m_DirectionEnd);
    // The mean of smoothstep and a straight line, which softens the ends without stopping there: s
    // = 0.25 gives 0.078 + 0.125 = 0.203. At s = 0.5 it is exactly 0.5, where both legs of the
    // blend meet at the halfway direction.
    const float eased = s * s * (3.0f - 2.0f * s) * 0.5f + s * 0.5f;
    const Vector3f blended = eased < 0.5f ? Lerp(m_DirectionFrom, m_DirectionHalfway, 2.0f * eased)
                                          : Lerp(m_DirectionHalfway, m_TargetDirection, 2.0f * (eased - 0.5f));
    m_Direction = NormalizeSafe(blended, m_TargetDirection);

    const float sp = Progress(time, m_StrengthStart, m_StrengthEnd);
    // Plain smoothstep: a quarter of the way in time covers 0.156 of the change, so 0.2 towards
    // 0.6 stands at 0.2625.
    m_Strength = m_StrengthFrom + (m_TargetStrength - m_StrengthFrom) * (sp * sp * (3.0f - 2.0f * sp));
    // Has to come after both the gust and the strength, and before the phases and the output,
    // which sample their curves at this value.
    m_EffectiveStrength = Clamp01(m_Strength + m_Gust);

    // Phases add up rate times dt instead of multiplying the rate by the clock, so a change of
    // strength alters the speed without a jump in the motion. Phase i uses curve kCurveGlobalRate
    // + i, while WriteOutput indexes phases by curve number; the two agree only if the rate curves
    // come first, starting at 0.
    for (int i = 0; i < kOscillatorCount; ++i)
        m_Phases[i] += static_cast<float>(dt) * SampleCurve(kCurveGlobalRate + i, m_EffectiveStrength);
    WriteOutput(true);
}

Vector3f TreeWind::GetBranchAnchor() const
{
    const Vector3f offset(params[kParamBranchAnchor], params[kParamBranchAnchor + 1], params[kParamBranchAnchor + 2]);
    // Tilts the wind direction upwards before placing the anchor: direction (1, 0, 0) with height
    // offset 1 becomes about (0.71, 0.71, 0). If the offset cancels the direction, the anchor is
    // the parameter offset alone.
    const Vector3f raised = m_Direction + Vector3f(0.0f, branchAnchorHeightOffset, 0.0f);
    const Vector3f direction = NormalizeSafe(raised, Vector3f(0.0f, 0.0f, 0.0f));
    return offset + direction * (params[kParamBranchAnchorLength] * branchAnchorScale);
}

void TreeWind::WriteOutput(bool enabled)
{
    m_Enabled = enabled;
    // Clears every lane first, so the resting branch needs to write only the values that are not
    // 0.
    std::memset(m_Output, 0, sizeof(m_Output));
    if (!enabled)
    {
        // The resting wind: along x, no strength, every scale factor 1.
        m_Output[kOutWindVector][0] = 1.0f;
        m_Output[kOutGlobal][3] = 1.0f;
        m_Output[kOutLeaf1Twitch][1] = 1.0f;
        m_Output[kOutLeaf2Twitch][1] = 1.0f;
        m_Output[kOutFrondRipple][2] = 1.0f;
        m_Output[kOutFrondRipple][3] = 1.0f;
        return;
    }
    // Curves are read at the strength with the gust included; kOutAnimation carries the steady
    // strength and the gust separately.
    const float e = m_EffectiveStrength;
    auto set = [&](int out, float x, float y, float z, float w) {
        m_Output[out][0] = Flush(x);
        m_Output[out][1] = Flush(y);
        m_Output[out][2] = Flush(z);
        m_Output[out][3] = Flush(w);
    };
    set(kOutWindVector, m_Direction.x, m_Direction.y, m_Direction.z, e);
    set(kOutGlobal, m_Phases[kCurveGlobalRate], SampleCurve(kCurveGlobalDistance, e), params[kParamGlobalHeight],
        Reciprocal(params[kParamGlobalHeightExponent]));
    set(kOutBranch, m_Phases[kCurveBranch1Rate], SampleCurve(kCurveBranch1Distance, e), m_Phases[kCurveBranch2Rate],
        SampleCurve(kCurveBranch2Distance, e));
    set(kOutBranchTwitch, SampleCurve(kCurveBranchTwitch, e), params[kParamBranchTwitchFrequency], 0.0f, 0.0f);
    set(kOutBranchWhip, SampleCurve(kCurveBranchWhip, e), 0.0f, 0.0f, 0.0f);
    const Vector3f anchor = GetBranchAnchor();
    set(kOutBranchAnchor, anchor.x, anchor.y, anchor.z, params[kParamBranchAnchorLength] * branchAnchorScale);
    set(kOutBranchAdherences, params[kParamBranchAdherenceFront], params[kParamBranchAdherenceBack], 0.0f, 0.0f);
    set(kOutTurbulences, SampleCurve(kCurveBranchTurbulence, e), params[kParamLeafTurbulence], 0.0f, 0.0f);
    set(kOutLeaf1Ripple, m_Phases[kCurveLeaf1RippleRate], SampleCurve(kCurveLeaf1RippleDistance, e), 0.0f, 0.0f);
    set(kOutLeaf1Tumble, m_Phases[kCurveLeaf1TumbleRate], SampleCurve(kCurveLeaf1TumbleFlip, e), SampleCurve(kCurveLeaf1TumbleTwist, e),
        params[kParamLeaf1TumbleDirectionAdherence]);
    set(kOutLeaf1Twitch, SampleCurve(kCurveLeaf1TwitchThrow, e), Reciprocal(params[kParamLeaf1TwitchSharpness]),
        m_Phases[kCurveLeaf1TwitchRate], 0.0f);
    set(kOutLeaf2Ripple, m_Phases[kCurveLeaf2RippleRate], SampleCurve(kCurveLeaf2RippleDistance, e), 0.0f, 0.0f);
    set(kOutLeaf2Tumble, m_Phases[kCurveLeaf2TumbleRate], SampleCurve(kCurveLeaf2TumbleFlip, e), SampleCurve(kCurveLeaf2TumbleTwist, e),
        params[kParamLeaf2TumbleDirectionAdherence]);
    set(kOutLeaf2Twitch, SampleCurve(kCurveLeaf2TwitchThrow, e), Reciprocal(params[kParamLeaf2TwitchSharpness]),
        m_Phases[kCurveLeaf2TwitchRate], 0.0f);
    set(kOutFrondRipple, m_Phases[kCurveFrondRippleRate], SampleCurve(kCurveFrondRippleDistance, e),
        Reciprocal(params[kParamFrondRippleTile]), Reciprocal(params[kParamFrondRippleLightingScalar]));
    set(kOutAnimation, m_Strength, m_Gust, m_TargetStrength, 0.0f);
}

void TreeWind::ApplyTo(ShaderPropertyBlock& block) const
{
    // Covers a wind applied before any manager exists; after the first run this is a single flag
    // test.
    InternPropertyNames();
    for (int i = 0; i < kOutputCount; ++i)
        block.SetVector(s_PropertyIDs[i], m_Output[i]);
    block.SetFloat(s_WindEnabledID, m_Enabled ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The manager

namespace
{
    // Twenty blocks a bubble, rounded up to whole 4096-byte pages.
    size_t LocalWindBubbleSize()
    {
        // If a block took 500 bytes, twenty would be 10000, rounded up to 12288 or three pages.
        // The mask works because 4096 is a power of two.
        const size_t twenty = sizeof(TreeLocalWind) * 20;
        return (twenty + 4095) & ~size_t(4095);
    }

    // The wind's direction when the zones give none: its target, with no strength.
    void Follow(TreeWind& wind, const Vector3f& vector)
    {
        // Splits the summed vector into a unit direction and a strength: (0.3, 0, 0.4) becomes
        // (0.6, 0, 0.8) at 0.5.
        const float strength = Magnitude(vector);
        if (strength <= 1e-6f)
        {
            // Keeping the old target avoids dividing by almost zero, and the wind dies down
            // without starting a turn.
            const Vector3f& target = wind.GetTargetDirection();
            wind.SetDirectionAndStrength(target.x, target.y, target.z, 0.0f);
        }
        else
            wind.SetDirectionAndStrength(vector.x / strength, vector.y / strength, vector.z / strength, strength);
    }
}

TreeWindManager::TreeWindManager()
    : m_Pool(ORVIX_NEW(MemoryPool, kMemRenderer)(kMemRenderer, "TreeLocalWind", sizeof(TreeLocalWind), LocalWindBubbleSize(), 16))
    , m_GlobalWind(0.0f, 0.0f, 0.0f)
    , m_GlobalWindTime(-1.0)
    , m_LastUpdate(0.0)
{
    InternPropertyNames();
}

TreeWindManager::~TreeWindManager()
{
    // The winds were built by placement new in pool blocks, so each needs its destructor called by
    // hand, and all of this must happen before the pool is deleted.
    for (TreeLocalWind* local : m_Local)
    {
        local->~TreeLocalWind();
        m_Pool->Deallocate(local);
    }
    m_Local.clear();
    ORVIX_DELETE(m_Pool, kMemRenderer);
}

void TreeWindManager::AddGlobalWind(TreeWind* wind)
{
    // Adding a wind twice keeps one entry, so it is not advanced twice per update. The pointer is
    // not owned: the wind must be removed before it is destroyed, because Update dereferences it.
    for (const GlobalEntry& entry : m_Global)
        if (entry.wind == wind)
            return;
    m_Global.push_back({ wind, false });
}

void TreeWindManager::RemoveGlobalWind(TreeWind* wind)
{
    m_Global.erase(std::remove_if(m_Global.begin(), m_Global.end(), [wind](const GlobalEntry& e) { return e.wind == wind; }),
        m_Global.end());
}

void TreeWindManager::RequestGlobalUpdate(TreeWind* wind)
{
    // The request is good for one Update, which clears it; a wind that was never added is ignored.
    for (GlobalEntry& entry : m_Global)
        if (entry.wind == wind)
            entry.needsUpdate = true;
}

TreeLocalWind* TreeWindManager::CreateLocalWind(const AABB& bounds)
{
    // The wind belongs to the manager: it is given back through DestroyLocalWind, or goes with the
    // manager. Null when the pool has no block to give.
    void* block = m_Pool->Allocate(sizeof(TreeLocalWind));
    if (block == nullptr)
        return nullptr;
    TreeLocalWind* local = new (block) TreeLocalWind();
    local->bounds = bounds;
    m_Local.push_back(local);
    return local;
}

void TreeWindManager::DestroyLocalWind(TreeLocalWind* local)
{
    // Looked up before it is touched, so null or a pointer not in the list is ignored.
    auto it = std::find(m_Local.begin(), m_Local.end(), local);
    if (it == m_Local.end())
        return;
    m_Local.erase(it);
    local->~TreeLocalWind();
    m_Pool->Deallocate(local);
}

Vector3f TreeWindManager::GetGlobalWindVector()
{
    // The sum is cached until Update moves m_LastUpdate on. If Update last ran at 5.0 and the
    // cache is stamped 4.9, the first call sums the zones and stamps 5.0; later calls reuse that
    // until the next Update. The initial -1 forces the first sum.
    if (m_GlobalWindTime < m_LastUpdate || m_GlobalWindTime < 0.0)
    {
        // An empty box will do, because directional zones ignore the bounds.
        m_GlobalWind = SumWindZones(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), kWindZoneDirectional);
        m_GlobalWindTime = m_LastUpdate;
    }
    return m_GlobalWind;
}

void TreeWindManager::Update(float time)
{
    const Vector3f global = GetGlobalWindVector();
    for (GlobalEntry& entry : m_Global)
    {
        if (entry.needsUpdate)
        {
            // The target is set before advancing, so a new transition starts at the wind's
            // previous time and already shows in this update's output.
            Follow(*entry.wind, global);
            entry.wind->Advance(true, time);
            entry.needsUpdate = false;
        }
        else
            entry.wind->SetTime(time);
    }
    for (TreeLocalWind* local : m_Local)
    {
        if (local->needsUpdate)
        {
            // Local winds take only the non-directional zones that reach their own bounds;
            // directional wind goes to the global winds alone.
            Follow(local->wind, SumWindZones(local->bounds, kWindZoneSpherical));
            local->wind.Advance(true, time);
            local->needsUpdate = false;
        }
        else
            local->wind.SetTime(time);
    }
    // Set last: this is what makes the cached global wind stale for the next caller.
    m_LastUpdate = time;
}

void TreeWindManager::UpdateWind()
{
    TreeWindManager* manager = GetTreeWindManager();
    TimeManager* time = GetTimeManagerPtr();
    // Does nothing before the manager is created or after it is destroyed.
    if (manager != nullptr && time != nullptr)
        manager->Update(static_cast<float>(time->GetCurTime()));
}

TreeWindManager* GetTreeWindManager()
{
    return s_WindManager;
}

void CreateTreeWindManager()
{
    // A second call keeps the existing manager along with its registered winds.
    if (s_WindManager != nullptr)
        return;
    s_WindManager = ORVIX_NEW(TreeWindManager, kMemRenderer)();
}

void DestroyTreeWindManager()
{
    if (s_WindManager == nullptr)
        return;
    ORVIX_DELETE(s_WindManager, kMemRenderer);
    // Cleared so that UpdateWind skips its work from here on and a later create can build a new
    // manager.
    s_WindManager = nullptr;
}

// Deliberately does nothing when called: a reference to it from another object file is enough for
// a linker to take this one from a static library, together with its static registration.
void KeepTreeWindStartupEntry()
{
}
