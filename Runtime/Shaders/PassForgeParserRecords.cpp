/*
 * Builds, merges and frees the parsed shader tree. Channel bindings are checked and stored one at
 * a time, and a whole map can then be merged over another. Ownership runs downward through raw
 * pointers, so deleting a shader deletes its sub-shaders, their passes, and the sub-program lists
 * of normal passes. A pass copies its state when constructed, so later changes to the state it was
 * given don't reach it.
 */
#include "Runtime/Shaders/PassForgeParserRecords.h"

#include <cstdio>
#include <strings.h>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderMessageList.h"

namespace PassForge
{
    ColorValueOrProperty ColorValueOrProperty::Literal(float r, float g, float b, float a)
    {
        ColorValueOrProperty c;
        c.r = ValueOrProperty::Literal(r);
        c.g = ValueOrProperty::Literal(g);
        c.b = ValueOrProperty::Literal(b);
        c.a = ValueOrProperty::Literal(a);
        return c;
    }

    ChannelBindingMap::ChannelBindingMap()
    {
        for (int32_t& s : source)
            s = -1;
    }

    // Channels 1 and 2 cross over components 1 and 2: channel 1 to component 2 passes, channel 1
    // to component 1 fails. Components from 12 up take any channel that isn't negative, with no
    // upper limit.
    bool IsValidChannelBinding(int32_t channel, int32_t component)
    {
        if (channel < 0 || component < 0 || component >= ChannelBindingMap::kComponentCount)
            return false;
        if (component >= 12)
            return true;
        if (channel == 0)
            return component == 0;
        if (channel == 1)
            return component == 2;
        if (channel == 2)
            return component == 1;
        if (channel >= 3 && channel <= 7)
            return component >= 3 && component <= 11;
        return false;
    }

    void AddChannelBinding(ChannelBindingMap& map, int32_t channel, int32_t component, bool check, ShaderMessageList* messages)
    {
        if (check && !IsValidChannelBinding(channel, component))
        {
            if (messages)
            {
                char text[96];
                snprintf(text, sizeof(text), "Invalid channel binding (%d to %d)", channel, component);
                messages->Add(text, 0, false);
            }
            return;
        }
        // With check off, out-of-range numbers get this far, so the array write and the channel
        // shift have separate guards. Binding channel 3 to component 5 stores source[5] = 3, then
        // adds 0x20 to targetMask and 0x8 to sourceMask.
        if (component >= 0 && component < ChannelBindingMap::kComponentCount)
        {
            map.source[component] = channel;
            map.targetMask |= 1u << component;
        }
        if (channel >= 0 && channel < 32)
            map.sourceMask |= 1u << channel;
    }

    void MergeChannelBindings(ChannelBindingMap& target, const ChannelBindingMap& source)
    {
        for (int32_t component = 0; component < ChannelBindingMap::kComponentCount; ++component)
        {
            // Without this skip, the -1 of a component the source never bound would overwrite a
            // channel already in the target.
            if ((source.targetMask & (1u << component)) == 0)
                continue;
            const int32_t channel = source.source[component];
            target.source[component] = channel;
            target.targetMask |= 1u << component;
            if (channel >= 0 && channel < 32)
                target.sourceMask |= 1u << channel;
        }
    }

    void ParserProperty::AddAttribute(const std::string& attribute)
    {
        // The order must match the bits of ParserPropertyFlags, since the position is the shift:
        // HDR at position 4 sets 1 << 4, which is kPropHDR.
        static const char* const kFlagNames[] = { "HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma" };
        for (int32_t bit = 0; bit < 6; ++bit)
        {
            if (strcasecmp(attribute.c_str(), kFlagNames[bit]) == 0)
            {
                flags |= 1 << bit;
                return;
            }
        }
        if (strcasecmp(attribute.c_str(), "sRGB") == 0)
        {
            flags |= kPropGamma;
            return;
        }
        attributes.push_back(attribute);
    }

    ParserPassState::ParserPassState()
    {
        fogStart.propertyID = MakePropertyName("orvix_FogStart").index;
        fogEnd.propertyID = MakePropertyName("orvix_FogEnd").index;
        fogDensity.propertyID = MakePropertyName("orvix_FogDensity").index;
        // The literal has to come first: it replaces the whole struct, so assigning it after the
        // next line would reset colorPropertyID to -1.
        fogColor = ColorValueOrProperty::Literal(0, 0, 0, 0);
        fogColor.colorPropertyID = MakePropertyName("orvix_FogColor").index;
    }

    ParserSubProgram::ParserSubProgram()
    {
        vectorParams.reserve(8);
        matrixParams.reserve(4);
        textureParams.reserve(4);
    }

    // Deletes the list object too, so the caller's pointer is invalid afterwards. Null is
    // accepted, which lets empty program slots be passed.
    void DeleteSubProgramList(ParserSubProgramList* list)
    {
        if (!list)
            return;
        for (ParserSubProgram* subProgram : *list)
            delete subProgram;
        delete list;
    }

    ParserPass::ParserPass(const ParserPassState& fromState)
        : ParserBasePass(kParserPassNormal), state(fromState)
    {
        // The array has no initialiser and the destructor hands each slot on for deletion, so an
        // unfilled slot must be null.
        for (ParserSubProgramList*& slot : programs)
            slot = nullptr;
    }

    ParserPass::~ParserPass()
    {
        for (ParserSubProgramList* slot : programs)
            DeleteSubProgramList(slot);
    }

    ParserSubShader::~ParserSubShader()
    {
        for (ParserBasePass* pass : passes)
            delete pass;
    }

    ParserShader::~ParserShader()
    {
        for (ParserSubShader* subShader : subShaders)
            delete subShader;
    }
}
