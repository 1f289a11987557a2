// Sound settings over the player-preferences store.
#include "Scripts/Game/Audio/SoundSettings.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using OrvixEngine::PlayerPrefs;

    namespace
    {
        // Builds a script string from the key text on each call; nothing is cached here.
        TarmicString* SettingKey(const char* text) { return Tarmic::StringNewUTF8(text); }
    }

    float SoundSettings::GetEffectsVolume() { return PlayerPrefs::GetFloat(SettingKey(GameTexts::kEffectsVolumeKey)); }
    void SoundSettings::SetEffectsVolume(float value) { PlayerPrefs::SetFloat(SettingKey(GameTexts::kEffectsVolumeKey), value); }
    float SoundSettings::GetMusicVolume() { return PlayerPrefs::GetFloat(SettingKey(GameTexts::kMusicVolumeKey)); }
    void SoundSettings::SetMusicVolume(float value) { PlayerPrefs::SetFloat(SettingKey(GameTexts::kMusicVolumeKey), value); }
    // Any non-zero number counts as on, so 2 or -1 also reads as true.
    bool SoundSettings::GetSoundOption() { return PlayerPrefs::GetInt(SettingKey(GameTexts::kSoundOptionKey)) != 0; }
    // The number is stored as given, not reduced to 0 or 1.
    void SoundSettings::SetSoundOption(int32_t value) { PlayerPrefs::SetInt(SettingKey(GameTexts::kSoundOptionKey), value); }
    // A stored 0.3 becomes 0 and the next toggle gives 1.0, so an in-between value is not
    // restored. AudioPlayer caches this switch, so the change may take up to a second to be
    // noticed.
    void SoundSettings::ToggleEffects() { SetEffectsVolume(GetEffectsVolume() == 0.0f ? 1.0f : 0.0f); }
    // The music follower reads this setting every frame, so its next Update applies the change.
    void SoundSettings::ToggleMusic() { SetMusicVolume(GetMusicVolume() == 0.0f ? 1.0f : 0.0f); }
}

TARMIC_DEFINE_TABLE(Game::SoundSettings)
