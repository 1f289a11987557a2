// Fuzz target: arbitrary bytes read as a particle system and as a particle renderer by the native,
// byte-swapped and converting reads. After the reads' consistency checks every clamped setting must
// lie in its range (never NaN), and the values the simulation derives from the settings (capacity
// estimate, curve ranges and values, gradient lookups) are computed. Byte 0 picks the class (odd:
// renderer), the rest is laid out as ObjectReadFuzzing.h says.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    // Set by LLVMFuzzerInitialize before the first input arrives. It points at a static local
    // there, so nothing here deletes it.
    TwoObjectReadFuzzing<ParticleSystem, ParticleSystemRenderer>* s_Fuzzing = nullptr;

    // Traps instead of using assert, so a broken rule still stops the run in builds that define
    // NDEBUG.
    void Require(bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    // Both ends are inclusive. A NaN fails both comparisons, so one call tests the range and rules
    // out NaN, and finite ends rule out infinity too.
    bool Within(float value, float lo, float hi)
    {
        return value >= lo && value <= hi;
    }

    // The 0 and 1 handed to AddClassSeeds are the class choice, even for the system and odd for
    // the renderer. The name prefixes keep the two sets of system seeds apart.
    void WriteParticleSystemReadSeeds(FuzzSeedWriter& writer)
    {
        ParticleSystem system(kMemBaseObject);
        AddClassSeeds(writer, system, 0, "default-");
        // Curves and gradients off their defaults, every module on.
        InitialModule& initial = system.GetInitialModule();
        initial.startLifetime.SetMinMaxState(kMMCTwoCurves);
        // The highest key (4.0 at 0.3) lies inside the curve, so a range search that looked only
        // at the two ends would miss it.
        const Keyframe keys[4] = { Keyframe(0.0f, 1.0f), Keyframe(0.3f, 4.0f), Keyframe(0.6f, 2.0f), Keyframe(1.0f, 0.5f) };
        initial.startLifetime.GetMaxCurve().Assign(keys, keys + 4);
        initial.startSpeed.SetMinMaxState(kMMCTwoConstants);
        initial.startColor.minMaxState = kMMGRandomBetweenTwoGradients;
        initial.startColor.minGradient.m_NumAlphaKeys = 3;
        initial.startColor.minGradient.m_AlphaTimes[1] = 30000;
        initial.startColor.minGradient.m_AlphaTimes[2] = 65535;
        system.GetEmissionModule().settings.m_BurstCount = 4;
        // Row 2 lies below the 4 rows set here, which is the relation UseSystem demands after a
        // read.
        system.GetUVModule().tilesY = 4;
        system.GetUVModule().rowIndex = 2;
        // The casts give the braced list a single element type; without them the loop could not
        // deduce one from six different module pointers.
        for (ParticleSystemModule* module : { static_cast<ParticleSystemModule*>(&system.GetSizeModule()),
                 static_cast<ParticleSystemModule*>(&system.GetColorModule()), static_cast<ParticleSystemModule*>(&system.GetUVModule()),
                 static_cast<ParticleSystemModule*>(&system.GetVelocityModule()), static_cast<ParticleSystemModule*>(&system.GetCollisionModule()),
                 static_cast<ParticleSystemModule*>(&system.GetClampVelocityModule()) })
            module->SetEnabled(true);
        AddClassSeeds(writer, system, 0, "modules-");

        ParticleSystemRenderer renderer(kMemBaseObject);
        renderer.m_RenderMode = kParticleRenderMesh;
        AddClassSeeds(writer, renderer, 1, "renderer-");
    }

    // Takes a non-const reference, which is why UseSystem passes curves from non-const modules and
    // fetches the emission module again for its rate.
    void UseCurve(MinMaxCurve& curve)
    {
        float lo = 0.0f, hi = 0.0f;
        curve.FindMinMax(lo, hi);
        // Written as a negation, so this rejects only reversed ends; a NaN at either end passes.
        Require(!(lo > hi));
        // The integrated ranges are asked for only when the curve has a polynomial form or can be
        // given one. They overwrite lo and hi and are not checked: the calls are made for the work
        // they do.
        if (CanBuildPolynomialCurves(curve) || curve.IsOptimized())
        {
            curve.FindMinMaxIntegrated(lo, hi);
            curve.FindMinMaxDoubleIntegrated(lo, hi);
        }
        for (float t : { 0.0f, 0.5f, 1.0f })
            (void)curve.Evaluate(t, 0.5f);
    }

    // The optimized form and the gradient itself are evaluated at the same times, so both lookup
    // paths run on whatever keys the read produced.
    void UseGradient(const MinMaxGradient& gradient)
    {
        OptimizedGradient maxForm{}, minForm{};
        gradient.InitializeOptimized(maxForm, minForm);
        for (float t : { 0.0f, 0.3f, 1.0f })
        {
            (void)EvaluateOptimizedGradient(maxForm, t);
            (void)MinMaxGradient::EvaluateTwoGradients(gradient, t, 100);
        }
    }

    // The range checks come before the derived values, so a bad setting stops at its own Require
    // and not somewhere inside the curve or gradient code.
    void UseSystem(ParticleSystem& system, uint32_t)
    {
        const ParticleSystemReadOnlyState& settings = system.GetReadOnlyState();
        Require(Within(settings.lengthInSec, 0.1f, 100000.0f));
        // Settings without an upper limit need both tests: the comparison rejects NaN and
        // negatives, isfinite rejects positive infinity.
        Require(settings.startDelay >= 0.0f && std::isfinite(settings.startDelay));
        Require(settings.speed >= 0.0f && std::isfinite(settings.speed));

        InitialModule& initial = system.GetInitialModule();
        Require(Within(initial.startLifetime.GetScalar(), 0.05f, 100000.0f));
        Require(initial.startSize.GetScalar() >= 0.0f && std::isfinite(initial.startSize.GetScalar()));
        Require(initial.maxNumParticles >= 0);

        const ShapeModule& shape = system.GetShapeModule();
        // kShapeLine is the highest type accepted, so a shape numbered after it traps here until
        // this bound is moved.
        Require(shape.type >= 0 && shape.type <= kShapeLine);
        Require(shape.placementMode >= kPlacementVertex && shape.placementMode <= kPlacementTriangle);
        Require(Within(shape.angle, 0.0f, 90.0f) && Within(shape.arc, 0.0f, 360.0f));
        Require(shape.radius >= 0.01f && std::isfinite(shape.radius));
        for (float value : { shape.length, shape.boxX, shape.boxY, shape.boxZ })
            Require(value >= 0.0f && std::isfinite(value));

        const EmissionSettings& emission = system.GetEmissionModule().settings;
        // Must hold before the loop below uses the count to index burstTime.
        Require(emission.m_BurstCount <= EmissionSettings::kMaxBursts);
        Require(emission.rate.GetScalar() >= 0.0f && std::isfinite(emission.rate.GetScalar()));
        for (int i = 0; i < emission.m_BurstCount; ++i)
            Require(emission.burstTime[i] >= 0.0f && std::isfinite(emission.burstTime[i]));

        const UVModule& uv = system.GetUVModule();
        // Rows count from zero: with tilesY at 4, rowIndex may be 0 to 3.
        Require(uv.tilesX >= 1 && uv.tilesY >= 1 && uv.rowIndex >= 0 && uv.rowIndex < uv.tilesY);
        Require(uv.animationType == 0 || uv.animationType == 1);
        // Cycles are a whole number kept in a float: 2.0 passes, 2.5 truncates to 2.0 and traps.
        // Infinity equals its own truncation, hence the isfinite test.
        Require(uv.cycles >= 1.0f && std::isfinite(uv.cycles) && uv.cycles == std::trunc(uv.cycles));
        Require(Within(uv.frameOverTime.GetScalar(), 0.0f, 1.0f));

        const ClampVelocityModule& clamp = system.GetClampVelocityModule();
        Require(Within(clamp.dampen, 0.0f, 1.0f));
        for (const MinMaxCurve* curve : { &clamp.x, &clamp.y, &clamp.z, &clamp.magnitude })
            Require(curve->GetScalar() >= 0.0f && std::isfinite(curve->GetScalar()));

        const CollisionModule& collision = system.GetCollisionModule();
        Require(Within(collision.dampen, 0.0f, 1.0f) && Within(collision.bounce, 0.0f, 2.0f));
        Require(Within(collision.energyLossOnCollision, 0.0f, 1.0f));
        Require(collision.particleRadius >= 0.01f && std::isfinite(collision.particleRadius));

        const Vector2f sizeRange = system.GetSizeBySpeedModule().range;
        // The ends must lie about 0.001 apart: 1.0 and 1.0005 trap. Adding to the low end and
        // subtracting from the high end can round differently, so the three forms here are not
        // interchangeable for pairs right at the gap.
        Require(std::isfinite(sizeRange.x) && std::isfinite(sizeRange.y) && !(sizeRange.x > sizeRange.y - 0.001f));
        const Vector2f rotationRange = system.GetRotationBySpeedModule().range;
        Require(std::isfinite(rotationRange.x) && std::isfinite(rotationRange.y) && !(rotationRange.x + 0.001f > rotationRange.y));
        const Vector2f colorRange = system.GetColorBySpeedModule().range;
        Require(std::isfinite(colorRange.x) && std::isfinite(colorRange.y) && !(colorRange.y - 0.001f < colorRange.x));

        // The estimate may exceed the reserve limit by up to 262140.
        Require(system.EstimateMaxParticles() <= ParticleSystem::kMaxReservedParticles + 4u * 65535u);
        (void)system.SupportsProceduralMode();
        UseCurve(initial.startLifetime);
        UseCurve(initial.startSpeed);
        UseCurve(system.GetEmissionModule().settings.rate);
        UseCurve(system.GetVelocityModule().x);
        UseCurve(system.GetRotationModule().curve);
        UseGradient(initial.startColor);
        UseGradient(system.GetColorModule().gradient);
    }

    void UseRenderer(ParticleSystemRenderer& renderer, uint32_t)
    {
        // The consistency check is run explicitly here, so the two requirements below test the
        // state it leaves.
        renderer.CheckConsistency();
        Require(renderer.m_MaxParticleSize >= 0.0f && std::isfinite(renderer.m_MaxParticleSize));
        Require(Within(renderer.m_NormalDirection, 0.0f, 1.0f));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    // As a static local this is constructed after InitializeSerializeFuzzing has run; at namespace
    // scope it would be constructed before. The callbacks follow the order of the template
    // arguments.
    static TwoObjectReadFuzzing<ParticleSystem, ParticleSystemRenderer> fuzzing(&UseSystem, &UseRenderer);
    s_Fuzzing = &fuzzing;
    WriteFuzzSeedsIfAsked(argc, argv, WriteParticleSystemReadSeeds);
    return 0;
}

// Inputs of every length, empty ones included, go straight to Read, so no byte may be looked at
// here without a size test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
