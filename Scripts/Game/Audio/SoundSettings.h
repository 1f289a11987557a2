// The three sound settings in the player-preferences store. The volumes are switches: 0 is off,
// anything else on; what is heard is the audio player's own levels.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct SoundSettings : TarmicObject
    {
        TARMIC_CLASS(SoundSettings, TarmicObject, "Game", "SoundSettings", Tarmic::kTypeSealed)
        TARMIC_METHOD(GetEffectsVolume)
        TARMIC_METHOD(SetEffectsVolume)
        TARMIC_METHOD(GetMusicVolume)
        TARMIC_METHOD(SetMusicVolume)
        TARMIC_METHOD(GetSoundOption)
        TARMIC_METHOD(SetSoundOption)
        TARMIC_METHOD(ToggleEffects)
        TARMIC_METHOD(ToggleMusic)

        static float GetEffectsVolume();
        static void SetEffectsVolume(float value);
        static float GetMusicVolume();
        static void SetMusicVolume(float value);
        static bool GetSoundOption();
        static void SetSoundOption(int32_t value);
        // 1.0 when the setting is exactly 0, else 0.
        static void ToggleEffects();
        static void ToggleMusic();
    };
}

TARMIC_EXTERN_TABLE(Game::SoundSettings)
