// What the culling core and the camera's clear ask of the lighting library above them: light
// culling, the per-object light lists and the skybox. Lighting fills the table at start-up; with
// it empty a cull finds no lights and a skybox clear keeps the background colour.
#pragma once

#include <cstdint>

class Camera;
struct CullOutput;
struct CullParams;

struct LightingHooks
{
    // Before the scene-culling jobs are waited on: collect the lights and start the local-light jobs.
    void (*scheduleLightCulling)(CullParams& params, Camera* camera, CullOutput& output) = nullptr;
    // After the visible renderers are built: the local active lights and the per-object list jobs.
    void (*finishLightCulling)(CullParams& params, Camera* camera, CullOutput& output) = nullptr;
    // Frees what the two made, when the output goes.
    void (*releaseLightData)(CullOutput& output) = nullptr;
    // The camera's skybox clear (between the skybox command-buffer events).
    void (*renderSkybox)(Camera& camera) = nullptr;
    // Whether directional shadows can be collected in screen space (the camera passes 1); with it
    // unset, no camera gathers screen-space shadow receivers or renders a depth texture for them.
    bool (*screenSpaceShadowsSupported)(int32_t selector) = nullptr;
    // After the off-screen cameras of a frame: the reflection probes' records and queued renders.
    void (*updateReflectionProbes)() = nullptr;
};

void SetLightingHooks(const LightingHooks& hooks);
const LightingHooks& GetLightingHooks();
