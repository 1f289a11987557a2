// The script API's preferences calls, answered by the preferences store. The player installs them
// because the script API sits below it and cannot link the store's callers' start-up.
#pragma once

// Hands the script API's preferences calls to the store; start-up calls it before scripts can run.
void InstallPlayerPrefsForScripts();
