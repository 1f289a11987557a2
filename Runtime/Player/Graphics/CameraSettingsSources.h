#pragma once

// Hands the cameras and the render-node batcher the player, quality and
// build settings they read each frame. Installed once graphics start; removed at clean-up.
void InstallCameraSettingsSources();
void RemoveCameraSettingsSources();
