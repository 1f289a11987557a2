// The rendering paths' scene, one data folder a path: "Main Camera" (drawing with the given
// rendering path) over a lightmapped floor, a sphere lit by light probes, a metallic box inside a
// custom reflection probe and a box on the layer the point light leaves out, under a sun that casts
// shadows, a point light and a spot light. Every quality level lights each of them per pixel and
// draws without multisampling, so the forward frame and the deferred ones light alike.
#pragma once

#include <cstdint>
#include <string>

// The frame the scene is drawn at: small, since a test draws it once a path.
constexpr int kRenderPathsScreenWidth = 128;
constexpr int kRenderPathsScreenHeight = 72;

// The whole data folder with the scene as level 0, its camera on the rendering path (0 vertex lit,
// 1 forward, 2 light prepass, 3 deferred shading). False, logged, on the first failure.
bool WriteRenderPathsDataFolder(const std::string& dataFolder, int32_t renderingPath);
