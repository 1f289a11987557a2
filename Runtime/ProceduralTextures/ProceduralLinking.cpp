// Linking of procedural materials: every record queued since the last frame goes into one block
// of linked data and one kit handle, with its outputs shuffled into the channel layout its
// textures need.
#include <algorithm>
#include <cmath>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/Image/TextureFormat.h"

using namespace ProceduralKit;

namespace
{
    // The record whose identifiers the linker's collision callback renumbers; worker only.
    ProceduralMaterialData* s_Linking = nullptr;

    // The linker calls this when an identifier it is given is already taken. Matching goes by the
    // stored identifier, which stays as it is, and the new number is written only to the current
    // or linked one, so the same record can be linked again later from its stored form.
    void OnUIDCollision(uint32_t kind, uint32_t oldId, uint32_t newId, void*)
    {
        // LinkProceduralMaterials sets the record only while it pushes and shuffles, so a call
        // that comes after that loop has nothing to renumber.
        if (s_Linking == nullptr)
            return;
        if (kind == kCollisionOutput)
        {
            // There is no break here, unlike for inputs: several outputs can take their alpha from
            // one source, and each of them holds its own copy of that source's identifier.
            for (ProceduralOutputDesc& output : s_Linking->outputs)
            {
                if (output.StoredID() == oldId)
                    output.SetCurrentID(newId);
                if (output.StoredAlphaID() == oldId)
                    output.SetCurrentAlphaID(newId);
            }
        }
        else if (kind == kCollisionInput)
        {
            for (ProceduralInput& input : s_Linking->m_Inputs)
                if (input.internalIdentifier == oldId)
                {
                    // The stored identifier is kept for the next link; the search for this input's
                    // index in the finished handle uses the linked one.
                    input.linkedIdentifier = newId;
                    break;
                }
        }
    }

    // Formats outside the list share code 0. ARGB32 is among them, so its byte order comes from
    // the channel order that ShuffleOutput builds and not from this code.
    uint32_t OutputFormatCode(int32_t deviceFormat)
    {
        switch (deviceFormat)
        {
            case 10: return 1;
            case 12: return 17;
            case 32: case 33: return 7;
            case 34: return 11;
            default: return 0;
        }
    }

    // The message is tied to the owning object and the flag is set on this record alone, so one
    // bad material does not stop the rest of the batch.
    void Fail(ProceduralMaterialData& record, const std::string& text)
    {
        ErrorStringObject(text, record.owner);
        record.m_Flags |= kProceduralInvalid;
    }

    // Owns one linker context and the handle made from it for the length of a scope. Both pointers
    // start as null because the destructor also runs after an Open that failed halfway.
    struct Linker
    {
        LinkerContext* context = nullptr;
        LinkerHandle* handle = nullptr;

        bool Open()
        {
            if (CreateLinkerContext(&context, kLinkedFormatVersion, kLinkerTarget) != kOK)
                return false;
            // The callback is registered before the handle exists, and so before any assembly can
            // be pushed; a collision during the first push is already reported.
            return SetLinkerCallback(context, kCallbackCollision, &OnUIDCollision, nullptr) == kOK && CreateLinkerHandle(&handle, context) == kOK;
        }
        ~Linker()
        {
            // The handle was created from the context, so it is released first.
            ReleaseLinkerHandle(handle);
            ReleaseLinkerContext(context);
        }
    };

    // The input identifiers as the linker knows them: stored in the record, or learnt from a link of
    // the package alone.
    bool LearnInputIdentifiers(ProceduralSystem& system, ProceduralMaterialData& record)
    {
        if (record.m_Inputs.empty())
            return true;
        // The first input decides for the whole record: a non-zero identifier there means that the
        // stored identifiers are used for all inputs, and no extra link is needed.
        if (record.m_Inputs[0].internalIdentifier != 0)
        {
            for (ProceduralInput& input : record.m_Inputs)
                input.linkedIdentifier = input.internalIdentifier;
            return true;
        }
        // Without stored identifiers, the package is linked by itself in a separate linker, so
        // that nothing from the shared batch can shift its numbering. The stored indices are valid
        // for that block.
        ProceduralPackageData* package = record.GetPackageData();
        Linker linker;
        const void* bytes = nullptr;
        size_t size = 0;
        Handle* handle = nullptr;
        // The chain stops at the first failure, which leaves the handle null and makes the loop
        // below skip its queries.
        bool ok = package != nullptr && linker.Open()
            && PushAssemblyMemory(linker.handle, package->GetPackedDescription().data(), package->GetPackedDescription().size()) == kOK
            && Link(linker.handle, &bytes, &size) == kOK && CreateHandle(&handle, system.GetContext(), bytes, size) == kOK;
        for (ProceduralInput& input : record.m_Inputs)
        {
            InputDesc desc;
            // Once one query fails, ok stays false and the remaining inputs are not asked for. The
            // caller then fails the record, so a partly filled set of identifiers is not linked.
            if (ok && GetInputDesc(handle, input.internalIndex, &desc) == kOK)
                input.linkedIdentifier = desc.identifier;
            else
                ok = false;
        }
        // The handle was built on bytes that the local linker produced, so it goes before that
        // linker is destroyed on return.
        ReleaseHandle(handle);
        return ok;
    }

    // One output's channel layout, given to the linker; false with the linker's code.
    bool ShuffleOutput(LinkerHandle* linker, ProceduralMaterialData& record, ProceduralOutputDesc& output, uint32_t& code)
    {
        // Noted before the shuffle replaces the current identifier further down; the output
        // selection in LinkProceduralMaterials passes this value to the linker.
        output.linkedOutputIdentifier = output.CurrentID();
        const uint32_t self = output.CurrentID();
        ShuffleDesc desc;
        ShuffleEntry entries[4];
        // An entry maps a source channel from 0 to 1 onto low to high. With low 0 and high 1 the
        // channel is unchanged; with low 1 and high 0, a value of 0.25 becomes 0.75.
        auto keep = [](uint32_t source, uint32_t channel) { return ShuffleEntry{ source, channel, 0.0f, 1.0f }; };
        auto invert = [](uint32_t source, uint32_t channel) { return ShuffleEntry{ source, channel, 1.0f, 0.0f }; };
        if (output.usageMode == 3)
        {
            // Red, green and blue all receive the inverted channel 1 and alpha receives channel 0,
            // so the result draws on just two channels of the output.
            entries[0] = entries[1] = entries[2] = invert(self, 1);
            entries[3] = keep(self, 0);
            desc.useRanges = 1;
        }
        else if (output.usageMode == 4)
        {
            // Only green is inverted here; the other three channels pass through in place.
            entries[0] = keep(self, 0);
            entries[1] = invert(self, 1);
            entries[2] = keep(self, 2);
            entries[3] = keep(self, 3);
            desc.useRanges = 1;
        }
        else
        {
            for (uint32_t c = 0; c < 3; ++c)
                entries[c] = keep(self, c);
            // A separate alpha source is used only if its identifier was resolved. Otherwise alpha
            // comes from the output itself. In both cases a grayscale source is read from channel
            // 0, since its value is there, and other sources from channel 3.
            if (output.alphaSource != 0 && output.CurrentAlphaID() != 0)
                entries[3] = keep(output.CurrentAlphaID(), output.alphaSourceIsGrayscale ? 0 : 3);
            else
                entries[3] = keep(self, output.alphaSourceIsGrayscale ? 0 : 3);
            if (output.alphaSourceIsInverted)
            {
                // useRanges applies to the whole description, so the colour channels are given the
                // plain 0 to 1 range along with the reversed one for alpha.
                for (uint32_t c = 0; c < 3; ++c)
                    entries[c].low = 0.0f, entries[c].high = 1.0f;
                entries[3].low = 1.0f;
                entries[3].high = 0.0f;
                desc.useRanges = 1;
            }
        }
        // Format 5 keeps its bytes as A, R, G, B.
        if (output.deviceFormat == kTexFormatARGB32)
        {
            // Alpha moves to the front and the colours shift up by one: entries 0, 1, 2, 3 end up
            // in channels 1, 2, 3, 0.
            desc.channels[0] = entries[3];
            for (int c = 0; c < 3; ++c)
                desc.channels[c + 1] = entries[c];
        }
        else
            for (int c = 0; c < 4; ++c)
                desc.channels[c] = entries[c];
        uint32_t shuffled = 0;
        code = ProceduralKit::ShuffleOutput(linker, &shuffled, OutputFormatCode(output.deviceFormat), output.mipmaps, kShuffleDescVersion, &desc);
        if (code != kOK)
            return false;
        // The shuffle yields a new output with its own identifier, which from now on is the
        // current one; the stored identifier is unchanged.
        output.SetCurrentID(shuffled);
        // An output that borrows its alpha also changes when its alpha source does. Inputs listed
        // as altering the source are therefore listed as altering this output too. Stored
        // identifiers are used, as they do not vary between links.
        if (output.alphaSource != 0)
            for (ProceduralInput& input : record.m_Inputs)
                if (input.alteredTexturesUID.count(output.StoredAlphaID()) != 0)
                    input.alteredTexturesUID.insert(output.StoredID());
        return true;
    }

    // Fixes an input to its present value in the linked data. False means that the record lacks
    // the input or that the linker refused the value.
    bool SetConstant(LinkerHandle* linker, const ProceduralInput* input)
    {
        if (input == nullptr)
            return false;
        int32_t values[4];
        GetProceduralIntegerComponents(input->value, values);
        return SetConstantInput(linker, input->linkedIdentifier, values) == kOK;
    }

    void MarkAll(std::vector<ProceduralMaterialData*>& records)
    {
        for (ProceduralMaterialData* record : records)
            record->m_Flags |= kProceduralInvalid;
    }
}

void LinkProceduralMaterials(ProceduralSystem& system, std::vector<ProceduralMaterialData*>& records)
{
    if (records.empty())
        return;
    Linker linker;
    if (!linker.Open())
    {
        ErrorString("Failed to initialize procedural linker");
        MarkAll(records);
        return;
    }
    std::vector<ProceduralMaterialData*> listed;
    for (ProceduralMaterialData* record : records)
    {
        // Baked records need no link, and invalid ones are left out without a second message.
        if (record->IsInvalid() || record->m_LoadingBehavior == kProceduralBaked)
            continue;
        // Must be set before anything is pushed, as the collision callback has no other way to
        // know whose identifiers to change.
        s_Linking = record;
        // Drops the numbers left by an earlier link, so that collisions and shuffles start from
        // the stored identifiers.
        for (ProceduralOutputDesc& output : record->outputs)
            output.SetCurrentID(output.StoredID());
        if (!LearnInputIdentifiers(system, *record))
        {
            Fail(*record, "Failed to initialize procedural linker");
            continue;
        }
        for (ProceduralOutputDesc& output : record->outputs)
            output.SetCurrentAlphaID(output.StoredAlphaID());
        ProceduralPackageData* package = record->GetPackageData();
        if (package == nullptr)
        {
            Fail(*record, "Failed to pack procedural material (PushAssemblyMemory)");
            continue;
        }
        // One push brings in the whole package, so a second material from it can share that copy.
        // A repeated prototype name needs a copy of its own. For queued A, B, A from one package:
        // the first A pushes, B shares, and the second A pushes again and has its identifiers
        // renumbered through the callback.
        bool skipPush = package->pushed && package->pushedNames.count(record->m_PrototypeName) == 0;
        if (!skipPush)
        {
            const std::vector<uint8_t>& packed = package->GetPackedDescription();
            if (PushAssemblyMemory(linker.handle, packed.data(), packed.size()) != kOK)
            {
                Fail(*record, "Failed to pack procedural material (PushAssemblyMemory)");
                continue;
            }
            package->pushed = true;
        }
        package->pushedNames.insert(record->m_PrototypeName);
        bool shuffled = true;
        for (ProceduralOutputDesc& output : record->outputs)
        {
            uint32_t code = 0;
            // Outputs without a texture are neither shuffled here nor selected below.
            if (output.textureInstanceID != 0 && !ShuffleOutput(linker.handle, *record, output, code))
            {
                Fail(*record, Format("Failed to pack procedural material (ShuffleOutputs, %d)", int32_t(code)));
                shuffled = false;
                break;
            }
        }
        if (!shuffled)
            continue;
        // The seed is fixed only after the size has been; if the size input is absent or refused,
        // the seed stays an ordinary input. Neither case fails the record.
        if ((record->m_Flags & kProceduralFixedSizeAndSeed) != 0)
            if (SetConstant(linker.handle, record->FindInput(kOutputSizeInput)))
                SetConstant(linker.handle, record->FindInput(kRandomSeedInput));
        listed.push_back(record);
    }
    s_Linking = nullptr;

    // Selection starts from nothing, so outputs of records that failed after their package was
    // pushed, and outputs without a texture, stay out of the link unless chosen below.
    if (!listed.empty() && SelectOutputs(linker.handle, kSelectNone, 0) != kOK)
    {
        ErrorString("Failed to pack procedural materials (SelectOutputs)");
        MarkAll(listed);
        listed.clear();
    }
    // Walking backwards lets a failed record be erased without moving the ones still to be
    // visited.
    for (size_t i = listed.size(); i-- > 0;)
    {
        ProceduralMaterialData& record = *listed[i];
        for (const ProceduralOutputDesc& output : record.outputs)
        {
            if (output.textureInstanceID == 0)
                continue;
            uint32_t code = SelectOutputs(linker.handle, kSelectOne, output.linkedOutputIdentifier);
            if (code != kOK)
            {
                Fail(record, Format("Failed to pack procedural material (SelectOutputs, %d)", int32_t(code)));
                listed.erase(listed.begin() + ptrdiff_t(i));
                break;
            }
        }
    }
    // The pushed marks live in the package but describe this call's linker only. Each exit after
    // the pushes has to clear them, or the next call would skip a push that its new linker needs.
    auto clearPushed = [&records]() {
        for (ProceduralMaterialData* record : records)
            if (ProceduralPackageData* package = record->GetPackageData())
            {
                package->pushed = false;
                package->pushedNames.clear();
            }
    };
    if (listed.empty())
    {
        clearPushed();
        return;
    }

    ProceduralHandleHolder* holder = new ProceduralHandleHolder;
    // This function's own reference, given back on each way out below, keeps the holder alive
    // while records are being attached.
    holder->AddRef();
    ProceduralMaterialData& first = *listed.front();
    ProceduralPackageData* firstPackage = first.GetPackageData();
    // Only a clone linked alone can use the package's store of linked data, which is keyed by
    // prototype name; a block shared by several records would not match such a key.
    const bool singleClone = listed.size() == 1 && (first.m_Flags & kProceduralClone) != 0;
    size_t savedSize = 0;
    const uint8_t* saved = singleClone ? firstPackage->GetLinkedData(first.m_PrototypeName, &savedSize) : nullptr;
    if (saved != nullptr)
    {
        holder->linkedData = saved;
        holder->linkedSize = savedSize;
        // Tells the holder that the bytes are the package's, so it only points at them.
        holder->linkedDataBelongsToPackage = true;
    }
    else
    {
        const void* bytes = nullptr;
        size_t size = 0;
        if (Link(linker.handle, &bytes, &size) != kOK)
        {
            ErrorStringObject("Failed to pack procedural materials (Link)", first.owner);
            MarkAll(listed);
            clearPushed();
            holder->Release();
            return;
        }
        if (singleClone && firstPackage->SaveLinkedData(first.m_PrototypeName, bytes, size))
        {
            // The pointer is fetched again from the package, because the bytes returned by Link
            // belong to the linker, which ends with this function.
            holder->linkedData = firstPackage->GetLinkedData(first.m_PrototypeName, &holder->linkedSize);
            holder->linkedDataBelongsToPackage = true;
        }
        else
        {
            if (singleClone)
                WarningString(Format("Failed to save linked data for material %s", first.m_PrototypeName.c_str()));
            const uint8_t* begin = static_cast<const uint8_t*>(bytes);
            // The holder outlives the linker, so it needs its own copy of the block. linkedData is
            // set after the copy, once the vector's storage is final.
            holder->ownLinkedData.assign(begin, begin + size);
            holder->linkedData = holder->ownLinkedData.data();
            holder->linkedSize = size;
        }
    }
    clearPushed();

    if (CreateHandle(&holder->handle, system.GetContext(), holder->linkedData, holder->linkedSize) != kOK)
    {
        ErrorStringObject("Failed to pack procedural materials (CreateHandle)", first.owner);
        MarkAll(records);
        holder->Release();
        return;
    }
    for (ProceduralMaterialData* record : listed)
    {
        bool indexed = true;
        for (ProceduralInput& input : record->m_Inputs)
        {
            // Stored indices do not hold in a block that combines several packages, so each input
            // is looked up by identifier. The loop ends when GetInputDesc rejects the index past
            // the last input.
            bool found = false;
            InputDesc desc;
            for (uint32_t index = 0; GetInputDesc(holder->handle, index, &desc) == kOK; ++index)
                if (desc.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    found = true;
                    break;
                }
            // An input fixed as a constant may be absent from the handle, and that is accepted;
            // any other missing input fails the record.
            if (!found && !IsFixedProceduralInput(*record, input))
                indexed = false;
        }
        if (!indexed)
        {
            Fail(*record, "Failed to pack procedural materials (InputDesc)");
            continue;
        }
        record->SetHolder(holder);
        // The count and the flag go together: ReleaseHolder in the material lowers the count only
        // if the flag is set, so each increment is undone once.
        holder->inUse.fetch_add(1);
        record->m_Flags |= kProceduralHoldsInUse;
    }
    holder->Release();
}
