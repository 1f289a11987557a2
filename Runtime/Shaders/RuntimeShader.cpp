/*
 * Decides which of a shader's sub-shaders and passes the device can run and which sub-shader
 * serves each render path, and hashes the values a pass depends on. Fallback sub-shaders are
 * appended first, ResolveDependencies then drops what is unsupported and resolves light modes, and
 * PostLoad derives path masks, queues and the active sub-shader from what is left. Passes are
 * reference counted because cloned sub-shaders share them, while each RuntimeShader deletes its
 * own sub-shaders. The chosen sub-shaders are stored as list indices, so PostLoad has to run again
 * after the list changes.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include <cstring>
#include <strings.h>

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace PassForge
{
    namespace
    {
        // Indexed by light mode, as is kRenderPathGroups below; the two tables must keep the same
        // order.
        const char* const kLightModeNames[kLightModeCount] = {
            "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD",
            "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META",
        };
        // Groups 0 to 4 are the render paths PostLoad chooses a sub-shader for. Group 5 collects
        // the modes tied to no path, such as ALWAYS and SHADOWCASTER.
        const int32_t kRenderPathGroups[kLightModeCount] = { 5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5 };
        // One bit for each light mode that belongs to a path: bits 1 to 7 and bit 10 (DEFERRED).
        // It leaves out exactly the modes of group 5.
        const uint32_t kPathLightModes = 0x4FE;

        void PrintUnsupported(const std::string& text)
        {
            PrintConsole("WARNING: Shader ");
            // The text goes in as an argument, because a percent sign in a shader or pass name
            // would otherwise be read as a format.
            PrintConsole("%s", text.c_str());
        }

        // Compares the tag's value by text and without regard to case; a missing tag counts as no
        // match.
        bool TagIs(const ShaderTagMap& tags, int32_t tag, const char* valueText)
        {
            ShaderTagMap::const_iterator it = tags.find(tag);
            return it != tags.end() && strcasecmp(GetShaderTagName(it->second).c_str(), valueText) == 0;
        }

        // The tag's queue, or -1 without the tag; an unknown queue is logged and gives fallback.
        int32_t ParseQueueTag(const ShaderTagMap& tags, int32_t fallback)
        {
            ShaderTagMap::const_iterator it = tags.find(kTagQueue);
            if (it == tags.end())
                return -1;
            const std::string value = GetShaderTagName(it->second);
            int32_t queue = fallback;
            if (!ParseRenderQueue(value.c_str(), queue))
            {
                ErrorString(("Undefined Queue: '" + value + "'").c_str());
                return fallback;
            }
            return queue;
        }
    }

    const char* GetLightModeName(int32_t lightMode)
    {
        return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
    }

    // A mode out of range falls into group 5, so it counts for no render path.
    int32_t GetRenderPathGroup(int32_t lightMode)
    {
        return lightMode >= 0 && lightMode < kLightModeCount ? kRenderPathGroups[lightMode] : 5;
    }

    const uint32_t kStateHashSeed = 0x9747B28Cu;

    // Hashes the resolved values and not the names, so two materials that resolve to the same
    // floats get the same hash. An empty list gives 0 without hashing.
    uint32_t ComputePropertyValuesHash(const std::vector<int32_t>& names, const PropertySheet* material, const ShaderPassContext& context)
    {
        if (names.empty())
            return 0;
        std::vector<uint32_t> bits(names.size());
        for (size_t i = 0; i < names.size(); ++i)
        {
            FastPropertyName name;
            name.index = names[i];
            ParameterIndex found;
            const float value = ResolveFloatParameterValue(material, context, name, found);
            // The bit pattern is hashed, so 0.0 and -0.0 count as different values.
            memcpy(&bits[i], &value, 4);
        }
        return MurmurHash2A(bits.data(), bits.size() * 4, kStateHashSeed);
    }

    // ---- Pass

    uint32_t Pass::ComputeStateHash(const ShaderKeywordSet& keywords, const PropertySheet* material, const ShaderPassContext& context) const
    {
        SubProgram* variants[kPassProgramSlots] = {};
        // The fixed head of the buffer: 4 bytes of the pass pointer and 16 bytes of keyword bits.
        size_t total = 20;
        for (int32_t slot = 0; slot < kPassProgramSlots; ++slot)
        {
            Program* program = m_State.GetProgram(slot);
            if (!program)
                continue;
            ShaderKeywordSet used;
            int32_t status = 0;
            variants[slot] = program->GetSubProgram(keywords, used, status);
            if (variants[slot])
            {
                GpuProgramParameters& params = variants[slot]->GetParameters();
                // The parameters must be ready before their buffer size is read, or the total
                // would not match what PrepareValues writes.
                if (params.GetStatus() != kParametersReady)
                    params.MakeReady();
                total += static_cast<size_t>(params.GetValueBufferSize());
            }
        }
        // Room past the end: a value writer may round its last entry up.
        std::vector<uint8_t> buffer(total + 15, 0);
        const Pass* self = this;
        // At most four bytes of the address go in, which keeps the head at 20 bytes whatever the
        // pointer width.
        memcpy(buffer.data(), &self, sizeof(self) < 4 ? sizeof(self) : 4);
        memcpy(buffer.data() + 4, keywords.bits, 16);
        uint8_t* out = buffer.data() + 20;
        // Each writer continues where the one before it stopped, so the values lie in slot order.
        for (SubProgram* variant : variants)
            if (variant)
                out = variant->GetParameters().PrepareValues(material, context, out, buffer.data(), nullptr, nullptr);
        // Only the counted bytes are hashed, not the 15 spare ones.
        return MurmurHash2A(buffer.data(), total, kStateHashSeed);
    }

    Pass::Pass(int32_t type) : m_Type(type) {}

    // The last release deletes the pass, so the caller must not touch it afterwards.
    void Pass::Release()
    {
        if (--m_RefCount == 0)
            ORVIX_DELETE(this, kMemShader);
    }

    // A grab pass depends only on render texture support, and a pass of type kPassUse is never
    // supported. A normal pass needs programs in slots 1 (vertex) and 2 (fragment) before the
    // device check is made.
    bool Pass::IsSupported() const
    {
        if (m_Type == kPassUse)
            return false;
        if (m_Type == kPassGrab)
        {
            const GraphicsCaps& caps = GetGraphicsCaps();
            return caps.hasRenderToTexture && caps.npotRenderTextures >= 1;
        }
        const std::string& shaderName = GetCurrentShaderName();
        if (!m_State.GetProgram(1))
        {
            PrintUnsupported("Unsupported: '" + shaderName + "' - Pass '" + m_Name + "' has no vertex shader\n");
            return false;
        }
        if (!m_State.GetProgram(2))
        {
            PrintUnsupported("Unsupported: '" + shaderName + "' - Pass '" + m_Name + "' has no fragment shader\n");
            return false;
        }
        return m_State.IsSupportedByDevice();
    }

    // Turns the LightMode tag into an index by comparing names without regard to case. A missing
    // tag or an unknown value gives ALWAYS, the latter with an error logged.
    void Pass::ResolveLightMode()
    {
        m_LightMode = kLightModeAlways;
        ShaderTagMap::const_iterator it = m_Tags.find(kTagLightMode);
        if (it != m_Tags.end())
        {
            const std::string value = GetShaderTagName(it->second);
            int32_t mode = -1;
            for (int32_t i = 0; i < kLightModeCount && mode < 0; ++i)
                if (strcasecmp(value.c_str(), kLightModeNames[i]) == 0)
                    mode = i;
            if (mode < 0)
                ErrorString(("Invalid lightMode: " + value).c_str());
            else
                m_LightMode = mode;
        }
        m_RequiresSoftVegetation = 0;
        it = m_Tags.find(kTagRequireOptions);
        // The tag may list several options, so the upper-cased text is searched for the word
        // rather than compared as a whole.
        if (it != m_Tags.end())
            m_RequiresSoftVegetation = MakeUpperCase(GetShaderTagName(it->second).c_str()).find("SOFTVEGETATION") != std::string::npos ? 1 : 0;
    }

    // Null means there are no vertex bindings to draw with; a grab pass does its work and still
    // returns null.
    const VertexChannelBindings* Pass::ApplyPass(uint32_t key, const PropertySheet* material, const ShaderPassContext& context, Shader* shader)
    {
        if (m_Type == kPassGrab)
            ApplyGrabPass(m_GrabTextureName);
        if (m_Type != kPassNormal)
            return nullptr;
        return m_State.Apply(key, material, context, shader);
    }

    // ---- SubShader

    SubShader::~SubShader()
    {
        for (Pass* pass : m_Passes)
            pass->Release();
    }

    // Copies the pass list but shares the passes, each with a reference added. The path mask and
    // render queue are not copied; UpdatePassFacts derives them again in PostLoad.
    SubShader* SubShader::Clone(const SubShader& source)
    {
        SubShader* clone = ORVIX_NEW(SubShader, kMemShader)();
        for (Pass* pass : source.m_Passes)
        {
            pass->AddRef();
            clone->m_Passes.push_back(pass);
        }
        clone->m_Tags = source.m_Tags;
        clone->m_LOD = source.m_LOD;
        clone->m_CastsShadows = source.m_CastsShadows;
        clone->m_ShadowCasterPass = source.m_ShadowCasterPass;
        return clone;
    }

    // Takes over the caller's reference; none is added here, and the destructor releases it.
    void SubShader::AddPass(Pass* pass)
    {
        m_Passes.push_back(pass);
    }

    // Each pass found is returned with a reference added, which the caller has to release. Several
    // passes may share a name, and all of them are returned.
    void SubShader::FindPassesByName(const std::string& name, std::vector<Pass*>& out) const
    {
        for (Pass* pass : m_Passes)
        {
            if (pass->GetName() == name)
            {
                pass->AddRef();
                out.push_back(pass);
            }
        }
    }

    void SubShader::RemovePassAt(size_t index)
    {
        m_Passes[index]->Release();
        m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // Returns false when the whole sub-shader must go. The list may then be only partly processed,
    // which does not matter because RemoveUnsupportedSubShaders deletes the sub-shader.
    bool SubShader::RemoveUnsupportedPasses()
    {
        const std::string allRemoved = "Unsupported: '" + GetCurrentShaderName() + "' - All passes removed\n";
        if (m_Passes.empty())
        {
            PrintUnsupported(allRemoved);
            return false;
        }
        uint32_t removedGroups = 0;
        bool removedAny = false;
        for (size_t i = 0; i < m_Passes.size();)
        {
            Pass* pass = m_Passes[i];
            // Needed before GetLightMode is read below, and later by UpdatePassFacts.
            pass->ResolveLightMode();
            if (pass->IsSupported())
            {
                ++i;
                continue;
            }
            ShaderTagMap::const_iterator it = pass->GetTags().find(kTagLightMode);
            // Without a LightMode tag or with one of the vertex modes, a single unsupported pass
            // rules out the sub-shader. Passes of other modes are only removed.
            if (it == pass->GetTags().end() || it->second == kTagVertex || it->second == kTagVertexLM || it->second == kTagVertexLMRGBM)
                return false;
            removedGroups |= 1u << GetRenderPathGroup(pass->GetLightMode());
            RemovePassAt(i);
            removedAny = true;
        }
        // A path with a missing pass would draw incompletely, so the rest of its group goes too:
        // an unsupported FORWARDADD pass sets bit 2, which also removes FORWARDBASE.
        if (removedGroups)
        {
            for (size_t i = 0; i < m_Passes.size();)
            {
                if (removedGroups & (1u << GetRenderPathGroup(m_Passes[i]->GetLightMode())))
                    RemovePassAt(i);
                else
                    ++i;
            }
        }
        // Removing passes shifts the later indices, so the stored one is looked up again; it
        // becomes -1 if that pass itself was removed.
        if (removedAny && m_ShadowCasterPass >= 0)
            m_ShadowCasterPass = FindShadowCasterPass();
        if (!m_Passes.empty())
            return true;
        PrintUnsupported(allRemoved);
        return false;
    }

    int32_t SubShader::FindShadowCasterPass() const
    {
        for (size_t i = 0; i < m_Passes.size(); ++i)
            if (TagIs(m_Passes[i]->GetTags(), kTagLightMode, "SHADOWCASTER"))
                return static_cast<int32_t>(i);
        return -1;
    }

    // Works from the light modes that RemoveUnsupportedPasses resolved, so it belongs after that
    // step.
    void SubShader::UpdatePassFacts()
    {
        m_PathMask = 0;
        m_LitPath = 0;
        m_ForwardAddShadows = 0;
        bool hasAlwaysPass = false;
        for (Pass* pass : m_Passes)
        {
            const int32_t mode = pass->GetLightMode();
            // FORWARDBASE is mode 4 and in group 2, so it sets bit 2 of the path mask; ALWAYS
            // fails the test and sets nothing.
            if (mode >= 0 && mode < kLightModeCount && (kPathLightModes & (1u << mode)))
                m_PathMask |= 1 << GetRenderPathGroup(mode);
            // 0xD selects groups 0, 2 and 3, so passes for group 1 or 4 alone do not make the
            // sub-shader lit.
            m_LitPath |= (m_PathMask & 0xD) != 0 ? 1 : 0;
            if (mode == kLightModeAlways)
                hasAlwaysPass = true;
            if (mode == kLightModeForwardAdd)
            {
                m_HasForwardAdd = 1;
                if (pass->GetState().HasShadowVariants() || pass->GetTags().count(kTagShadowSupport))
                    m_ForwardAddShadows = 1;
            }
        }
        // A sub-shader with ALWAYS passes and no path pass is offered to groups 0 and 2. This
        // comes after the loop, so it does not count as lit.
        if (m_PathMask == 0 && hasAlwaysPass)
            m_PathMask = 5;
        m_ShadowCasterPass = FindShadowCasterPass();
        ShaderTagMap::const_iterator it = m_Tags.find(kTagForceNoShadowCasting);
        if (it != m_Tags.end() && it->second == kTagTrue)
            m_CastsShadows = 0;
        // An unknown queue ends up as -1, the same as no tag, and GetSubShaderQueue then uses the
        // shader's queue.
        m_RenderQueue = ParseQueueTag(m_Tags, -1);
    }

    // ---- RuntimeShader

    RuntimeShader::RuntimeShader() {}

    RuntimeShader::~RuntimeShader()
    {
        if (m_DefaultSheet)
            m_DefaultSheet->Release(kMemShader);
        for (SubShader* subShader : m_SubShaders)
            ORVIX_DELETE(subShader, kMemShader);
    }

    // Takes over the caller's reference to the new sheet and gives up the one held on the old.
    void RuntimeShader::SetDefaultSheet(PropertySheet* sheet)
    {
        if (m_DefaultSheet)
            m_DefaultSheet->Release(kMemShader);
        m_DefaultSheet = sheet;
    }

    // With activeOnly just the active sub-shader is asked; otherwise the first sub-shader in list
    // order that has the tag decides. The result is a tag value ID, or -1.
    int32_t RuntimeShader::FindTagValue(int32_t tag, bool activeOnly) const
    {
        if (activeOnly)
        {
            if (m_ActiveSubShader < 0 || m_ActiveSubShader >= GetSubShaderCount())
                return -1;
            const ShaderTagMap& tags = m_SubShaders[m_ActiveSubShader]->GetTags();
            ShaderTagMap::const_iterator it = tags.find(tag);
            return it == tags.end() ? -1 : it->second;
        }
        for (const SubShader* subShader : m_SubShaders)
        {
            ShaderTagMap::const_iterator it = subShader->GetTags().find(tag);
            if (it != subShader->GetTags().end())
                return it->second;
        }
        return -1;
    }

    int32_t RuntimeShader::GetSubShaderQueue(int32_t index) const
    {
        const int32_t own = index >= 0 && index < GetSubShaderCount() ? m_SubShaders[index]->GetRenderQueue() : -1;
        return own == -1 ? m_RenderQueue : own;
    }

    // Each call makes a separate sheet, so changing one material's values leaves the defaults
    // alone. The copy has no owner yet.
    PropertySheet* RuntimeShader::CreatePropertySheet() const
    {
        if (m_DefaultSheet)
            return ORVIX_NEW(PropertySheet, kMemShader)(*m_DefaultSheet);
        return ORVIX_NEW(PropertySheet, kMemShader)();
    }

    // Picks, for each of the five paths, the first sub-shader that has passes, is within the LOD
    // limit and serves the path. The active sub-shader is the first that qualifies, whatever its
    // paths.
    void RuntimeShader::PostLoad()
    {
        m_LitPath = 0;
        for (SubShader* subShader : m_SubShaders)
        {
            subShader->UpdatePassFacts();
            m_LitPath |= subShader->HasLitPath() ? 1 : 0;
        }
        // -1 means that the shader sets no limit of its own and follows the global one.
        const int32_t maxLOD = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
        auto qualifies = [&](const SubShader& s) { return s.GetPassCount() >= 1 && s.GetLOD() <= maxLOD; };
        m_ActiveSubShader = -1;
        for (int32_t group = 0; group < 5; ++group)
        {
            m_PathSubShader[group] = -1;
            for (int32_t i = 0; i < GetSubShaderCount(); ++i)
            {
                if (!qualifies(*m_SubShaders[i]))
                    continue;
                if (m_ActiveSubShader < 0)
                    m_ActiveSubShader = i;
                if (m_SubShaders[i]->GetPathMask() & (1 << group))
                {
                    m_PathSubShader[group] = i;
                    break;
                }
            }
            // A later path only stands when no earlier path chose an earlier sub-shader.
            if (group >= 2 && m_PathSubShader[group] >= 0)
            {
                // If group 2 chose sub-shader 0 and group 3 found sub-shader 1, group 3 is set
                // back to -1, so list order outranks the later path. Groups 0 and 1 are not
                // subject to this.
                for (int32_t earlier = 0; earlier < group; ++earlier)
                    if (m_PathSubShader[earlier] >= 0 && m_PathSubShader[earlier] < m_PathSubShader[group])
                    {
                        m_PathSubShader[group] = -1;
                        break;
                    }
            }
        }
        // With nothing qualifying, the first sub-shader is used all the same; the size check
        // further down covers an empty list.
        if (m_ActiveSubShader < 0)
            m_ActiveSubShader = 0;

        // Looked up each time: the tag registry may be rebuilt, and IDs with it.
        const int32_t disableBatching = GetShaderTagID("DisableBatching");
        const int32_t trueValue = GetShaderTagID("true");
        const int32_t lodFading = GetShaderTagID("LodFading");

        m_RenderQueue = 2000;
        m_IgnoreProjector = 0;
        m_BatchingMode = 0;
        if (m_ActiveSubShader >= GetSubShaderCount())
            return;
        const ShaderTagMap& tags = m_SubShaders[m_ActiveSubShader]->GetTags();
        // Without a tag the 2000 set above stays, and an unknown queue gives 2000 as well.
        const int32_t queue = ParseQueueTag(tags, 2000);
        if (queue != -1)
            m_RenderQueue = queue;
        ShaderTagMap::const_iterator it = tags.find(kTagIgnoreProjector);
        m_IgnoreProjector = it != tags.end() && it->second == kTagTrue ? 1 : 0;
        it = tags.find(disableBatching);
        // 1 stands for "true", 2 for "LodFading", and any other value counts as 0.
        if (it != tags.end())
            m_BatchingMode = it->second == trueValue ? 1 : it->second == lodFading ? 2 : 0;
    }

    // Appends clones after the shader's own sub-shaders, so its own come first in PostLoad's
    // choice. An empty name means no fallback, and one that cannot be found or has no runtime
    // shader is only logged.
    void RuntimeShader::AppendFallbackSubShaders(const std::string& fallbackName, Shader::DependencyArray* dependencies, bool baked)
    {
        if (fallbackName.empty())
            return;
        Shader* fallback = FindShaderByName(fallbackName, dependencies, baked);
        if (!fallback)
        {
            PrintConsole("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(), fallbackName.c_str());
            return;
        }
        RuntimeShader* source = fallback->GetRuntimeShader();
        if (!source)
        {
            PrintConsole("Shader '%s': failed to set fallback shader '%s'\n", GetCurrentShaderName().c_str(), fallbackName.c_str());
            return;
        }
        // A shader that names itself as fallback would otherwise get its own sub-shaders twice.
        if (source == this)
            return;
        m_SubShaders.reserve(m_SubShaders.size() + source->m_SubShaders.size());
        for (const SubShader* subShader : source->m_SubShaders)
            m_SubShaders.push_back(SubShader::Clone(*subShader));
    }

    // A missing dependency is only logged. Fallback sub-shaders have to be in the list by now, or
    // they would miss the support check and the property collection.
    void RuntimeShader::ResolveDependencies(Shader::DependencyArray* dependencies, bool baked)
    {
        for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
        {
            if (!FindShaderByName(dependency.second, dependencies, baked))
                PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                    dependency.first.c_str(), dependency.second.c_str());
        }
        // Comes before the collection so that removed passes add no state properties.
        RemoveUnsupportedSubShaders();
        m_StateProperties.clear();
        PropertySheet empty;
        // A shader without a default sheet still needs a sheet to collect against, so an empty
        // local one stands in.
        const PropertySheet& defaults = m_DefaultSheet ? *m_DefaultSheet : empty;
        for (SubShader* subShader : m_SubShaders)
            for (int32_t i = 0; i < subShader->GetPassCount(); ++i)
                subShader->GetPass(i)->GetState().CollectStateProperties(defaults, m_StateProperties);
    }

    // Requests the device states of every pass for this key and ignores the results.
    void RuntimeShader::PrepareStates(uint32_t key, const PropertySheet* material, const ShaderPassContext& context)
    {
        for (SubShader* subShader : m_SubShaders)
            for (int32_t i = 0; i < subShader->GetPassCount(); ++i)
                subShader->GetPass(i)->GetState().GetDeviceStates(key, material, context);
    }

    void RuntimeShader::RemoveUnsupportedSubShaders()
    {
        // Runs from the back, so an erase moves only entries that were already checked.
        for (size_t i = m_SubShaders.size(); i-- > 0;)
        {
            if (!m_SubShaders[i]->RemoveUnsupportedPasses())
            {
                ORVIX_DELETE(m_SubShaders[i], kMemShader);
                m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}
