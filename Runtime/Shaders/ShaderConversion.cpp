/*
 * Turns parsed shader text into a runtime shader from the outside in: ParseShader runs the parser,
 * ConvertParsedShader fills in the property defaults and converts the sub-shaders, and passes,
 * programs and variants are built below that. What the device cannot run drops out at several
 * levels: a variant or a pass is skipped on its own, whereas a UsePass that finds no pass removes
 * its whole sub-shader. Null reports such a loss upward, ending in a null runtime shader when no
 * sub-shader is left. One dependency list is handed to the UsePass, fallback and dependency
 * lookups, and one property-usage record per pass goes to its state and its variants.
 */
#include "Runtime/Shaders/ShaderConversion.h"

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace PassForge
{
    namespace
    {
        // Bit 11 of the built-in keyword order: variants for native shadow-map comparison.
        const int32_t kShadowsNativeKeyword = 11;

        // Copies one parsed variant into a new SubProgram. The usage record belongs to the whole
        // pass, so each variant adds to what the state and earlier variants put there.
        SubProgram* BuildSubProgram(const ParserSubProgram& parsed, PassPropertyUsage& usage)
        {
            SubProgram* variant = ORVIX_NEW(SubProgram, kMemShader)(parsed.programText, &usage);
            variant->SetKeywords(parsed.keywords);

            VertexChannelBindings& bindings = variant->GetChannelBindings();
            for (int32_t i = 0; i < VertexChannelBindings::kMaxTargets; ++i)
                bindings.sourceOfTarget[i] = static_cast<int8_t>(parsed.channelBindings.source[i]);
            bindings.targetMask = parsed.channelBindings.targetMask;
            bindings.sourceMask = parsed.channelBindings.sourceMask;
            // A variant that declares no channels still gets one: source 0 feeds target 0, and bit
            // 0 is set in both masks so that the masks agree with the table.
            if (bindings.targetMask == 0)
            {
                bindings.sourceOfTarget[0] = 0;
                bindings.targetMask |= 1;
                bindings.sourceMask |= 1;
            }

            GpuProgramParameters& params = variant->GetParameters();
            // Parameters outside any constant buffer carry buffer index -1; those inside one carry
            // the index that AddConstantBuffer returns below.
            for (const ParserVectorParam& p : parsed.vectorParams)
                params.AddVectorParam(p.name.c_str(), p.index, p.type, p.components, -1, &usage);
            for (const ParserMatrixParam& p : parsed.matrixParams)
                params.AddMatrixParam(p.name.c_str(), p.index, p.type, p.rows, 4, -1, &usage);
            for (size_t i = 0; i < parsed.constantBuffers.size(); ++i)
            {
                const ParserConstantBuffer& cb = parsed.constantBuffers[i];
                const int32_t nameID = MakePropertyName(cb.name.c_str()).index;
                // Rounds the size up to a multiple of 16: 20 becomes 35 & ~15 = 32, and 32 stays
                // 32. Negative sizes become 0, and sizes above INT32_MAX - 15 are clamped to the
                // largest multiple of 16, because adding 15 to them would overflow.
                const int32_t size = cb.size < 0 ? 0 : (cb.size > INT32_MAX - 15 ? INT32_MAX & ~15 : (cb.size + 15) & ~15);
                // Stays -1 when no binding carries the buffer's name; with several of that name
                // the first wins.
                int32_t bindPoint = -1;
                for (const auto& binding : parsed.constantBufferBindings)
                    if (binding.first == cb.name)
                    {
                        bindPoint = binding.second;
                        break;
                    }
                // Without a device only the registration is skipped; the parameters still record
                // the buffer with the same rounded size.
                if (GfxDevice* device = GetGfxDevicePtr())
                    device->RegisterConstantBuffer(nameID, size);
                const int32_t bufferIndex = params.AddConstantBuffer(nameID, size, bindPoint);
                for (const ParserVectorParam& p : cb.vectorParams)
                    params.AddVectorParam(p.name.c_str(), p.index, p.type, p.components, bufferIndex, &usage);
                for (const ParserMatrixParam& p : cb.matrixParams)
                    params.AddMatrixParam(p.name.c_str(), p.index, p.type, p.rows, 4, bufferIndex, &usage);
            }
            // Called once the loose and the buffered vector and matrix parameters are all in;
            // textures and buffers are added after it.
            params.MakeReady();
            for (const ParserTextureParam& p : parsed.textureParams)
                params.AddTextureParam(p.name.c_str(), p.index, p.sampler, p.dimension, &usage);
            for (const ParserBufferParam& p : parsed.bufferParams)
                params.AddBufferParam(p.name.c_str(), p.index, &usage, -1, -1);
            return variant;
        }

        // Builds the program of one slot from its list of variants. Unusable variants are left
        // out, so the program can hold fewer than the list size it is constructed with, or none at
        // all.
        Program* BuildProgram(const ParserSubProgramList& list, int32_t slot, int32_t gpuProgramID, PassPropertyUsage& usage, int32_t rendererType)
        {
            Program* program = ORVIX_NEW(Program, kMemShader)(static_cast<int32_t>(list.size()), static_cast<uint32_t>(slot));
            program->SetGpuProgramID(gpuProgramID);
            // Renderer type 4 counts as having native shadow comparison whatever the caps say;
            // other types depend on hasShadowMaps.
            const bool nativeShadows = rendererType == 4 || GetGraphicsCaps().hasShadowMaps;
            for (size_t i = 0; i < list.size(); ++i)
            {
                const ParserSubProgram& parsed = *list[i];
                // Dropped before a SubProgram exists, so a skipped variant adds nothing to the
                // pass's property usage.
                if (parsed.keywords.IsEnabled(kShadowsNativeKeyword) && !nativeShadows)
                    continue;
                if (IsProgramTextUnsupported(parsed.programText.c_str()))
                    continue;
                SubProgram* variant = BuildSubProgram(parsed, usage);
                // Only the list's first entry gets its GPU program here, and only if neither check
                // above skipped it; i counts list entries, not variants added.
                if (i == 0)
                    variant->EnsureGpuProgram();
                program->AddSubProgram(variant);
            }
            return program;
        }
    }

    // Returns null for a pass the device has no use for; ConvertSubShader then goes on with the
    // next pass and keeps the sub-shader.
    Pass* ConvertPass(const ParserPass& parsed, Shader* shader, int32_t rendererType)
    {
        (void)shader;
        const ShaderTagMap& tags = parsed.state.tags;
        if (!GetGraphicsCaps().hasDeferredPassesInRuntimeShaders)
        {
            ShaderTagMap::const_iterator it = tags.find(kTagLightMode);
            if (it != tags.end() && it->second == GetShaderTagID("Deferred"))
                return nullptr;
        }
        Pass* pass = ORVIX_NEW(Pass, kMemShader)(kPassNormal);
        // The usage record has to be reset before the state and the programs are set up, since
        // both add to it; a later reset would lose their entries.
        pass->GetPropertyUsage() = PassPropertyUsage();
        pass->GetState().InitFromParsedState(parsed.state, &tags, pass->GetPropertyUsage());
        pass->GetTags() = tags;
        // A pass with lighting on and no LightMode tag of its own is tagged as a vertex-lit pass.
        // An explicit LightMode is kept, and the parsed tags stay unchanged because the tag goes
        // into the pass's copy.
        if (parsed.state.lighting && pass->GetTags().find(kTagLightMode) == pass->GetTags().end())
            pass->GetTags()[kTagLightMode] = kTagVertex;
        pass->SetName(parsed.state.name);
        for (int32_t slot = 0; slot < ParserPass::kProgramSlots; ++slot)
        {
            if (!parsed.programs[slot])
                continue;
            Program* program = BuildProgram(*parsed.programs[slot], slot, parsed.state.gpuProgramID, pass->GetPropertyUsage(), rendererType);
            pass->GetState().AttachProgram(slot, program);
            // Drops this function's own reference, after attaching so that the program stays alive
            // during the handover.
            program->Release(kMemShader);
        }
        // Runs after the loop because it needs every slot's program attached.
        pass->GetState().FinishPrograms();
        return pass;
    }

    // Grab passes have no render state or programs to convert. The texture name is set only when
    // the source gives one, so an unnamed grab keeps the default of a new Pass.
    Pass* ConvertGrabPass(const ParserGrabPass& parsed)
    {
        Pass* pass = ORVIX_NEW(Pass, kMemShader)(kPassGrab);
        pass->SetName(parsed.name);
        pass->GetTags() = parsed.tags;
        if (!parsed.textureName.empty())
            pass->SetGrabTextureName(MakePropertyName(parsed.textureName.c_str()).index);
        return pass;
    }

    // Converts the passes in source order, which is also their order in the sub-shader. Returns
    // null when a UsePass finds nothing.
    SubShader* ConvertSubShader(const ParserSubShader& parsed, Shader::DependencyArray* dependencies, bool baked,
        ShaderMessageList& messages, Shader* shader, int32_t rendererType)
    {
        SubShader* subShader = ORVIX_NEW(SubShader, kMemShader)();
        for (const ParserBasePass* base : parsed.passes)
        {
            if (base->passType == kParserPassNormal)
            {
                if (Pass* pass = ConvertPass(static_cast<const ParserPass&>(*base), shader, rendererType))
                    subShader->AddPass(pass);
                continue;
            }
            if (base->passType == kParserPassGrab)
            {
                subShader->AddPass(ConvertGrabPass(static_cast<const ParserGrabPass&>(*base)));
                continue;
            }
            const std::string& name = static_cast<const ParserUsePass&>(*base).usePassName;
            // Shader names may contain slashes themselves, so the split is at the last one:
            // "Custom/Glass/BLUR" gives shader "Custom/Glass" and pass "BLUR". A slash at position
            // 0 would leave an empty shader name and is refused like a missing one.
            const size_t slash = name.rfind('/');
            std::vector<Pass*> found;
            if (slash == std::string::npos || slash == 0)
                messages.Add("UsePass: unable to separate shader/passname part in '" + name + "'", -1, false);
            else
            {
                Shader* source = FindShaderByName(name.substr(0, slash), dependencies, baked);
                RuntimeShader* runtime = source ? source->GetRuntimeShader() : nullptr;
                // Only the source shader's first sub-shader is searched, and all passes it returns
                // for the name are taken.
                if (runtime && runtime->GetSubShaderCount() > 0)
                    runtime->GetSubShader(0).FindPassesByName(name.substr(slash + 1), found);
            }
            // Reached for a malformed name, an unknown shader, one without a runtime form and an
            // unknown pass alike. The passes converted so far go with the sub-shader, as drawing
            // it with a pass missing would give a different result.
            if (found.empty())
            {
                ORVIX_DELETE(subShader, kMemShader);
                return nullptr;
            }
            for (Pass* pass : found)
                subShader->AddPass(pass);
        }
        for (const auto& tag : parsed.tags)
            subShader->GetTags().insert(tag);
        subShader->SetLOD(parsed.lod);
        return subShader;
    }

    // Builds the runtime shader from the tree without checking that any sub-shader survived;
    // ParseShader does that check and deletes an empty result.
    RuntimeShader* ConvertParsedShader(const ParserShader& parsed, Shader::DependencyArray* dependencies, bool baked,
        ShaderMessageList& messages, Shader* shader, int32_t rendererType)
    {
        // An unbaked list is rebuilt by the lookups during this conversion, so old entries must go
        // first. A baked list is what the lookups search and has to stay.
        if (!baked && dependencies)
            dependencies->clear();
        RuntimeShader* runtime = ORVIX_NEW(RuntimeShader, kMemShader)();
        // A shader that names itself as fallback gets the message and no fallback name, so the
        // append step below does not look the shader up from within its own conversion.
        if (!parsed.fallbackName.empty() && parsed.fallbackName == parsed.name)
            messages.Add("can't fallback to the same shader name '" + parsed.fallbackName + "'", 0, true);
        else
            runtime->SetFallbackName(parsed.fallbackName);
        runtime->SetCustomEditorName(parsed.customEditor);
        runtime->GetDependencies() = parsed.dependencies;

        PropertySheet* sheet = ORVIX_NEW(PropertySheet, kMemShader)();
        for (const ParserProperty& property : parsed.properties)
        {
            const FastPropertyName name = MakePropertyName(property.name.c_str());
            switch (property.type)
            {
                case kParserPropTexture:
                {
                    TexEnv* env = ORVIX_NEW(TexEnv, kMemShader)();
                    env->Init();
                    env->declaredDimension = property.textureDimension;
                    if (!property.defaultTexture.empty())
                        env->defaultTextureName = MakePropertyName(property.defaultTexture.c_str()).index;
                    sheet->AddTextureProperty(name, env);
                    break;
                }
                case kParserPropFloat:
                case kParserPropRange:
                    sheet->SetFloat(name, property.defaultValue[0]);
                    break;
                case kParserPropColor:
                case kParserPropVector:
                    sheet->SetVector(name, Vector4f(property.defaultValue[0], property.defaultValue[1], property.defaultValue[2], property.defaultValue[3]));
                    break;
                default:
                    break;
            }
            // Colors are always marked, other types only when they carry the gamma flag. The mark
            // needs the property's index, so this has to follow the switch that adds it; a type
            // the switch ignores has no index to mark.
            if (property.type == kParserPropColor || (property.flags & kPropGamma))
            {
                const int32_t index = sheet->FindPropertyIndex(name);
                if (index >= 0)
                    sheet->MarkGamma(index);
            }
        }
        runtime->SetDefaultSheet(sheet);

        runtime->GetSubShaders().reserve(parsed.subShaders.size());
        for (const ParserSubShader* subShader : parsed.subShaders)
            if (SubShader* converted = ConvertSubShader(*subShader, dependencies, baked, messages, shader, rendererType))
                runtime->GetSubShaders().push_back(converted);
        // Fallback sub-shaders go in after the shader's own, so the shader's own keep the lower
        // indices.
        runtime->AppendFallbackSubShaders(runtime->GetFallbackName(), dependencies, baked);
        runtime->ResolveDependencies(dependencies, baked);
        return runtime;
    }

    // Returns null when the text does not parse, has errors or leaves no sub-shader. With
    // parsedOut given, the tree is handed over even then, so the caller has to delete it whatever
    // the result.
    RuntimeShader* ParseShader(const char* text, size_t length, Shader::DependencyArray* dependencies, bool baked,
        ParserShader** parsedOut, ShaderMessageList& messages, int32_t rendererType, Shader* shader)
    {
        messages.ClearTransient();
        ParserShader* parsed = ParseShaderText(text, length, rendererType, messages);
        if (parsedOut)
            *parsedOut = parsed;
        if (!parsed)
            return nullptr;
        RuntimeShader* runtime = nullptr;
        // Tested before the conversion, so messages added while converting, such as the one for a
        // self-fallback, do not discard the runtime shader.
        if (!messages.HasErrors())
        {
            runtime = ConvertParsedShader(*parsed, dependencies, baked, messages, shader, rendererType);
            if (runtime->GetSubShaderCount() == 0)
            {
                // A source that switches its fallback off accepts ending up with nothing, so no
                // message is added; the result is null all the same.
                if (!parsed->fallbackOff)
                {
                    if (shader && !shader->IsPersistent())
                        messages.Add("Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?", -1, true);
                    else
                        messages.Add("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", -1, true);
                }
                ORVIX_DELETE(runtime, kMemShader);
                runtime = nullptr;
            }
        }
        // Last use of the tree: the conversion and the fallbackOff test above both read it.
        if (!parsedOut)
            delete parsed;
        return runtime;
    }
}
