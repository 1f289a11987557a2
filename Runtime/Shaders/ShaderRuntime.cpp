// The shader runtime's process-wide state: the built-in shader lookup, the colour-space query, the
// built-in tables, the time parameters, and the clean-up steps.
#include "Runtime/Shaders/ShaderRuntime.h"

#include <cmath>

#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
    // Fills the built-in parameter block with time and colour-space values, and starts and stops
    // the tables behind it. CreateBuiltinShaderTables runs once and raises a flag that
    // CleanupShaderRuntime lowers, so the pair can be repeated. SetTimeShaderProperties recomputes
    // its vectors from the time manager on every call and passes the block on to
    // SetColorSpaceConstants. CleanupShaderGraphics resets the values but leaves the block and the
    // flag alone.
    BuiltinShaderLookup s_BuiltinShaderLookup = nullptr;
    bool s_TablesCreated = false;

    // The delta-time parameters stay inside [0.005, 0.2] so that 1 / dt is always finite.
    float ClampShaderDeltaTime(float dt)
    {
        // Written as a negated test so that NaN, which fails every comparison, also lands on
        // 0.005. A paused frame's 0 becomes 0.005 (1 / dt = 200), and a 0.5 s hitch becomes 0.2 (1
        // / dt = 5).
        if (!(dt >= 0.005f))
            return 0.005f;
        return dt > 0.2f ? 0.2f : dt;
    }

    void SetColorSpaceConstants(BuiltinShaderValues& values, int32_t colorSpace)
    {
        // Only 1 counts as linear, so both 0 and -1 take the else branch for the four vectors
        // below.
        const bool linear = colorSpace == 1;
        if (linear)
        {
            values.SetVector(kShaderVecColorSpaceGrey, Vector4f(0.214041144f, 0.214041144f, 0.214041144f, 0.5f));
            values.SetVector(kShaderVecColorSpaceDouble, Vector4f(4.5947938f, 4.5947938f, 4.5947938f, 2.0f));
            const float v = 0.0400020517f;
            // The fourth component is the remainder to one: about 0.96 here, about 0.779 in the
            // other branch.
            values.SetVector(kShaderVecColorSpaceDielectricSpec, Vector4f(v, v, v, 1.0f - v));
            values.SetVector(kShaderVecColorSpaceLuminance, Vector4f(0.0396819152f, 0.45802179f, 0.00609653955f, 1.0f));
        }
        else
        {
            values.SetVector(kShaderVecColorSpaceGrey, Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
            values.SetVector(kShaderVecColorSpaceDouble, Vector4f(2.0f, 2.0f, 2.0f, 2.0f));
            const float v = 0.220922261f;
            values.SetVector(kShaderVecColorSpaceDielectricSpec, Vector4f(v, v, v, 1.0f - v));
            values.SetVector(kShaderVecColorSpaceLuminance, Vector4f(0.22f, 0.707f, 0.071f, 0.0f));
        }
        // Unlike the others, only the gamma space proper (0) takes the gamma row here; "no
        // settings" (-1) takes the linear one.
        if (colorSpace == 0)
            values.SetVector(kShaderVecLightGammaCorrectionConsts, Vector4f(0.579373181f, 0.0217741616f, 97.005867f, 0.60024792f));
        else
            values.SetVector(kShaderVecLightGammaCorrectionConsts, Vector4f(0.785398185f, 0.159154937f, 8.0f, 0.797884524f));
    }
}

void SetBuiltinShaderLookup(BuiltinShaderLookup lookup)
{
    s_BuiltinShaderLookup = lookup;
}

BuiltinShaderLookup GetBuiltinShaderLookup()
{
    return s_BuiltinShaderLookup;
}

void CreateBuiltinShaderTables()
{
    if (s_TablesCreated)
        return;
    InitShaderKeywords();
    // Called for its side effect: the first access creates the block.
    GetBuiltinShaderValues();
    s_TablesCreated = true;
}

bool AreBuiltinShaderTablesCreated()
{
    return s_TablesCreated;
}

void SetTimeShaderProperties(float time)
{
    const TimeManager* timeManager = GetTimeManagerPtr();
    float t = time;
    // Zero is a real time; only a negative value asks for the level time.
    if (t < 0.0f)
        t = timeManager != nullptr ? static_cast<float>(timeManager->GetTimeSinceLevelLoad()) : 0.0f;

    BuiltinShaderValues& values = GetBuiltinShaderValues();
    // At t = 10 this gives (0.5, 10, 20, 30).
    values.SetVector(kShaderVecTime, Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t));
    values.SetVector(kShaderVecSinTime, Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    values.SetVector(kShaderVecCosTime, Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    const float pi = 3.14159274f;
    // For t >= 0, fmod keeps each component in [0, pi). At t = 4 the inputs 4, 8, 12 and 16 give
    // about 0.858, 1.717, 2.575 and 0.292.
    values.SetVector(kShaderVecPiTime, Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi)));

    const float dt = ClampShaderDeltaTime(timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f);
    const float sdt = ClampShaderDeltaTime(timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f);
    values.SetVector(kShaderVecDeltaTime, Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    // The colour space is read again on each call, so a switch reaches the block the next time the
    // time is set.
    SetColorSpaceConstants(values, GetActiveColorSpace());
}

void CleanupShaderRuntime()
{
    // The temporary pool has destroyed its textures by now; the grab textures only go from the list.
    PassForge::ForgetGrabTextures();
    Shader::CleanupShaderClass();
    CleanupShaderKeywords();
    DestroyBuiltinShaderValues();
    // Without this, the next CreateBuiltinShaderTables would return early and leave the keyword
    // registry unbuilt.
    s_TablesCreated = false;
}

void CleanupShaderGraphics()
{
    // The pointer form may answer null, in which case there is nothing to reset.
    if (BuiltinShaderValues* values = GetBuiltinShaderValuesPtr())
        values->Reset();
}
