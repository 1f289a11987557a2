// The script API's preferences calls, answered by the preferences store.
#include "Runtime/Player/Startup/PlayerPrefsForScripts.h"

#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/ScriptAPI/PlayerPrefsBindings.h"

void InstallPlayerPrefsForScripts()
{
    static const PlayerPrefsScriptStore kCalls = { &PlayerPrefs::SetInt, &PlayerPrefs::SetFloat, &PlayerPrefs::SetString,
        &PlayerPrefs::GetInt, &PlayerPrefs::GetFloat, &PlayerPrefs::GetString, &PlayerPrefs::DeleteAll };
    SetPlayerPrefsScriptStore(&kCalls);
}
