// The two interface clips the menus' handlers start with; nothing plays without a bank or its clips.
#pragma once

#include "Scripts/Game/Audio/SoundBank.h"

namespace Game
{
    inline void PlayMenuClip(bool close)
    {
        SoundBank* bank = SoundBank::Instance();
        if (bank != nullptr && bank->menuClips != nullptr)
            bank->Play(close ? bank->menuClips->close : bank->menuClips->click, 0.0f);
    }

    inline void PlayClickClip() { PlayMenuClip(false); }
    inline void PlayCloseClip() { PlayMenuClip(true); }
}
