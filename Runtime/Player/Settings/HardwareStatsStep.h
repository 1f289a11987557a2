// Start-up's hardware statistics step: the shell installs the report as its sender, and the step
// hands it the settings the report carries only when the player settings allow a report.
#pragma once

class BuildSettings;
class PlayerSettings;

// Receives the player settings (bundle identifier, cloud project ID) and the build settings (engine
// version text), which may be null.
typedef void (*HardwareStatsSender)(const PlayerSettings& playerSettings, const BuildSettings* buildSettings);

// Null removes the sender.
void SetHardwareStatsSender(HardwareStatsSender sender);

// Runs the installed sender when a player settings manager exists and its submitAnalytics is set;
// true when the sender ran.
bool RunHardwareStatsStep();
