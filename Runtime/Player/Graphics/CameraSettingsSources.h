#pragma once

// Hands the cameras, the render-node batcher and the billboard batches the player, quality and
// build settings they read each frame. Installed once graphics start; removed at clean-up.
void InstallCameraSettingsSources();
void RemoveCameraSettingsSources();
