#pragma once

// Hands lighting, the render-node batcher and the billboard batches the quality and build settings
// and the built-in resources they read each frame. Installed once graphics start; removed at
// clean-up.
void InstallCameraSettingsSources();
void RemoveCameraSettingsSources();
