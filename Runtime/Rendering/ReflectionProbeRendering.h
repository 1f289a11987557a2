// The reflection probes' renders: after a frame's off-screen cameras, the probe manager's requests
// of the frame run here, drawing the hidden probe camera into each probe's cube or card texture.
#pragma once

class GfxDevice;
class ReflectionProbes;

// The manager's update (records, requests of probes refreshing every frame), then its immediate
// requests and one queued request, each rendered on the device, blurred and finished as it asks.
void UpdateReflectionProbes(GfxDevice& device, ReflectionProbes& probes);
