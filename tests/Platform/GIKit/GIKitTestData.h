// Small, valid kit data for tests and fuzz seeds: a flat patch of samples facing up with open sky,
// form factors between neighbouring samples, its albedo workspace and a probe set above it.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/GIKit/GIKit.h"

struct GIKitTestFiles
{
    std::vector<uint8_t> iws, vis, rsc, taw, rpc;
};

// The five files of one system of width × height samples (output of the same size) and of a probe
// set of probeCount probes that sees it.
GIKitTestFiles MakeGIKitTestFiles(const Geo::GeoGuid& system, const Geo::GeoGuid& probeSet, uint32_t width, uint32_t height, uint32_t probeCount);

// A flat white environment of resolution 8 (6 × 64 RGBA floats).
std::vector<float> MakeFlatGIEnvironment(float value);
