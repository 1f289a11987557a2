// The effect showcase's own texts: what its GUI rows and labels show, the interval's default and
// filter, the names that swap the ground, the spawn-height prefixes, and the routines' names.
#pragma once

namespace Game::ShowcaseTexts
{
    inline constexpr const char* kCaption = "Effect";
    inline constexpr const char* kPrevious = "<";
    inline constexpr const char* kNext = ">";
    inline constexpr const char* kStatus = "Click the ground to spawn";
    inline constexpr const char* kClearHint = "Delete clears the copies";
    inline constexpr const char* kOrbitOn = "Stop orbit";
    inline constexpr const char* kOrbitOff = "Start orbit";
    inline constexpr const char* kAutoSpawnOn = "Stop spawning";
    inline constexpr const char* kAutoSpawnOff = "Spawn every";
    inline constexpr const char* kGroundOn = "Hide ground";
    inline constexpr const char* kGroundOff = "Show ground";
    inline constexpr const char* kSlowMotionOn = "Full speed";
    inline constexpr const char* kSlowMotionOff = "Slow motion";
    inline constexpr const char* kDefaultInterval = "1.0";
    // Whatever is not a digit or a point leaves the interval as it is typed.
    inline constexpr const char* kIntervalFilter = "[^0-9.]";
    inline constexpr int kIntervalMaxLength = 10;
    inline constexpr const char* kCounterFormat = "{0} / {1}";
    inline constexpr const char* kCameraAxis = "Vertical";
    inline constexpr const char* kAutoSpawnRoutine = "AutoSpawnRoutine";
    inline constexpr const char* kPruneRoutine = "PruneRoutine";
    inline constexpr const char* kBadIntervalError = "The spawn interval is not a number, auto-spawn stops: ";

    // The effects shown on the second ground.
    inline constexpr const char* kAltGroundNames[2] = { "SnowFlurry", "IceSpray" };

    struct SpawnHeight
    {
        const char* prefix;
        float height;
    };
    // In the order they are tried: the first prefix that begins an effect's name gives its height.
    inline constexpr SpawnHeight kSpawnHeights[24] = {
        { "Sparks", 0.15f }, { "SmokePuff", 1.0f }, { "IceSpray", 1.0f }, { "Torch", 2.0f }, { "Tor", 1.5f }, { "Firework", 2.5f },
        { "SnowFlurry", 1.0f }, { "OrbitingSparks", 1.0f }, { "RotatingRing", 1.0f }, { "LoopingFire", 0.05f }, { "BallisticDebris", 0.05f },
        { "SpinningTrail", 2.0f }, { "GlowBurst", 1.5f }, { "Fountain", 1.0f }, { "Geyser", 2.0f }, { "Mist", 1.0f }, { "Puddle", 0.05f },
        { "Frost", 0.05f }, { "Scorch", 0.05f }, { "Beacon", 2.0f }, { "Comet", 1.0f }, { "Vortex", 1.0f }, { "Aurora", 2.4f }, { "Ember", 0.05f },
    };
}
