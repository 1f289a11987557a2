// The shader object, its runtime form and the error shader whose runtime form unusable shaders
// share; the lists of shaders queued at draw time for a support check or the error shader.
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderConversion.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderRuntime.h"

namespace
{
    // The label puts the IDs under kMemShader, the same label List uses for the list object
    // itself.
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemShader>> InstanceIDArray;

    // The error and clear shaders belong to the built-in resources; the caches only point at them,
    // and a shader's destructor clears the cache when it goes first.
    Shader* s_ErrorShader = nullptr;
    Shader* s_ClearShader = nullptr;
    // Set at the first failed load of a run of failures, so a frame-by-frame retry logs once.
    bool s_ErrorShaderFailureLogged = false;
    bool s_ClearShaderFailureLogged = false;
    // The error shader's runtime form, shared by every unusable shader and deleted only by the
    // class clean-up.
    PassForge::RuntimeShader* s_SharedDefault = nullptr;

    // Instance IDs, not pointers: a queued shader may be destroyed before the lists are resolved.
    // Made on first use and freed by the class clean-up.
    InstanceIDArray* s_ErrorShaderList = nullptr;
    // Shaders on this list keep their runtime form if at least one sub-shader survives the check;
    // those on the error list lose theirs without a further test.
    InstanceIDArray* s_SupportCheckList = nullptr;

    // Takes the pointer by reference, so the list made on first use is stored in the global that
    // was passed in.
    InstanceIDArray& List(InstanceIDArray*& list)
    {
        if (list == nullptr)
            list = ORVIX_NEW(InstanceIDArray, kMemShader)();
        return *list;
    }

    // Null for an ID that no longer names a live object, and for one that names an object of
    // another class. Callers skip null, which is also how the 0 queued for a null shader is meant
    // to drop out.
    Shader* ResolveShader(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFromClassID(Shader::kClassID))
            return nullptr;
        return static_cast<Shader*>(object);
    }

    // The renderer the parser is told to build for. With no graphics device yet, the value 4 is
    // passed instead.
    int32_t CurrentRenderer()
    {
        const GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr ? device->GetRenderer() : 4;
    }

    // Answers the state of the first pass of the first sub-shader in the shared form. Each level
    // is checked because GetSubShader and GetPass index without a bounds check, and the shared
    // form may be missing or empty.
    const PassForge::PassRenderState* ErrorPassState()
    {
        PassForge::RuntimeShader* runtime = s_SharedDefault;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(0).GetPassCount() == 0)
            return nullptr;
        return &runtime->GetSubShader(0).GetPass(0)->GetState();
    }

    // A pass reports its shader here instead of changing it in place. The shader keeps its runtime
    // form until ProcessQueuedShaderChecks runs, so the form is not deleted under the draw that is
    // using it.
    void QueueFromPass(Shader* shader, bool retried)
    {
        if (retried)
            Shader::QueueForSupportCheck(shader);
        else
            Shader::QueueForErrorShader(shader);
    }

    // Passed by address from every Shader constructor; at namespace scope it lives as long as the
    // program.
    const PassForge::PassFallbackHooks kPassFallbackHooks = { &ErrorPassState, &QueueFromPass };

    Shader* LoadBuiltinShader(const char* name, bool& failureLogged)
    {
        Object* object = nullptr;
        BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
        if (lookup != nullptr)
            object = lookup(Shader::kClassID, name);
        // The lookup answers by class ID, but a file could still hold another class under the name.
        if (object != nullptr && object->IsDerivedFromClassID(Shader::kClassID))
        {
            // A success ends the run of failures, so a later failure is logged again. Each
            // built-in shader passes its own flag and so has its own run.
            failureLogged = false;
            return static_cast<Shader*>(object);
        }
        if (!failureLogged)
        {
            failureLogged = true;
            if (lookup == nullptr)
                ErrorString(Format("The built-in shader \"%s\" cannot be loaded: no built-in shader lookup is installed", name));
            else
                ErrorString(Format("The built-in shader \"%s\" could not be loaded", name));
        }
        return nullptr;
    }
}

// A new shader starts on the shared form, which may still be null. Throughout the class, a form
// equal to s_SharedDefault is borrowed and any other form is owned by the shader, which is why
// each delete is preceded by that comparison.
Shader::Shader(MemLabelId label)
    : NamedObject(label)
    , m_ShaderIsBaked(false)
    , m_NeedsParse(false)
    , m_RuntimeShader(s_SharedDefault)
    , m_ShadowCasterPass(nullptr)
    , m_ShadowCasterPassIndex(0)
{
    // Runs for each shader constructed while there is no shared form, so it can be called more
    // than once.
    if (s_SharedDefault == nullptr)
        PassForge::InitializeRuntime();
    PassForge::SetPassFallbackHooks(&kPassFallbackHooks);
    CacheShadowCasterPass();
}

Shader::~Shader()
{
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    // The error shader's own form equals s_SharedDefault once it is shared, so it outlives its
    // shader and stays valid for the others that borrow it.
    if (m_RuntimeShader != s_SharedDefault)
        ORVIX_DELETE(m_RuntimeShader, kMemShader);
}

int32_t Shader::GetClassIDVirtual() const
{
    return kClassID;
}

// The order of the calls is the stored layout, so reading and writing must share it. The name goes
// through a local copy because it is set through SetName, and only when reading.
template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Script, "m_Script");
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Shader)

void Shader::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    // The base class goes first, then the text is parsed, and only then is the caster cached,
    // since Parse resets the cached pass and its index.
    Super::AwakeFromLoad(awakeMode);
    Parse(m_Script.data(), m_Script.size());
    CacheShadowCasterPass();
}

void Shader::CleanupBeforeDestroy()
{
    if (m_RuntimeShader != s_SharedDefault)
        ORVIX_DELETE(m_RuntimeShader, kMemShader);
    // Cleared so that the destructor, which runs later, does not delete the same form a second
    // time.
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    Super::CleanupBeforeDestroy();
}

void Shader::Parse(const char* text, size_t length)
{
    // Cleared before parsing, not after: if the parse leads back to this shader through
    // FindShaderByName, EnsureParsed returns at once instead of starting the same parse again.
    m_NeedsParse = false;
    if (m_RuntimeShader != s_SharedDefault)
        ORVIX_DELETE(m_RuntimeShader, kMemShader);
    // ParseShader receives this shader, so the member must not point at the deleted form while the
    // parse runs.
    m_RuntimeShader = nullptr;
    ShaderMessageList messages;
    PassForge::ParserShader* parsed = nullptr;
    PassForge::RuntimeShader* runtime = PassForge::ParseShader(text, length, &m_Dependencies, m_ShaderIsBaked, &parsed, messages, CurrentRenderer(), this);
    // The parser's records are handed to the caller, who needs only the runtime form and frees
    // them here.
    delete parsed;
    m_RuntimeShader = runtime;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    // The parser's current name is shared by all parses, so it is copied before another one can
    // overwrite it.
    m_ParsedName = PassForge::GetCurrentShaderName();
    if (runtime == nullptr)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        // If no shared form exists yet, this stores null. IsSupported answers false in both cases.
        m_RuntimeShader = s_SharedDefault;
    }
}

// Remembers the first shadow caster in sub-shader order, as a stand-by for sub-shaders without
// one. PostLoad runs first, for the shared form as well. If sub-shader 0 has no caster and pass 2
// of sub-shader 1 is one, that pass and index 2 are kept. The pointer is borrowed from the form
// and must be reset whenever the form is replaced.
void Shader::CacheShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->PostLoad();
    for (int32_t s = 0; s < m_RuntimeShader->GetSubShaderCount(); ++s)
    {
        const int32_t index = m_RuntimeShader->GetSubShader(s).FindShadowCasterPass();
        if (index >= 0)
        {
            m_ShadowCasterPass = m_RuntimeShader->GetSubShader(s).GetPass(index);
            m_ShadowCasterPassIndex = index;
            return;
        }
    }
}

// Frees the form but keeps the script, from which EnsureParsed can build it again on demand. Until
// then the shader has no form, so IsSupported is false and the lookups take their null paths.
void Shader::UnloadRuntimeShader()
{
    if (m_RuntimeShader != s_SharedDefault)
        ORVIX_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_NeedsParse = true;
}

bool Shader::SetScript(const std::string& script)
{
    // Comes before Parse, which deletes the form that queued materials may still refer to.
    Orvix::Material::InvalidateQueuedMaterials();
    m_Script = script;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    Parse(m_Script.data(), m_Script.size());
    CacheShadowCasterPass();
    return IsSupported();
}

// Also false for the error shader itself once its form has become the shared one.
bool Shader::IsSupported() const
{
    // Without an error shader a failed parse leaves no runtime form: that is unsupported too.
    return m_RuntimeShader != nullptr && m_RuntimeShader != s_SharedDefault;
}

int32_t Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

const PassForge::SubShader* Shader::GetActiveSubShader() const
{
    // The count is checked because the active index is 0 by default, even in a form with no
    // sub-shaders.
    if (m_RuntimeShader == nullptr || m_RuntimeShader->GetSubShaderCount() == 0)
        return nullptr;
    return &m_RuntimeShader->GetSubShader(m_RuntimeShader->GetActiveSubShaderIndex());
}

// A sub-shader that casts no shadows gives null. One that casts but has no caster pass gets the
// cached one, and passIndex then counts within the sub-shader that owns that pass, which need not
// be subShaderIndex.
PassForge::Pass* Shader::GetShadowCasterPass(int32_t subShaderIndex, int32_t& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const PassForge::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader.CastsShadows())
        return nullptr;
    if (subShader.GetShadowCasterPassIndex() < 0)
    {
        passIndex = m_ShadowCasterPassIndex;
        return m_ShadowCasterPass;
    }
    passIndex = subShader.GetShadowCasterPassIndex();
    return subShader.GetPass(passIndex);
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    const int32_t mode = m_RuntimeShader ? m_RuntimeShader->GetBatchingMode() : 0;
    // Mode 1 disables batching outright, mode 2 only during a LOD fade: with mode 2, a lodFade of
    // 0.5 gives true and 0 gives false.
    return mode == 1 || (mode == 2 && lodFade != 0.0f);
}

int32_t Shader::FindSubShaderByTagValue(int32_t tag, int32_t value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    // The lowest index wins when several sub-shaders carry the value. A sub-shader without the tag
    // never matches.
    for (int32_t i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const PassForge::ShaderTagMap& tags = m_RuntimeShader->GetSubShader(i).GetTags();
        PassForge::ShaderTagMap::const_iterator it = tags.find(tag);
        if (it != tags.end() && it->second == value)
            return i;
    }
    return -1;
}

// Without a replacement the material's own active sub-shader is used, and a negative tag selects
// sub-shader 0. Otherwise the result is the replacement's first sub-shader with the same tag
// value, or -1 when there is none.
int32_t GetReplacementSubShaderIndex(Shader* materialShader, Shader* replacement, int32_t tag, int32_t materialTagValue)
{
    if (replacement == nullptr)
        return materialShader != nullptr ? materialShader->GetActiveSubShaderIndex() : 0;
    if (tag < 0)
        return 0;
    int32_t value = materialTagValue;
    // Here -1 means the caller has no value for the tag, so it is looked up in the active
    // sub-shader of the material's shader. If that has none either, nothing can match.
    if (value == -1)
    {
        PassForge::RuntimeShader* runtime = materialShader != nullptr ? materialShader->GetRuntimeShader() : nullptr;
        value = runtime != nullptr ? runtime->FindTagValue(tag, true) : -1;
        if (value == -1)
            return -1;
    }
    return replacement->FindSubShaderByTagValue(tag, value);
}

Shader* Shader::GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    s_ErrorShader = LoadBuiltinShader(kErrorShaderName, s_ErrorShaderFailureLogged);
    // Only the first error shader donates its form. If it is destroyed and loaded again, the
    // existing shared form stays, because other shaders point at it, and the new error shader
    // keeps its own.
    if (s_ErrorShader != nullptr && s_ErrorShader->m_RuntimeShader != nullptr && s_SharedDefault == nullptr)
        s_SharedDefault = s_ErrorShader->m_RuntimeShader;
    return s_ErrorShader;
}

void Shader::LoadErrorShader()
{
    GetErrorShader();
}

Shader* Shader::GetClearShader()
{
    if (s_ClearShader == nullptr)
        s_ClearShader = LoadBuiltinShader("Internal-Clear.shader", s_ClearShaderFailureLogged);
    return s_ClearShader;
}

PassForge::RuntimeShader* Shader::GetSharedDefaultRuntimeShader()
{
    return s_SharedDefault;
}

void Shader::EnsureParsed(Shader* shader)
{
    if (shader == nullptr || !shader->m_NeedsParse)
        return;
    // Parse changes the parser's current name, so the name of the shader being parsed around this
    // call is saved and put back.
    const std::string name = PassForge::GetCurrentShaderName();
    shader->Parse(shader->m_Script.data(), shader->m_Script.size());
    shader->CacheShadowCasterPass();
    PassForge::SetCurrentShaderName(name);
}

// A baked shader finds others only among its stored dependencies, in order, by parsed name or by
// the current name of a retired one. Otherwise the script mapper is asked, and the result is added
// to the dependencies once, however often it is looked up.
Shader* FindShaderByName(const std::string& name, Shader::DependencyArray* dependencies, bool baked)
{
    // Parsing a found shader overwrites the parser's name of the shader being converted.
    const std::string current = PassForge::GetCurrentShaderName();
    Shader* result = nullptr;
    if (baked)
    {
        if (dependencies)
        {
            for (const PPtr<Shader>& reference : *dependencies)
            {
                Shader* shader = reference;
                if (shader == nullptr)
                    continue;
                // The parsed name is set by Parse, so it can be compared only after the dependency
                // has been parsed.
                Shader::EnsureParsed(shader);
                const char* legacy = FindLegacyShaderName(name.c_str());
                if (shader->GetParsedName() == name || (legacy != nullptr && shader->GetParsedName() == legacy))
                {
                    result = shader;
                    break;
                }
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
        result = mapper->FindShader(name);
    if (result != nullptr)
    {
        Shader::EnsureParsed(result);
        if (!baked && dependencies && std::find(dependencies->begin(), dependencies->end(), PPtr<Shader>(result)) == dependencies->end())
            dependencies->push_back(PPtr<Shader>(result));
    }
    PassForge::SetCurrentShaderName(current);
    return result;
}

void Shader::QueueForErrorShader(Shader* shader)
{
    List(s_ErrorShaderList).push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueForSupportCheck(Shader* shader)
{
    List(s_SupportCheckList).push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

size_t Shader::GetQueuedShaderCheckCount()
{
    return (s_ErrorShaderList ? s_ErrorShaderList->size() : 0) + (s_SupportCheckList ? s_SupportCheckList->size() : 0);
}

void Shader::ProcessQueuedShaderChecks()
{
    if (GetQueuedShaderCheckCount() == 0)
        return;
    // The support checks go first because they can queue shaders for the error shader, which the
    // second half then handles in the same call.
    if (s_SupportCheckList != nullptr)
    {
        // Swapped out first: nothing a shader does while it is checked can touch the list walked.
        InstanceIDArray pending;
        pending.swap(*s_SupportCheckList);
        for (int32_t instanceID : pending)
        {
            Shader* shader = ResolveShader(instanceID);
            if (shader == nullptr || shader->m_RuntimeShader == s_SharedDefault || shader->m_RuntimeShader == nullptr)
                continue;
            shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
            if (shader->m_RuntimeShader->GetSubShaderCount() == 0)
                QueueForErrorShader(shader);
        }
    }
    if (s_ErrorShaderList != nullptr)
    {
        InstanceIDArray pending;
        pending.swap(*s_ErrorShaderList);
        for (int32_t instanceID : pending)
        {
            Shader* shader = ResolveShader(instanceID);
            // A shader queued twice is skipped the second time, as it then already holds the
            // shared form. Without this test the shared form itself would be deleted.
            if (shader == nullptr || shader->m_RuntimeShader == s_SharedDefault)
                continue;
            ORVIX_DELETE(shader->m_RuntimeShader, kMemShader);
            shader->m_RuntimeShader = s_SharedDefault;
            // The cached caster pointed into the form just deleted, so it is dropped too.
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCasterPassIndex = 0;
        }
    }
    Orvix::Material::InvalidateQueuedMaterials();
}

void Shader::ReloadAllShaders()
{
    std::vector<Object*> objects;
    // All forms are dropped before any is rebuilt. A fallback looked up during the rebuild is then
    // marked as needing a parse and is rebuilt by EnsureParsed, so its old passes are not cloned.
    Object::FindObjectsOfType(kClassID, objects, false);
    for (Object* object : objects)
        static_cast<Shader*>(object)->UnloadRuntimeShader();
    Orvix::Material::InvalidateQueuedMaterials();
    for (Object* object : objects)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader == s_ErrorShader)
            continue;
        // This may parse again a shader that EnsureParsed has already rebuilt as a fallback.
        // Clones made in between hold their own references to the passes, so they survive the
        // deletion of that form.
        shader->Parse(shader->m_Script.data(), shader->m_Script.size());
        shader->CacheShadowCasterPass();
    }
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Orvix::Material::kClassID, materials, false);
    // The passes these materials were drawing with have been replaced, so each is told that its
    // state has changed.
    for (Object* material : materials)
        static_cast<Orvix::Material*>(material)->SetStateChanged();
}

void Shader::CleanupShaderClass()
{
    if (s_ErrorShader != nullptr && s_ErrorShader->m_RuntimeShader == s_SharedDefault)
        s_ErrorShader->m_RuntimeShader = nullptr;
    if (s_SharedDefault != nullptr)
    {
        // Every shader still pointing at the shared form lets go of it first.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(kClassID, objects, false);
        for (Object* object : objects)
        {
            Shader* shader = static_cast<Shader*>(object);
            if (shader->m_RuntimeShader == s_SharedDefault)
            {
                shader->m_RuntimeShader = nullptr;
                shader->m_ShadowCasterPass = nullptr;
            }
        }
        // By now no shader found by the scan points at the form, so a destructor that runs later
        // cannot reach it.
        ORVIX_DELETE(s_SharedDefault, kMemShader);
        s_SharedDefault = nullptr;
    }
    // With the caches and the shared form null, the next GetErrorShader loads the shader again and
    // can install a new shared form.
    s_ErrorShader = nullptr;
    s_ClearShader = nullptr;
    s_ErrorShaderFailureLogged = false;
    s_ClearShaderFailureLogged = false;
    for (InstanceIDArray** list : { &s_ErrorShaderList, &s_SupportCheckList })
    {
        if (*list != nullptr)
        {
            // Each pointer is also set to null, so List makes a new list if a shader is queued
            // after the clean-up.
            ORVIX_DELETE(*list, kMemShader);
            *list = nullptr;
        }
    }
}
