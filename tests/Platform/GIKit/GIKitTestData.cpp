/*
 * Builds kit files in memory by filling the kit's structs from generated arrays and passing each
 * through its Write function, so the bytes have the layout the readers expect. The system's id
 * ties the parts together: it goes into all four system files and is the one dependency of both
 * the radiosity core and the probe set. A second function gives the flat environment texels for a
 * solve.
 */
#include "tests/Platform/GIKit/GIKitTestData.h"

#include "Platform/GIKit/GIKitFormats.h"
#include "Platform/GIKit/GIKitMemoryStream.h"

GIKitTestFiles MakeGIKitTestFiles(const Geo::GeoGuid& system, const Geo::GeoGuid& probeSet, uint32_t width, uint32_t height, uint32_t probeCount)
{
    using namespace Enlighten;
    const uint32_t count = width * height;
    const uint32_t r = 8;
    std::vector<InputSample> samples(count);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            samples[y * width + x] = InputSample{ uint16_t(x), uint16_t(y), { float(x), 0.0f, float(y) }, { 0.0f, 1.0f, 0.0f } };
    // Half the sky is open: the upper faces see it, the lower ones are blocked by the ground.
    std::vector<uint8_t> visibility(size_t(count) * 6 * r * r, 0);
    // Each sample has 6 faces of 64 bytes. t / 64 is the face, so t from 192 to 255 (face 3) stays
    // 0 and the other five faces get 200.
    for (uint32_t s = 0; s < count; ++s)
        for (uint32_t t = 0; t < 6 * r * r; ++t)
            visibility[size_t(s) * 6 * r * r + t] = (t / (r * r)) == 3 ? 0 : 200;
    std::vector<FormFactor> factors;
    // A chain: sample s receives from s + 1, and the last one from nobody. 3 × 2 samples give 5
    // factors, the last with source 5.
    for (uint32_t s = 0; s < count; ++s)
        if (s + 1 < count)
            factors.push_back(FormFactor{ s, 0, 0, s + 1, 0.1f });
    GeoGuid dependency = system;
    GeoGuid material = { system.A ^ 0x55, system.B };
    std::vector<uint16_t> texelMaterials(count, 0);

    GIKitTestFiles files;
    Geo::MemoryStream iws, vis, rsc, taw, rpc;
    // The structs only point into the local vectors, so those must keep their size until the Write
    // call is done.
    InputWorkspace w = { system, 5, width, height, count, samples.data() };
    WriteInputWorkspaceToStream(w, iws);
    VisibilityData v = { system, count, r, visibility.data() };
    WriteVisibilityDataToStream(v, vis);
    RadSystemCore c = { system, 5, count, width, height, width, height, 1, &dependency, uint32_t(factors.size()), factors.data() };
    WriteRadSystemCoreToStream(c, rsc);
    AlbedoWorkspaceMaterialData a = { system, width, height, 1, &material, texelMaterials.data() };
    WriteAlbedoWorkspaceToStream(a, taw);
    std::vector<float> positions(size_t(probeCount) * 3, 1.0f);
    std::vector<uint8_t> probeVisibility(size_t(probeCount) * 6 * r * r, 255);
    std::vector<ProbeFormFactor> probeFactors;
    // The count test guards the modulo below against an empty system.
    for (uint32_t p = 0; p < probeCount && count > 0; ++p)
        probeFactors.push_back(ProbeFormFactor{ p, 0, 0, p % count, 0.5f, { 0.0f, -1.0f, 0.0f } });
    RadProbeSetCore p = { probeSet, 5, probeCount, r, positions.data(), probeVisibility.data(), 1, &dependency, uint32_t(probeFactors.size()), probeFactors.data() };
    WriteRadProbeSetCoreToStream(p, rpc);
    files.iws = iws.GetBytes();
    files.vis = vis.GetBytes();
    files.rsc = rsc.GetBytes();
    files.taw = taw.GetBytes();
    files.rpc = rpc.GetBytes();
    return files;
}

std::vector<float> MakeFlatGIEnvironment(float value)
{
    std::vector<float> texels(6 * 64 * 4, value);
    // Every fourth float is alpha and stays 1 whatever the value is.
    for (size_t i = 3; i < texels.size(); i += 4)
        texels[i] = 1.0f;
    return texels;
}
