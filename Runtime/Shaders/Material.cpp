/*
 * Keeps a material's values in two forms: a saved sheet that is serialized, and a run-time sheet
 * that the shader creates and the saved values are applied to. Loading, resetting and changing the
 * shader drop or rebuild the run-time sheet, and the accessors build it on demand. Setters update
 * both, convert gamma-flagged values to linear in the run-time sheet only, and mark the state
 * hashes stale when the shader's state depends on the property. Setting a pass refreshes stale
 * hashes first, then applies the pass with the material's keywords merged into the context's.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"

namespace Orvix
{
    namespace
    {
        // Instance IDs of the materials queued for pass-cache invalidation; freed by the clean-up.
        std::vector<int32_t>* s_QueuedMaterials = nullptr;
        // Instance IDs, so a destroyed material is made again rather than used after its end.
        int32_t s_DefaultMaterial = 0;
        int32_t s_StandardMaterial = 0;
        const uint32_t kHiddenDontSave = 61;

        // Gives null for ID 0, for an object that no longer exists and for one of another class,
        // so the cast is made only on a material or a class derived from it.
        Material* ResolveMaterial(int32_t instanceID)
        {
            Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
            return object != nullptr && object->IsDerivedFromClassID(Material::kClassID) ? static_cast<Material*>(object) : nullptr;
        }

        bool IsLinear() { return GetActiveColorSpace() == 1; }

        // Follows the sRGB curve below 1 and a plain 2.2 power from 1 up, for values brighter than
        // white; both give 1 at 1. For example 0.5 becomes about 0.214. Negative input takes the
        // straight part and stays negative.
        float ToLinear(float c)
        {
            if (c <= 0.04045f)
                return c / 12.92f;
            if (c < 1.0f)
                return std::pow((c + 0.055f) / 1.055f, 2.4f);
            return std::pow(c, 2.2f);
        }

        // Goes the other way, so 0.214 comes back as about 0.5. Negative input gives 0, which
        // means a negative value doesn't survive the trip there and back.
        float ToGamma(float v)
        {
            if (v <= 0.0f)
                return 0.0f;
            if (v <= 0.0031308f)
                return v * 12.92f;
            if (v < 1.0f)
                return 1.055f * std::pow(v, 0.41666f) - 0.055f;
            return std::pow(v, 0.45454547f);
        }

        // A property the sheet doesn't have counts as not gamma, so its values are stored
        // unconverted.
        bool IsGammaProperty(const PassForge::PropertySheet& sheet, FastPropertyName name)
        {
            const int32_t index = sheet.FindPropertyIndex(name);
            return index >= 0 && (sheet.GetFlags(index) & PassForge::kPropertyFlagGamma) != 0;
        }
    }

    Material::Material(MemLabelId label) : NamedObject(label) {}

    Material::~Material()
    {
        // The sheet is released and not deleted directly, with the memory label it was allocated
        // under.
        InvalidatePassCaches();
        if (m_Properties)
            m_Properties->Release(kMemShader);
    }

    int32_t Material::GetClassIDVirtual() const
    {
        return kClassID;
    }

    // One body serves reading, writing and type description, so the order of the calls is the
    // stored layout. Moving, adding or removing one changes the format of stored materials.
    template<class TransferFunction>
    void Material::Transfer(TransferFunction& transfer)
    {
        // The name passes through a local string, which is given back to the object only when
        // reading.
        std::string name = GetName();
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Align();
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        // Tags are stored as their texts: IDs are this run's.
        std::map<std::string, std::string> tags;
        if constexpr (!TransferFunction::IsReading())
        {
            // Both the tag's key and its value are IDs, so both are turned into text here and back
            // into IDs after reading.
            for (const auto& tag : m_TagMap)
                tags[PassForge::GetShaderTagName(tag.first)] = PassForge::GetShaderTagName(tag.second);
            // Only the material's own shader: the error shader has no properties to fill, and
            // asking for it would need the engine's built-in lookup, which a writing tool lacks.
            if (TransferFunction::IsWriting() && !m_Properties)
                if (Shader* shader = m_Shader)
                    if (PassForge::RuntimeShader* runtime = shader->GetRuntimeShader())
                        if (runtime->GetDefaultSheet())
                            m_SavedProperties.FillFromDefaults(*runtime->GetDefaultSheet());
        }
        transfer.Transfer(tags, "stringTagMap");
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        if constexpr (TransferFunction::IsReading())
        {
            SetName(name.c_str());
            m_TagMap.clear();
            for (const auto& tag : tags)
                m_TagMap[PassForge::GetShaderTagID(tag.first.c_str())] = PassForge::GetShaderTagID(tag.second.c_str());
        }
    }

    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Material)

    // Derived materials transfer these fields first.
    template void Material::Transfer(BinaryWriteTransfer& transfer);
    template void Material::Transfer(BinaryReadTransfer& transfer);
    template void Material::Transfer(RemapPPtrsTransfer& transfer);
    template void Material::Transfer(TypeTreeTransfer& transfer);
    template void Material::Transfer(SwappedBinaryReadTransfer& transfer);
    template void Material::Transfer(ConvertingReadTransfer& transfer);

    namespace
    {
        // There is room for one derived class only: registering another replaces the first.
        int32_t s_DerivedCloneClassID = 0;
        Material::DerivedCloneFunction s_DerivedClone = nullptr;
    }

    void Material::SetDerivedCloneFunction(int32_t classID, DerivedCloneFunction clone)
    {
        s_DerivedCloneClassID = classID;
        s_DerivedClone = clone;
    }

    void Material::AwakeFromLoad(AwakeFromLoadMode awakeMode)
    {
        Super::AwakeFromLoad(awakeMode);
        // Only the keyword text is stored, so the bit set has to be parsed from it after each
        // load.
        m_KeywordSet = ShaderKeywordSet();
        ParseShaderKeywords(m_ShaderKeywords.c_str(), m_KeywordSet);
        // A sheet from before the load holds old values, so it goes even when the new one can't be
        // built yet.
        ReleaseProperties();
        // A shader of the same file may still be on its way in: the first use builds the sheet
        // then, instead of settling for the error shader now.
        if (m_Shader.GetInstanceID() != 0 && m_Shader.Dereference() == nullptr)
            return;
        BuildProperties();
    }

    void Material::Reset()
    {
        Super::Reset();
        m_CustomRenderQueue = -1;
        ReleaseProperties();
        // The saved values must be emptied before BuildProperties runs below, or the old ones
        // would be applied to the new sheet.
        m_SavedProperties = OrvixPropertySheet();
        Shader* shader = m_Shader;
        if (!shader)
            shader = Shader::GetErrorShader();
        m_Shader = PPtr<Shader>(shader);
        // Without even an error shader the material stays without a run-time sheet, and the
        // getters return zeros.
        if (!shader)
            return;
        m_KeywordSet = ShaderKeywordSet();
        ParseShaderKeywords(m_ShaderKeywords.c_str(), m_KeywordSet);
        BuildProperties();
    }

    int32_t Material::GetMemoryUsage() const
    {
        return Super::GetMemoryUsage() + (m_Properties ? m_Properties->GetMemoryUsage() : 0);
    }

    // The shader is stored before Reset, because Reset keeps the shader it finds and puts the
    // error shader in place of null. Returns null when the object can't be made.
    Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
    {
        Material* material = static_cast<Material*>(Object::Produce(kClassID, 0, kMemShader, kCreateNormal));
        if (!material)
            return nullptr;
        material->SetHideFlags(hideFlags);
        // The name from the shader's text is preferred; the object's own name serves when that is
        // empty.
        if (shader)
            material->SetName(shader->GetParsedName().empty() ? shader->GetName() : shader->GetParsedName().c_str());
        material->m_Shader = PPtr<Shader>(shader);
        material->Reset();
        material->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return material;
    }

    Material* Material::GetDefault()
    {
        if (Material* material = ResolveMaterial(s_DefaultMaterial))
            return material;
        // A null shader here ends up as the error shader through Reset. On failure the ID is
        // stored as 0, so the next call tries again.
        Material* material = CreateMaterial(nullptr, kHiddenDontSave);
        s_DefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }

    Material* Material::GetStandardMaterial()
    {
        if (Material* material = ResolveMaterial(s_StandardMaterial))
            return material;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(kStandardShaderName) : nullptr;
        // The error shader steps in when there is no mapper or it doesn't know the name. The
        // material made with it is then returned by later calls for as long as it lives.
        if (shader == nullptr)
            shader = Shader::GetErrorShader();
        Material* material = CreateMaterial(shader, kHiddenDontSave);
        s_StandardMaterial = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }

    // Gives a renderer its private copy of a material. The copy remembers its owner, so asking
    // again with the copy returns it unchanged: renderer 10 gets one copy and keeps it, while
    // renderer 12 passing that same copy gets another.
    Material* Material::GetInstantiated(Material* material, int32_t rendererInstanceID, bool skipEditModeWarning)
    {
        if (!material)
            return nullptr;
        if (material->m_InstanceOwner == rendererInstanceID)
            return material;
        // The message is only a warning to the user; the copy is made all the same.
        if (!skipEditModeWarning && !IsWorldPlaying())
            ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. "
                              "You most likely want to use renderer.sharedMaterial instead.", rendererInstanceID);
        // The source's sheet is built first, so that the copy starts with a full set of values to
        // duplicate.
        if (!material->m_Properties)
            material->BuildProperties();
        // A material of the registered derived class is made by its own function, so that the copy
        // has the same class. Others become plain materials.
        Material* copy = s_DerivedClone != nullptr && material->GetClassIDVirtual() == s_DerivedCloneClassID
            ? s_DerivedClone(*material)
            : static_cast<Material*>(Object::Produce(kClassID, 0, kMemShader, kCreateNormal));
        if (!copy)
            return nullptr;
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        copy->m_Shader = material->m_Shader;
        copy->m_InstanceOwner = rendererInstanceID;
        // The new object may already have a sheet of its own, which must be released before the
        // pointer is overwritten below.
        if (copy->m_Properties)
        {
            copy->m_Properties->Release(kMemShader);
            copy->m_Properties = nullptr;
        }
        if (material->m_Properties)
        {
            copy->m_Properties = ORVIX_NEW(PassForge::PropertySheet, kMemShader)(*material->m_Properties);
            // The duplicated sheet must name the copy as its owner, not the material it was taken
            // from.
            copy->m_Properties->SetOwner(copy);
        }
        // The copy doesn't go through AwakeFromLoad here, so both the keyword text and its parsed
        // set are copied, along with the rest. A field added to the class needs a line here if
        // instances should keep it.
        copy->m_ShaderKeywords = material->m_ShaderKeywords;
        copy->m_KeywordSet = material->m_KeywordSet;
        copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
        copy->m_TagMap = material->m_TagMap;
        copy->m_LightmapFlags = material->m_LightmapFlags;
        copy->m_SavedProperties = material->m_SavedProperties;
        copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
        copy->m_StateHash = material->m_StateHash;
        // The stale mark travels with the hashes: if the source's were out of date, the copy also
        // works them out again at its first pass.
        copy->m_StateChanged = material->m_StateChanged;
        return copy;
    }

    // Can still return null when there is no error shader, which is why callers test the result.
    Shader* Material::GetShader() const
    {
        Shader* shader = m_Shader;
        return shader ? shader : Shader::GetErrorShader();
    }

    void Material::SetShader(Shader* shader)
    {
        // Null clears only the reference. The run-time sheet and the render queue stay as they
        // were.
        if (!shader)
        {
            m_Shader = PPtr<Shader>();
            return;
        }
        m_Shader = PPtr<Shader>(shader);
        // The saved values are applied to the new shader's sheet, so a value saved under a name
        // both shaders use carries over.
        BuildProperties();
        // A custom queue set earlier is overwritten by the new shader's, so callers who want their
        // own must set it after the shader.
        m_CustomRenderQueue = shader->GetRuntimeShader() ? shader->GetRuntimeShader()->GetRenderQueue() : -1;
        InvalidatePassCaches();
    }

    int32_t Material::GetPassCount() const
    {
        Shader* shader = GetShader();
        PassForge::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        if (!runtime || runtime->GetSubShaderCount() == 0)
            return 0;
        // Only the active sub-shader's passes are counted, whereas SetPass takes the sub-shader as
        // an argument.
        return runtime->GetSubShader(runtime->GetActiveSubShaderIndex()).GetPassCount();
    }

    // Checks both indices before use. Null tells the caller that there is nothing to draw with.
    const VertexChannelBindings* Material::SetPass(int32_t passIndex, ShaderPassContext& context, int32_t subShaderIndex)
    {
        Shader* shader = GetShader();
        PassForge::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        // A shader without a runtime form (no error shader either) draws nothing.
        if (!runtime || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
            return nullptr;
        PassForge::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
        if (passIndex < 0 || passIndex >= subShader.GetPassCount())
            return nullptr;
        return SetPassWithShader(subShader.GetPass(passIndex), context, shader);
    }

    // Merges the material's keywords into the context for this pass only. Global bits 0101 and
    // material bits 0010 make 0111, and the saved set is put back before returning, so the next
    // material doesn't inherit them.
    const VertexChannelBindings* Material::SetPassWithShader(PassForge::Pass* pass, ShaderPassContext& context, Shader* shader)
    {
        const ShaderKeywordSet saved = context.keywords;
        for (int i = 0; i < 4; ++i)
            context.keywords.bits[i] |= m_KeywordSet.bits[i];
        // The sheet must exist before the hashes are refreshed, because UpdateStateCache reads its
        // values and leaves zeros without it.
        EnsureProperties();
        // Setters only mark the hashes stale, so several changes between two draws cost one
        // refresh here. It must come before ApplyPass, which is given the hash.
        if (m_StateChanged)
            UpdateStateCache();
        if (m_PassCachesDirty)
            InvalidatePassCaches();
        if (GfxDevice* device = GetGfxDevicePtr())
            device->AddSetPassCall();
        // A null pass applies nothing and gives null, but the keywords below are still restored.
        const VertexChannelBindings* result = pass ? pass->ApplyPass(m_StateHash, m_Properties, context, shader) : nullptr;
        context.keywords = saved;
        return result;
    }

    int32_t Material::GetActualRenderQueue() const
    {
        // Zero and up is a custom queue and a negative value means the shader's own. With neither
        // to go by, the queue is 2000.
        if (m_CustomRenderQueue >= 0)
            return m_CustomRenderQueue;
        Shader* shader = GetShader();
        return shader && shader->GetRuntimeShader() ? shader->GetRuntimeShader()->GetRenderQueue() : 2000;
    }

    int32_t Material::FindTag(int32_t tag) const
    {
        PassForge::ShaderTagMap::const_iterator it = m_TagMap.find(tag);
        // Gives -1 for a tag the material doesn't set itself; the shader's tags are not consulted
        // here.
        return it == m_TagMap.end() ? -1 : it->second;
    }

    void Material::EnableKeyword(const char* name)
    {
        const int32_t index = GetShaderKeywordIndex(name);
        // An unknown keyword or one already on changes nothing, so the text isn't rebuilt and the
        // hashes stay valid.
        if (index < 0 || m_KeywordSet.IsEnabled(index))
            return;
        m_KeywordSet.Enable(index);
        // The text is written again from the set at once, since the text is what gets serialized
        // and parsed on load.
        ShaderKeywordsToString(m_KeywordSet, m_ShaderKeywords);
        // The shadow caster's hash depends on the keywords, so it has to be worked out again
        // before the next pass.
        m_StateChanged = 1;
    }

    // Mirrors EnableKeyword: the set changes first, then the text made from it, then the stale
    // mark.
    void Material::DisableKeyword(const char* name)
    {
        const int32_t index = GetShaderKeywordIndex(name);
        if (index < 0 || !m_KeywordSet.IsEnabled(index))
            return;
        m_KeywordSet.Disable(index);
        ShaderKeywordsToString(m_KeywordSet, m_ShaderKeywords);
        m_StateChanged = 1;
    }

    void Material::EnsureProperties()
    {
        if (!m_Properties)
            BuildProperties();
    }

    // The saved entry gets the value as given and the run-time sheet gets the converted one: in
    // linear space a gamma-flagged 0.5 is saved as 0.5 and drawn as about 0.214. A name without a
    // saved entry gets none here, so its value lives only in the run-time sheet and is lost when
    // that is rebuilt.
    void Material::SetFloat(FastPropertyName name, float value)
    {
        OrvixPropertySheet::FloatMap::iterator saved = m_SavedProperties.m_Floats.find(name);
        if (saved != m_SavedProperties.m_Floats.end())
            saved->second = value;
        EnsureProperties();
        m_PassCachesDirty = 1;
        if (!m_Properties)
            return;
        const int32_t offset = m_Properties->FindPropertyOffset(name, PassForge::kPropertyFloat);
        // A property the sheet already holds is written in place, converted if flagged. Another
        // name goes through the setter by name with the value as it is.
        if (offset >= 0)
            m_Properties->SetFloatAt(offset, IsLinear() && IsGammaProperty(*m_Properties, name) ? ToLinear(value) : value);
        else
            m_Properties->SetFloat(name, value);
        // Comes last because it only compares names, and it marks the hashes stale even when the
        // new value equals the old.
        CheckStateDependency(name);
    }

    // Reads the run-time sheet and undoes the conversion, so callers see the value they set, give
    // or take rounding. A missing property gives 0, which looks the same as a stored 0;
    // HasProperty tells them apart.
    float Material::GetFloat(FastPropertyName name)
    {
        EnsureProperties();
        if (!m_Properties)
            return 0.0f;
        const int32_t offset = m_Properties->FindPropertyOffset(name, PassForge::kPropertyFloat);
        if (offset < 0)
            return 0.0f;
        const float value = m_Properties->GetFloatAt(offset);
        return IsLinear() && IsGammaProperty(*m_Properties, name) ? ToGamma(value) : value;
    }

    void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
    {
        OrvixPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
        if (saved != m_SavedProperties.m_Colors.end())
            saved->second = color;
        EnsureProperties();
        m_PassCachesDirty = 1;
        if (!m_Properties)
            return;
        // Colours are stored as vectors in the run-time sheet, so the lookup asks for the vector
        // type.
        const int32_t offset = m_Properties->FindPropertyOffset(name, PassForge::kPropertyVector);
        if (offset >= 0)
        {
            Vector4f value(color.r, color.g, color.b, color.a);
            // Only red, green and blue are converted. Alpha is coverage and not light, so it stays
            // linear.
            if (IsLinear() && IsGammaProperty(*m_Properties, name))
                value = Vector4f(ToLinear(color.r), ToLinear(color.g), ToLinear(color.b), color.a);
            m_Properties->SetVectorAt(offset, value);
        }
        else
            m_Properties->SetVector(name, Vector4f(color.r, color.g, color.b, color.a));
        CheckStateDependency(name);
    }

    // Gives transparent black for a missing property. The conversion back leaves alpha alone, to
    // match SetColor.
    ColorRGBAf Material::GetColor(FastPropertyName name)
    {
        EnsureProperties();
        if (!m_Properties)
            return ColorRGBAf(0, 0, 0, 0);
        const int32_t offset = m_Properties->FindPropertyOffset(name, PassForge::kPropertyVector);
        if (offset < 0)
            return ColorRGBAf(0, 0, 0, 0);
        const Vector4f v = m_Properties->GetVectorAt(offset);
        if (IsLinear() && IsGammaProperty(*m_Properties, name))
            return ColorRGBAf(ToGamma(v.x), ToGamma(v.y), ToGamma(v.z), v.w);
        return ColorRGBAf(v.x, v.y, v.z, v.w);
    }

    // Offsets are plain numbers in either colour space, so the saved entry and the run-time sheet
    // get the same values.
    void Material::SetTextureOffset(FastPropertyName name, float x, float y)
    {
        OrvixPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Offset = Vector2f(x, y);
        EnsureProperties();
        m_PassCachesDirty = 1;
        if (m_Properties)
            m_Properties->SetTextureOffset(name, x, y);
        CheckStateDependency(name);
    }

    void Material::SetTextureScale(FastPropertyName name, float x, float y)
    {
        // As with the offset, only an existing saved entry is updated; the run-time sheet is set
        // either way.
        OrvixPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Scale = Vector2f(x, y);
        EnsureProperties();
        m_PassCachesDirty = 1;
        if (m_Properties)
            m_Properties->SetTextureScale(name, x, y);
        CheckStateDependency(name);
    }

    // Looks in the run-time sheet, building it if needed, so it isn't a pure query: the first call
    // may do the work of BuildProperties.
    bool Material::HasProperty(FastPropertyName name)
    {
        EnsureProperties();
        return m_Properties && m_Properties->FindPropertyIndex(name) >= 0;
    }

    // Puts a new run-time sheet together. The saved values are filled from the shader's defaults
    // first and applied to the sheet after that, so the sheet ends up with the material's own
    // values where it has them.
    void Material::BuildProperties()
    {
        ReleaseProperties();
        Shader* shader = GetShader();
        PassForge::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        if (!runtime)
            return;
        m_Properties = runtime->CreatePropertySheet();
        m_Properties->SetOwner(this);
        if (runtime->GetDefaultSheet())
            m_SavedProperties.FillFromDefaults(*runtime->GetDefaultSheet());
        m_SavedProperties.ApplyToSheet(*m_Properties);
        // The hashes are taken from the sheet's values, so this has to follow ApplyToSheet.
        UpdateStateCache();
    }

    void Material::ReleaseProperties()
    {
        if (m_Properties)
            m_Properties->Release(kMemShader);
        // The null pointer is what tells EnsureProperties to build a new sheet at the next access.
        m_Properties = nullptr;
        m_PassCachesDirty = 1;
    }

    void Material::UpdateStateCache()
    {
        // Both hashes and the stale mark are cleared before the checks, so leaving early gives
        // hashes of 0 and not those of an earlier shader or sheet.
        m_ShadowCasterHash = 0;
        m_StateHash = 0;
        m_StateChanged = 0;
        Shader* shader = GetShader();
        PassForge::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        if (!runtime || !m_Properties)
            return;
        ShaderPassContext* context = GetShaderPassContextPtr();
        if (!context)
            return;
        int32_t passIndex = 0;
        // This hash covers the keywords as well as the properties, while the one below covers only
        // the values the shader's render state reads.
        if (PassForge::Pass* caster = shader->GetShadowCasterPass(runtime->GetActiveSubShaderIndex(), passIndex))
            m_ShadowCasterHash = caster->ComputeStateHash(m_KeywordSet, m_Properties, *context);
        m_StateHash = PassForge::ComputePropertyValuesHash(runtime->GetStateProperties(), m_Properties, *context);
        // States are prepared under the same hash that SetPassWithShader later hands to ApplyPass,
        // so the two must come from the same set of values.
        runtime->PrepareStates(m_StateHash, m_Properties, *context);
    }

    // Marks the hashes stale only when the property can affect them. Changing a plain tint that no
    // state or shadow caster uses leaves them valid and saves the refresh at the next pass.
    void Material::CheckStateDependency(FastPropertyName name)
    {
        Shader* shader = GetShader();
        PassForge::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
        if (!runtime || !m_Properties)
            return;
        const std::vector<int32_t>& state = runtime->GetStateProperties();
        if (std::find(state.begin(), state.end(), name.index) != state.end())
        {
            m_StateChanged = 1;
            return;
        }
        int32_t passIndex = 0;
        // The shadow caster has its own hash, so a property that only this pass uses matters too,
        // though it isn't in the shader's state list.
        if (PassForge::Pass* caster = shader->GetShadowCasterPass(runtime->GetActiveSubShaderIndex(), passIndex))
            if (caster->GetPropertyUsage().names.count(name.index))
                m_StateChanged = 1;
    }

    void Material::InvalidatePassCaches()
    {
        // Drawing records no display lists per pass here, so there is nothing cached to release.
        m_PassCachesDirty = 0;
    }

    // Hashes the shader, the keywords and then the saved textures, floats and colours; run-time
    // values without a saved entry don't count. Names enter as interned indices, which depend on
    // the order of interning, so results can be compared within one run only.
    uint32_t Material::ComputeCRC() const
    {
        uint32_t crc = Crc32Init();
        const int32_t shaderID = m_Shader.GetInstanceID();
        crc = Crc32Update(crc, &shaderID, 4);
        crc = Crc32Update(crc, m_KeywordSet.bits, 16);
        for (const auto& env : m_SavedProperties.m_TexEnvs)
        {
            const int32_t texture = env.second.m_Texture.GetInstanceID();
            // Each field is added on its own with its exact size, 8 bytes for the two floats of a
            // scale or offset, so padding between fields can't change the result.
            crc = Crc32Update(crc, &env.first.index, 4);
            crc = Crc32Update(crc, &env.second.m_Scale, 8);
            crc = Crc32Update(crc, &env.second.m_Offset, 8);
            crc = Crc32Update(crc, &texture, 4);
        }
        for (const auto& value : m_SavedProperties.m_Floats)
        {
            crc = Crc32Update(crc, &value.first.index, 4);
            crc = Crc32Update(crc, &value.second, 4);
        }
        for (const auto& color : m_SavedProperties.m_Colors)
        {
            crc = Crc32Update(crc, &color.first.index, 4);
            crc = Crc32Update(crc, &color.second, 16);
        }
        return Crc32Finish(crc);
    }

    // Queues the material's ID and not its pointer, so it may be destroyed before the queue is
    // worked off. A material already in the queue isn't added again.
    void Material::QueueForInvalidation(Material* material)
    {
        if (!material)
            return;
        if (!s_QueuedMaterials)
            s_QueuedMaterials = ORVIX_NEW(std::vector<int32_t>, kMemShader)();
        if (std::find(s_QueuedMaterials->begin(), s_QueuedMaterials->end(), material->GetInstanceID()) == s_QueuedMaterials->end())
            s_QueuedMaterials->push_back(material->GetInstanceID());
    }

    void Material::InvalidateQueuedMaterials()
    {
        if (!s_QueuedMaterials)
            return;
        std::vector<int32_t> pending;
        // The swap empties the queue before the loop starts, so the list being walked can't change
        // if something is queued meanwhile.
        pending.swap(*s_QueuedMaterials);
        for (int32_t id : pending)
        {
            Object* object = Object::IDToPointer(id);
            // An ID whose object is gone, or is no material, is skipped.
            if (object && object->IsDerivedFromClassID(kClassID))
                static_cast<Material*>(object)->InvalidatePassCaches();
        }
    }

    // Forgets the IDs of the shared materials without destroying them, so a later GetDefault or
    // GetStandardMaterial makes a new one. The queue's memory is freed, and the null pointer lets
    // QueueForInvalidation allocate it afresh.
    void Material::CleanupMaterialClass()
    {
        s_DefaultMaterial = 0;
        s_StandardMaterial = 0;
        if (s_QueuedMaterials)
        {
            ORVIX_DELETE(s_QueuedMaterials, kMemShader);
            s_QueuedMaterials = nullptr;
        }
    }
}
