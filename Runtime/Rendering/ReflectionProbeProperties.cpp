// The reflection probes' shader values of a renderer, written as the forward and prepass loops
// draw it.
#include "Runtime/Rendering/ReflectionProbeProperties.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    // Index 0 and 1 of each array match the two slots of a blend record, so one loop index picks
    // both the names and the slot they describe.
    struct ProbePropertyNames
    {
        FastPropertyName cube[2], hdr[2], boxMax[2], boxMin[2], position[2];
        ProbePropertyNames()
        {
            cube[0].Init("orvix_SpecCube0");
            cube[1].Init("orvix_SpecCube1");
            hdr[0].Init("orvix_SpecCube0_HDR");
            hdr[1].Init("orvix_SpecCube1_HDR");
            boxMax[0].Init("orvix_SpecCube0_BoxMax");
            boxMax[1].Init("orvix_SpecCube1_BoxMax");
            boxMin[0].Init("orvix_SpecCube0_BoxMin");
            boxMin[1].Init("orvix_SpecCube1_BoxMin");
            position[0].Init("orvix_SpecCube0_ProbePosition");
            position[1].Init("orvix_SpecCube1_ProbePosition");
        }
    };

    // Built on the first call and shared by later ones, so the names are initialised once rather
    // than for each renderer.
    const ProbePropertyNames& ProbeNames()
    {
        static const ProbePropertyNames names;
        return names;
    }

    // Meaningful just for a name whose IsBuiltin() holds, which both callers test first; the
    // masked index is then used as a slot of the device's built-in values.
    int32_t BuiltinSlotOf(FastPropertyName name)
    {
        return int32_t(uint32_t(name.index) & FastPropertyName::kIndexMask);
    }

    // The pending block gets the vector in every case. A built-in name is also written to the
    // device's table, so the two stores agree on the value.
    void SetProbeVector(RenderNodeBatcher& batcher, BuiltinShaderParamValues& values, FastPropertyName name, const Vector4f& v)
    {
        const float value[4] = { v.x, v.y, v.z, v.w };
        batcher.GetPendingProperties().AddVector(name, value);
        if (name.IsBuiltin())
            values.SetVector(BuiltinSlotOf(name), v);
    }
}

void ApplyClearedReflectionProbes(ReflectionProbeBlend& record, RenderNodeBatcher& batcher)
{
    record.Clear();
    SetReflectionProbeProperties(batcher, record);
}

void SetReflectionProbeProperties(RenderNodeBatcher& batcher, const ReflectionProbeBlend& record)
{
    // Nodes already queued belong to the previous probe values, so they have to be drawn before
    // either store changes.
    batcher.Flush();
    const ProbePropertyNames& names = ProbeNames();
    BuiltinShaderParamValues& values = batcher.GetDevice().GetBuiltinParamValues();
    for (int32_t i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlendSlot& slot = record.probes[i];
        batcher.GetPendingProperties().AddTexture(names.cube[i], kTexDimCube, slot.textureID);
        if (names.cube[i].IsBuiltin())
        {
            PassForge::TexEnv& env = values.textures[BuiltinSlotOf(names.cube[i])];
            env.textureID = slot.textureID;
            env.effectiveTextureID = slot.textureID;
            env.dimension = kTexDimCube;
        }
        // The slot holds centre and half size, the shader gets corners: centre (0, 1, 0) with
        // extent (5, 2, 5) gives max (5, 3, 5) and min (-5, -1, -5).
        const Vector3f hi = slot.boxCenter + slot.boxExtent;
        const Vector3f lo = slot.boxCenter - slot.boxExtent;
        SetProbeVector(batcher, values, names.hdr[i], slot.hdrDecode);
        SetProbeVector(batcher, values, names.boxMax[i], Vector4f(hi.x, hi.y, hi.z, 1.0f));
        // The spare w of the first probe's minimum corner carries the blend weight between the two
        // probes; the second probe's w is a constant 1.
        SetProbeVector(batcher, values, names.boxMin[i], Vector4f(lo.x, lo.y, lo.z, i == 0 ? record.blend : 1.0f));
        SetProbeVector(batcher, values, names.position[i], slot.probePosition);
    }
}
