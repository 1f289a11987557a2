// The graphics settings' shaders of the deferred paths reach the render paths as materials, and
// the settings reach shaders and materials through one access object installed here.
#pragma once

// With the render paths (graphics start-up), and their removal at shut-down.
void InstallRenderPathMaterials();
void RemoveRenderPathMaterials();
