// The audio tests' shared manager scope.
#include "tests/Runtime/Audio/AudioTestSupport.h"

#include "Platform/AudioKit/AudioKitTesting.h"
#include "Runtime/Core/Managers/ManagerContext.h"

// Brackets a test with one AudioManager placed in the manager context and host hooks that route
// configuration notices to RecordNotice, which logs the flag and then runs the optional callback.
// The log, callback and current-manager pointer are static, so scopes must not overlap: a second
// would clear the first one's notices and replace its manager.
std::vector<bool> AudioManagerScope::s_Notices;
void (*AudioManagerScope::s_OnNotice)(AudioManager& manager) = nullptr;

namespace
{
    AudioManager* s_Current = nullptr;

    void RecordNotice(bool deviceWasChanged)
    {
        AudioManagerScope::s_Notices.push_back(deviceWasChanged);
        if (AudioManagerScope::s_OnNotice != nullptr && s_Current != nullptr)
            AudioManagerScope::s_OnNotice(*s_Current);
    }
}

AudioManagerScope::AudioManagerScope() : manager(kMemBaseObject)
{
    AudioKit::Testing::ClearFailures();
    AudioKit::Testing::ClearInitCalls();
    s_Notices.clear();
    s_OnNotice = nullptr;
    AudioHostHooks hooks;
    hooks.notifyConfigurationChanged = &RecordNotice;
    SetAudioHostHooks(hooks);
    SetAudioSteppedOutputRate(30);
    s_Current = &manager;
    SetManagerInContext(kAudioManagerSlot, &manager);
}

AudioManagerScope::~AudioManagerScope()
{
    // Cleanup comes first, while the context slot and hooks still point at this manager.
    manager.CleanupBeforeDestroy();
    SetManagerInContext(kAudioManagerSlot, nullptr);
    s_Current = nullptr;
    SetAudioHostHooks(AudioHostHooks());
    SetAudioSteppedOutputRate(0);
    AudioKit::Testing::ClearFailures();
}
