// Shared by the audio tests: a manager in context slot 3 whose kit runs on the null output stepped
// by its updates, the configuration-change stand-in, and the kit's testing controls reset.
#pragma once

#include <vector>

#include "Runtime/Audio/AudioManager.h"

struct AudioManagerScope
{
    AudioManagerScope();
    ~AudioManagerScope();
    AudioManagerScope(const AudioManagerScope&) = delete;
    AudioManagerScope& operator=(const AudioManagerScope&) = delete;

    AudioManager manager;
    // What the configuration-change stand-in was called with, in order.
    static std::vector<bool> s_Notices;
    // Run by the stand-in after recording, when set.
    static void (*s_OnNotice)(AudioManager& manager);
};
