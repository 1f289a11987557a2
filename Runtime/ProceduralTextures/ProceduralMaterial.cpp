// Procedural materials: their stored form, set-up from the package, inputs, rebuilds, animation,
// integration of worker results, clones and the reload of every procedural material.
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/Textures/Texture2D.h"

// All four scalars and the texture are stored whatever the type of the input. The names are the
// keys of the stored data, so changing one cuts off data already written with it.
template<class TransferFunction>
void ProceduralValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void ProceduralEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
    // Text can end at any byte, so the stream is padded before the next item.
    transfer.Align();
}

template<class TransferFunction>
void ProceduralInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (TransferFunction::IsReading())
        flags = (flags & ~kInputAlwaysHint) | kInputMustApply;
}

namespace
{
    // Lazy materials are not computed on load; they wait until a rebuild asks for them.
    bool IsLazyBehaviour(int32_t behaviour)
    {
        return behaviour == kProceduralDoNothing || behaviour == kProceduralDoNothingAndCache;
    }

    // The cast holds because RegisterProceduralMaterialClass installs this function for this
    // class's identifier alone.
    Orvix::Material* CloneProcedural(Orvix::Material& source)
    {
        return static_cast<ProceduralMaterial&>(source).Clone();
    }
}

ProceduralMaterial::ProceduralMaterial(MemLabelId label) : Orvix::Material(label)
{
    if (ProceduralSystem* system = GetProceduralSystem())
        m_LoadGeneration = system->GetLoadGeneration();
}

ProceduralMaterial::~ProceduralMaterial() = default;

int32_t ProceduralMaterial::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Stored data up to version 2 has a single maximum size, which becomes both dimensions: 512
    // gives 512 by 512. The current width serves as the default if the field is absent.
    if constexpr (TransferFunction::IsConvertingRead())
    {
        if (transfer.IsStoredVersionAtMost(2))
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            m_Width = maximumSize;
            m_Height = maximumSize;
        }
        else
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    // Worked on as a copy, because bit 0 has to be taken out before the value reaches the record.
    uint32_t flags = m_Data.m_Flags;
    transfer.Transfer(flags, "m_Flags");
    // Bit 0 of the stored flags is the loading behaviour of data that lacks the field.
    if constexpr (TransferFunction::IsReading())
    {
        // This is a fallback that the transfer of m_LoadingBehavior below overwrites when the
        // field exists, so the order matters. Stored flags of 5 give behaviour 1 and leave flags
        // of 4.
        m_Data.m_LoadingBehavior = int32_t(flags & 1);
        flags &= ~1u;
    }
    m_Data.m_Flags = flags & ~kProceduralInputChangedSinceLoad;
    transfer.Transfer(m_Data.m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_ProceduralPackage, "m_ProceduralPackage");
    transfer.Transfer(m_Data.m_Inputs, "m_Inputs");
    transfer.Transfer(m_Data.m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    // Without a stored prototype name the object's own name is used. The linker uses the prototype
    // name to tell the materials of one package apart, so it should not be left empty.
    if constexpr (TransferFunction::IsReading())
        if (m_Data.m_PrototypeName.empty())
            m_Data.m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Data.m_Hash, "m_Hash");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ProceduralMaterial)

void ProceduralMaterial::SetPackage(ProceduralArchive* package)
{
    m_ProceduralPackage = PPtr<ProceduralArchive>(package);
}

void ProceduralMaterial::SetTextures(const std::vector<ProceduralTexture*>& textures)
{
    m_Textures.clear();
    for (ProceduralTexture* texture : textures)
        m_Textures.push_back(PPtr<ProceduralTexture>(texture));
}

void ProceduralMaterial::SetSize(int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
}

// Brings a loaded material to a usable state. The owner comes first, since errors are logged
// against it, and SetupFromPackage must fill the outputs before ResolveAlphaSources can search
// them.
void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    m_Data.owner = GetInstanceID();
    SetupFromPackage();
    ResolveAlphaSources();
    ProceduralSystem* system = GetProceduralSystem();
    // Baked materials are requested as well; only the lazy behaviours wait for a later rebuild.
    if (!IsLazyBehaviour(m_Data.m_LoadingBehavior))
    {
        m_PendingGenerations = 1;
        if (system != nullptr)
            system->RequestComputation(this, false);
    }
    if (system != nullptr)
        system->AddAnimatedMaterial(this);
}

// The holder is given up while the object is still whole, because ReleaseHolder needs the instance
// identifier and the inputs.
void ProceduralMaterial::CleanupBeforeDestroy()
{
    ReleaseHolder();
    Super::CleanupBeforeDestroy();
}

// Rebuilds the parts of the record that are not stored: package data, image slots and output
// descriptions. It can be called again and is, whenever the textures are replaced. Problems are
// reported through the invalid flag only.
void ProceduralMaterial::SetupFromPackage()
{
    if (m_Textures.empty())
    {
        m_Data.m_Flags |= kProceduralInvalid;
        return;
    }
    if (ProceduralArchive* package = m_ProceduralPackage)
        m_Data.SetPackageData(package->GetPackageData());
    else
    {
        m_ProceduralPackage = PPtr<ProceduralArchive>();
        // A baked material can do without its package, so a missing one invalidates only the other
        // behaviours.
        if (m_Data.m_LoadingBehavior != kProceduralBaked)
        {
            m_Data.m_Flags |= kProceduralInvalid;
            return;
        }
    }
    // Image inputs are numbered among themselves, not by their place in the input list: if inputs
    // 1 and 4 are images, they use slots 0 and 1.
    size_t image = 0;
    for (ProceduralInput& input : m_Data.m_Inputs)
    {
        if (input.internalType != kKitImageInput)
            continue;
        Texture2D* texture = input.value.texture;
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        // The list only grows here, so slots from an earlier set-up are reused. An input without a
        // texture still takes its slot, with identifier 0, which keeps the later ones in step.
        if (image >= m_Data.inputImages.size())
            m_Data.inputImages.resize(image + 1);
        m_Data.inputImages[image].textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        ++image;
    }
    // Output i always describes texture i; AdoptData relies on this when it hands descriptions
    // back.
    m_Data.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            // An empty slot keeps its place with a blank description, so the indices still agree,
            // but the material as a whole becomes invalid.
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_Data.outputs[i] = ProceduralOutputDesc();
            m_Data.m_Flags |= kProceduralInvalid;
            continue;
        }
        m_Data.outputs[i] = texture->GetDescription();
        // A clone starts with its source's textures. Taking only textures without a material
        // leaves those with the source.
        if (texture->GetMaterial() == nullptr)
            texture->SetMaterial(this);
    }
}

// Turns an alpha source given as an output type into the identifier of the first output of that
// type. Outputs with no alpha source, or with one already resolved, are skipped.
void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralOutputDesc& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || output.StoredAlphaID() != 0)
            continue;
        for (const ProceduralOutputDesc& source : m_Data.outputs)
            if (source.type == output.alphaSource)
            {
                // The stored identifier goes into the upper 32 bits and the current one is kept in
                // the lower 32. A source with stored identifier 7 and a current alpha of 0 gives
                // 0x0000000700000000. Linking later copies the stored half into the current one.
                output.alphaSourceUID = uint64_t(source.StoredID()) << 32 | output.CurrentAlphaID();
                break;
            }
    }
}

// Detaches the material from its linked handle. With no holder it returns at once and leaves the
// package data in place; otherwise that is cleared too, and a caller that wants to link again has
// to set it back.
void ProceduralMaterial::ReleaseHolder()
{
    ProceduralHandleHolder* holder = m_Data.GetHolder();
    if (holder == nullptr)
        return;
    // Needs the handle, so it comes before the holder is let go.
    if (ProceduralSystem* system = GetProceduralSystem())
        system->RemoveImageInputUser(holder->handle, GetInstanceID());
    // The flag shows that this record was counted by the linking step, and clearing it prevents a
    // second decrement.
    if ((m_Data.m_Flags & kProceduralHoldsInUse) != 0)
    {
        holder->inUse.fetch_sub(1);
        m_Data.m_Flags &= ~kProceduralHoldsInUse;
    }
    m_Data.SetHolder(nullptr);
    m_Data.SetPackageData(nullptr);
    // The next handle will know nothing of the present values, so all of them have to be applied
    // again.
    for (ProceduralInput& input : m_Data.m_Inputs)
        input.flags |= kInputMustApply;
}

// Asks for new pixels. A material still due its own textures takes the RecreateTextures path,
// which queues a link instead of a computation, as the existing handle does not know the new
// textures.
void ProceduralMaterial::RebuildTextures()
{
    ++m_PendingGenerations;
    if ((m_Data.m_Flags & kProceduralRecreateTextures) != 0)
        RecreateTextures();
    else if (IsWorldPlaying() && m_Data.m_LoadingBehavior == kProceduralBaked)
        return;
    else if (ProceduralSystem* system = GetProceduralSystem())
        system->RequestComputation(this, false);
}

void ProceduralMaterial::RecreateTextures()
{
    m_Data.m_Flags &= ~kProceduralRecreateTextures;
    if (IsWorldPlaying() && m_Data.m_LoadingBehavior == kProceduralBaked)
        return;
    // Each texture is replaced by a new one made from it and owned by this material. This is how a
    // clone stops sharing with its source; empty slots stay empty.
    for (PPtr<ProceduralTexture>& slot : m_Textures)
        if (ProceduralTexture* old = slot)
            slot = PPtr<ProceduralTexture>(ProceduralTexture::CreateFrom(*old, this));
    for (ProceduralInput& input : m_Data.m_Inputs)
        input.flags |= kInputMustApply;
    // Has to follow the replacement, so that the outputs carry the descriptions of the new
    // textures into the link.
    SetupFromPackage();
    // A lazy material would otherwise not be generated on its own, so the explicit request is
    // recorded in the flags.
    if (IsLazyBehaviour(m_Data.m_LoadingBehavior))
        m_Data.m_Flags |= kProceduralGenerationRequested;
    if (ProceduralSystem* system = GetProceduralSystem())
        system->QueueLink(this);
}

// Stores a new value without starting a rebuild; the caller does that with RebuildTextures.
// Invalid materials and null inputs are ignored, and so is a value that ApplyInputValue turns
// down.
void ProceduralMaterial::SetInput(ProceduralInput* input, const ProceduralValue& value)
{
    if (IsInvalid() || input == nullptr)
        return;
    bool changed = false;
    if (!ApplyInputValue(*input, value, GetInstanceID(), changed))
        return;
    if (changed)
    {
        input->flags |= kInputChanged;
        // Only behaviours that use the cache need to know that the inputs have moved away from the
        // loaded ones.
        if (UsesProceduralCache(m_Data.m_LoadingBehavior))
            m_Data.m_Flags |= kProceduralInputChangedSinceLoad;
    }
    // Size and seed were linked as constants, so a new value cannot reach the existing handle. The
    // flag is cleared and the material linked again with both as ordinary inputs; later changes to
    // them then skip this block.
    if ((m_Data.m_Flags & kProceduralFixedSizeAndSeed) != 0 && (input->name == kOutputSizeInput || input->name == kRandomSeedInput))
    {
        m_Data.m_Flags &= ~kProceduralFixedSizeAndSeed;
        ReleaseHolder();
        // ReleaseHolder has just dropped the package data, and the link fails a record that has
        // none.
        if (ProceduralArchive* package = m_ProceduralPackage)
            m_Data.SetPackageData(package->GetPackageData());
        if (ProceduralSystem* system = GetProceduralSystem())
            system->QueueLink(this);
    }
}

void ProceduralMaterial::SetInputByName(const std::string& name, const ProceduralValue& value)
{
    // The result of the lookup is passed on unchecked because SetInput ignores null.
    SetInput(m_Data.FindInput(name), value);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and time in seconds. With a rate of 100 and a last update at
    // 2.0, the next one comes once time is past 2.1. A time earlier than the last update also
    // passes, so animation continues after the clock is set back.
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    ProceduralValue value;
    value.scalar[0] = time;
    SetInputByName(kTimeInput, value);
    RebuildTextures();
}

// Takes over a worker's record but keeps this material's own input values, which may have been set
// while the worker ran on its copy. Values are matched by position, up to the shorter of the two
// lists.
void ProceduralMaterial::AdoptData(const ProceduralMaterialData& record)
{
    std::vector<ProceduralValue> values;
    for (const ProceduralInput& input : m_Data.m_Inputs)
        values.push_back(input.value);
    m_Data = record;
    for (size_t i = 0; i < values.size() && i < m_Data.m_Inputs.size(); ++i)
        m_Data.m_Inputs[i].value = values[i];
    for (size_t i = 0; i < m_Data.outputs.size() && i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
            continue;
        texture->SetDescription(m_Data.outputs[i]);
        // Whether pixels are present is the texture's to say, so that field is read back after the
        // description is handed over.
        m_Data.outputs[i].hasPixels = texture->GetDescription().hasPixels;
    }
}

// Makes a material with the same package, inputs and settings that shares the source's textures
// until its first rebuild. Returns null if the object cannot be produced.
ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(Object::Produce(kClassID, 0, kMemShader, kCreateNormal));
    if (clone == nullptr)
        return nullptr;
    clone->m_ProceduralPackage = m_ProceduralPackage;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Data.m_PrototypeName = m_Data.m_PrototypeName;
    clone->m_Data.m_Inputs = m_Data.m_Inputs;
    clone->m_Data.m_LoadingBehavior = m_Data.m_LoadingBehavior;
    clone->m_Data.m_Hash = m_Data.m_Hash;
    clone->m_Data.SetPackageData(m_Data.GetPackageData());
    // The clone has no holder, so it must not inherit the flag that would make it give back a use
    // count. Size and seed become ordinary inputs again. The recreate flag gives it its own
    // textures at the next rebuild, and the clone flag lets the linker reuse saved linked data.
    clone->m_Data.m_Flags = (m_Data.m_Flags & ~(kProceduralFixedSizeAndSeed | kProceduralHoldsInUse)) | kProceduralRecreateTextures | kProceduralClone;
    clone->m_Data.owner = clone->GetInstanceID();
    // The base version is named outright, because this class's own AwakeFromLoad would also
    // request a computation, which a clone leaves to its first rebuild.
    clone->Orvix::Material::AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    clone->SetupFromPackage();
    if (ProceduralSystem* system = GetProceduralSystem())
        system->AddAnimatedMaterial(clone);
    return clone;
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(kClassID, materials, false);
    if (materials.empty())
        return;
    ProceduralSystem* system = GetProceduralSystem();
    // Workers must be idle before textures are reset and inputs are flagged below.
    if (system != nullptr)
        system->WaitForCompletion(nullptr);
    for (Object* object : materials)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        bool regenerate = true;
        for (const PPtr<ProceduralTexture>& slot : material.m_Textures)
        {
            ProceduralTexture* texture = slot;
            if (texture == nullptr)
                continue;
            // The state is read before ResetForReload has a chance to change it.
            int32_t state = texture->GetDescription().uploadState;
            bool holdsPixels = state == ProceduralOutputDesc::kBakedPixels || state == ProceduralOutputDesc::kGeneratedPixels;
            if (!holdsPixels)
                regenerate = false;
            else if (unload)
                texture->ResetForReload();
        }
        material.m_Data.m_Flags |= kProceduralReloaded;
        // Regeneration needs the load request and pixels in all textures present; one texture
        // without pixels rules it out for the whole material.
        if (!regenerate || !load)
            continue;
        if (material.m_Data.m_LoadingBehavior != kProceduralBaked)
        {
            // Applies all values again, so that the rebuild does not depend on what the handle
            // received before the reload.
            for (ProceduralInput& input : material.m_Data.m_Inputs)
                input.flags |= kInputMustApply;
            material.RebuildTextures();
        }
        else
            for (const PPtr<ProceduralTexture>& slot : material.m_Textures)
                if (ProceduralTexture* texture = slot)
                    texture->UploadToGfxDevice();
    }
    // The rebuilds above are only requests; waiting here means that they are done when the caller
    // goes on.
    if (system != nullptr)
        system->WaitForCompletion(nullptr);
}

void RegisterProceduralMaterialClass(ClassRegistry& registry)
{
    RegisterObjectClass<ProceduralMaterial>(registry);
    // Lets code that holds only a base material clone this class through Clone, with its package
    // and inputs.
    Orvix::Material::SetDerivedCloneFunction(ProceduralMaterial::kClassID, &CloneProcedural);
}
