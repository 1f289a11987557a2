// Tree wind: a per-tree wind simulation whose result is a block of shader vectors, the wind zones it
// follows, and the process-wide manager that advances every wind object once per frame from the
// player loop's vegetation-wind hook. Directional zones drive one global wind; spherical zones drive
// local winds around single trees. Owners of wind objects (tree renderers) and the wind zone
// component are not part of this code: they subclass WindZone and register their winds.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Managers/GlobalRandom.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class MemoryPool;
class ShaderPropertyBlock;

enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

// A wind zone: joins the process-wide zone list on construction and leaves it on destruction. Its
// owner supplies the world placement.
class WindZone
{
public:
    WindZone();
    virtual ~WindZone();
    WindZone(const WindZone&) = delete;
    WindZone& operator=(const WindZone&) = delete;

    virtual Vector3f GetWorldPosition() const = 0;
    // The transform's forward axis (0, 0, 1) in world space.
    virtual Vector3f GetWorldForward() const = 0;
    // The third column of the transform's local-to-world matrix, scale included: a zone scaled
    // along its forward axis pushes particles that much harder. Unscaled owners need not override it.
    virtual Vector3f GetWorldForwardScaled() const { return GetWorldForward(); }

    int32_t mode = kWindZoneDirectional; // 0 directional, anything else spherical
    float radius = 20.0f;
    float strength = 1.0f;
    // The strength's pulsing: none by default.
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;

    // The zone list, in the order the zones were made.
    static WindZone* GetFirstZone();
    WindZone* GetNextZone() const { return m_Next; }
    static size_t GetZoneCount();

private:
    WindZone* m_Previous;
    WindZone* m_Next;
};

// (direction x, y, z, strength) of the zone at the box; false when a spherical zone does not reach it.
// A spherical zone blows from its position towards the box's centre raised by half its height; the
// falloff decides only whether it reaches, not how strongly.
bool ComputeWindVector(const WindZone& zone, const AABB& bounds, float out[4]);
// The sum over the zones of that mode (directional, or any other value for spherical) of
// direction * strength.
Vector3f SumWindZones(const AABB& bounds, int32_t mode);

// The wind simulation of one tree. Parameters come from the tree's asset: 25 ten-point curves
// sampled at the effective strength, constants, the gust parameters and the branch anchor.
class TreeWind
{
public:
    enum
    {
        kCurvePoints = 10,
        // Oscillator rates (phase units a second).
        kCurveGlobalRate = 0,
        kCurveBranch1Rate,
        kCurveBranch2Rate,
        kCurveLeaf1RippleRate,
        kCurveLeaf1TumbleRate,
        kCurveLeaf1TwitchRate,
        kCurveLeaf2RippleRate,
        kCurveLeaf2TumbleRate,
        kCurveLeaf2TwitchRate,
        kCurveFrondRippleRate,
        kOscillatorCount,
        // Amounts.
        kCurveGlobalDistance = kOscillatorCount,
        kCurveBranch1Distance,
        kCurveBranch2Distance,
        kCurveBranchTwitch,
        kCurveBranchWhip,
        kCurveBranchTurbulence,
        kCurveLeaf1RippleDistance,
        kCurveLeaf1TumbleFlip,
        kCurveLeaf1TumbleTwist,
        kCurveLeaf1TwitchThrow,
        kCurveLeaf2RippleDistance,
        kCurveLeaf2TumbleFlip,
        kCurveLeaf2TumbleTwist,
        kCurveLeaf2TwitchThrow,
        kCurveFrondRippleDistance,
        kCurveCount,

        // Constants after the curves.
        kParamGlobalHeight = kCurveCount * kCurvePoints,
        kParamGlobalHeightExponent,
        kParamBranchTwitchFrequency,
        kParamBranchAdherenceFront,
        kParamBranchAdherenceBack,
        kParamLeafTurbulence,
        kParamLeaf1TumbleDirectionAdherence,
        kParamLeaf1TwitchSharpness,
        kParamLeaf2TumbleDirectionAdherence,
        kParamLeaf2TwitchSharpness,
        kParamFrondRippleTile,
        kParamFrondRippleLightingScalar,

        // Gusts: chance in percent, strength range, hold range, rise and fall scales.
        kParamGustFrequency = 272,
        kParamGustStrengthMax = 273,
        kParamGustStrengthMin = 274,
        kParamGustDurationMax = 275,
        kParamGustDurationMin = 276,
        kParamGustRiseScalar = 277,
        kParamGustFallScalar = 278,
        // Branch anchor offset (x, y, z) and length.
        kParamBranchAnchor = 279,
        kParamBranchAnchorLength = 282,
        kParamCount = 283,
    };

    // The shader vectors, in the order of the property names (GetPropertyName).
    enum
    {
        kOutWindVector = 0,
        kOutGlobal,
        kOutBranch,
        kOutBranchTwitch,
        kOutBranchWhip,
        kOutBranchAnchor,
        kOutBranchAdherences,
        kOutTurbulences,
        kOutLeaf1Ripple,
        kOutLeaf1Tumble,
        kOutLeaf1Twitch,
        kOutLeaf2Ripple,
        kOutLeaf2Tumble,
        kOutLeaf2Twitch,
        kOutFrondRipple,
        kOutAnimation,
        kOutputCount,
    };

    TreeWind();

    // Parameters and the owner's settings.
    float params[kParamCount];
    float strengthResponse = 5.0f;
    float directionResponse = 2.5f;
    float branchAnchorHeightOffset = 0.0f;
    float branchAnchorScale = 1.0f;
    // Gusts run only while set.
    bool gusting = false;

    // Starts transitions towards a new direction and strength from the current ones, from the time of
    // the last advance (0 before the first).
    void SetDirectionAndStrength(float x, float y, float z, float strength);
    // Moves the simulation to time; dt is 0 on the first call. Disabled: the resting output.
    void Advance(bool enabled, double time);
    // Moves the time forward without simulating, so the next advance sees a small step.
    void SetTime(double time) { m_LastTime = time; }

    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    const Vector3f& GetDirection() const { return m_Direction; }
    float GetStrength() const { return m_Strength; }
    float GetGust() const { return m_Gust; }
    float GetEffectiveStrength() const { return m_EffectiveStrength; }
    double GetLastTime() const { return m_LastTime; }
    // The parameters' branch anchor plus the normalised direction raised by the height offset, scaled
    // by the anchor length and scale.
    Vector3f GetBranchAnchor() const;

    const float (&GetOutput() const)[kOutputCount][4] { return m_Output; }
    // Sets every output vector and "_WindEnabled" (1, or 0 for the resting output) on the block.
    void ApplyTo(ShaderPropertyBlock& block) const;
    static const char* GetPropertyName(int output);

    // The generator gusts draw from: one process-wide xorshift state, seeded once with 0.
    static void SeedGustRandom(uint32_t seed);

private:
    float SampleCurve(int curve, float strength) const;
    void UpdateGust(double time, double dt);
    void WriteOutput(bool enabled);

    float m_Strength;
    Vector3f m_Direction;
    double m_LastTime;
    bool m_Enabled;
    float m_Gust;
    float m_EffectiveStrength;
    float m_GustTarget;
    double m_GustStart;
    float m_GustStartStrength;
    double m_GustRiseEnd;
    double m_GustHoldEnd;
    double m_GustFallEnd;
    double m_StrengthStart;
    double m_StrengthEnd;
    float m_StrengthFrom;
    float m_TargetStrength;
    double m_DirectionStart;
    double m_DirectionEnd;
    Vector3f m_DirectionFrom;
    Vector3f m_DirectionHalfway;
    Vector3f m_TargetDirection;
    float m_Phases[kOscillatorCount];
    float m_Output[kOutputCount][4];
};

// A local wind: a tree's bounds and its wind, from the "TreeLocalWind" pool.
struct TreeLocalWind
{
    AABB bounds;
    TreeWind wind;
    bool needsUpdate = false;
};

class TreeWindManager
{
public:
    TreeWindManager();
    ~TreeWindManager();
    TreeWindManager(const TreeWindManager&) = delete;
    TreeWindManager& operator=(const TreeWindManager&) = delete;

    // Global winds follow the directional zones. Adding twice keeps one entry.
    void AddGlobalWind(TreeWind* wind);
    void RemoveGlobalWind(TreeWind* wind);
    // Advances the wind at the next update; unflagged winds only have their time moved.
    void RequestGlobalUpdate(TreeWind* wind);
    size_t GetGlobalWindCount() const { return m_Global.size(); }

    // Local winds follow the spherical zones that reach their bounds. Null when the pool is gone.
    TreeLocalWind* CreateLocalWind(const AABB& bounds);
    void DestroyLocalWind(TreeLocalWind* local);
    size_t GetLocalWindCount() const { return m_Local.size(); }

    // The directional zones' summed wind, recomputed at most once an update.
    Vector3f GetGlobalWindVector();

    // The frame's step, with the time manager's current time.
    void Update(float time);
    // The wind's frame step, called by name from the player loop before the Update behaviours:
    // the process-wide manager's Update at the time manager's time; nothing without either.
    static void UpdateWind();

    MemoryPool* GetLocalWindPool() const { return m_Pool; }

private:
    struct GlobalEntry
    {
        TreeWind* wind;
        bool needsUpdate;
    };

    std::vector<GlobalEntry, LabelAllocator<GlobalEntry, kMemRenderer>> m_Global;
    std::vector<TreeLocalWind*, LabelAllocator<TreeLocalWind*, kMemRenderer>> m_Local;
    MemoryPool* m_Pool;
    Vector3f m_GlobalWind;
    double m_GlobalWindTime;
    double m_LastUpdate;
};

// The process-wide manager made at start-up, or null before it and after shut-down.
TreeWindManager* GetTreeWindManager();
// Makes the manager and its pool (start-up does this); and the reverse.
void CreateTreeWindManager();
void DestroyTreeWindManager();
// Names the start-up entry of this file, so that a static library link keeps it wherever the mesh
// classes are registered; it does nothing else.
void KeepTreeWindStartupEntry();
