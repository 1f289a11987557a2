// One computation of a procedural material's data record on the worker: the cache first, then the
// changed inputs and the outputs to render pushed to the kit, then the kit's start.
#include <algorithm>
#include <cmath>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/ProceduralTextures/ProceduralCache.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"

using namespace ProceduralKit;

namespace
{
    // The values pass has to run first: it tests kInputChanged and kInputMustApply, which the
    // hints pass clears.
    enum Pass { kValuesPass, kHintsPass };

    // The values pass pushes input values and collects in outputsToRender the outputs they alter.
    // The hints pass announces inputs, clears their flags and sets changed.
    void ApplyInputs(ProceduralSystem& system, ProceduralMaterialData& record, bool& changed, Pass pass, std::set<uint32_t>& outputsToRender)
    {
        Handle* handle = record.GetHolder()->handle;
        size_t imageIndex = 0;
        for (ProceduralInput& input : record.m_Inputs)
        {
            const bool isImage = input.internalType == kKitImageInput;
            const size_t thisImage = imageIndex;
            // Counted before fixed inputs are skipped, so the index keeps matching
            // record.inputImages: with image, float, image the last one is 1 even if the first is
            // fixed.
            if (isImage)
                ++imageIndex;
            if (IsFixedProceduralInput(record, input))
                continue;
            if (pass == kHintsPass)
            {
                // An input marked kInputAlwaysHint counts as changed every time. kInputNoHint
                // holds back only the push, not the change.
                if ((input.flags & (kInputChanged | kInputAlwaysHint)) != 0)
                {
                    if ((input.flags & kInputNoHint) == 0)
                        if (uint32_t code = PushInput(handle, kPushHint, input.internalIndex, input.internalType, nullptr))
                            system.ReportError("Failed to apply procedural input as hint", record.owner, code);
                    changed = true;
                    input.flags &= ~kInputChanged;
                }
                if ((input.flags & kInputMustApply) != 0)
                {
                    changed = true;
                    input.flags &= ~kInputMustApply;
                }
                continue;
            }
            // Images go on even when unchanged, so each values pass pushes them again and marks
            // their outputs.
            if ((input.flags & (kInputChanged | kInputMustApply)) == 0 && !isImage)
                continue;
            const int32_t count = GetKitComponentCount(input.internalType);
            uint32_t code = kOK;
            if (isImage)
            {
                if (thisImage >= record.inputImages.size())
                {
                    system.ReportError("Failed to apply procedural input image", record.owner, 0);
                    // The outputs are still marked when an input cannot be pushed, here and in the
                    // failures below, so they are rendered with what the kit holds.
                    outputsToRender.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
                    continue;
                }
                ProceduralInputImage& image = record.inputImages[thisImage];
                // Both pointers are set before each push because they are addresses inside the
                // record, which go stale when the image or its pixels move.
                image.desc.user = &image;
                image.desc.pixels = image.pixels.empty() ? nullptr : image.pixels.data();
                code = PushInput(handle, kPushValue, input.internalIndex, input.internalType, &image.desc);
            }
            else if (count == 0)
            {
                system.ReportError("Unsupported procedural input type", record.owner, 0);
                outputsToRender.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
                continue;
            }
            else if (IsKitIntegerType(input.internalType))
            {
                int32_t values[4];
                GetProceduralIntegerComponents(input.value, values);
                code = PushInput(handle, kPushValue, input.internalIndex, input.internalType, values);
            }
            else
                code = PushInput(handle, kPushValue, input.internalIndex, input.internalType, input.value.scalar);
            if (code != kOK)
                system.ReportError("Failed to apply procedural input", record.owner, 0);
            outputsToRender.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
    }

    // The identifiers pushed; empty when nothing is to be rendered.
    std::vector<uint32_t> PushOutputs(ProceduralSystem& system, ProceduralMaterialData& record, bool& changed, Pass pass,
        std::set<uint32_t>& outputsToRender, const std::set<uint32_t>& cachedOutputs)
    {
        // An output that has a texture but no pixels yet is rendered even if no input changed.
        if (pass == kValuesPass)
            for (const ProceduralOutputDesc& output : record.outputs)
                if (output.textureInstanceID != 0 && !output.hasPixels)
                {
                    outputsToRender.insert(output.StoredID());
                    changed = true;
                }
        std::map<uint32_t, ProceduralOutputDesc>& byUID = system.GetOutputsByUID();
        // Rebuilt in each pass, so it ends up describing the last selection. It is keyed by
        // CurrentID, the identifier given to the kit, while outputsToRender and cachedOutputs hold
        // StoredID values; mixing the two would make lookups miss.
        byUID.clear();
        std::vector<uint32_t> ids;
        for (const ProceduralOutputDesc& output : record.outputs)
        {
            if (output.textureInstanceID == 0 || outputsToRender.count(output.StoredID()) == 0 || cachedOutputs.count(output.StoredID()) != 0)
                continue;
            byUID[output.CurrentID()] = output;
            ids.push_back(output.CurrentID());
        }
        if (ids.empty())
        {
            // Takes back a change reported by ApplyInputs when there is nothing to render for it,
            // for example when every altered output came from the cache. The caller can then leave
            // without starting the kit.
            outputsToRender.clear();
            changed = false;
            return ids;
        }
        if (uint32_t code = ProceduralKit::PushOutputs(record.GetHolder()->handle, pass == kValuesPass ? kPushOutputs : kPushOutputsHint, ids.data(),
                uint32_t(ids.size())))
            system.ReportError("Failed to apply procedural texture outputs", record.owner, code);
        return ids;
    }
}

// Returns true for an invalid record, a full cache hit or an attempted start, even one that failed
// and was reported. False means there was no kit handle or nothing to compute.
bool ComputeProceduralMaterial(ProceduralSystem& system, ProceduralMaterialData& record)
{
    if (record.IsInvalid())
        return true;
    std::set<uint32_t> cachedOutputs;
    if (ReadProceduralCache(system, record, cachedOutputs))
    {
        // The kit is not run after a full hit, so the hints pass that normally clears this flag
        // never happens.
        for (ProceduralInput& input : record.m_Inputs)
            input.flags &= ~kInputMustApply;
        return true;
    }
    ProceduralHandleHolder* holder = record.GetHolder();
    if (holder == nullptr || holder->handle == nullptr)
        return false;
    system.ActivateHolder(holder);
    bool changed = false;
    std::set<uint32_t> outputsToRender;
    const bool readable = (record.m_Flags & kProceduralReadable) != 0;
    ApplyInputs(system, record, changed, kValuesPass, outputsToRender);
    // A readable material asks for all its outputs; PushOutputs then drops those without a texture
    // or already cached.
    if (readable)
        for (const ProceduralOutputDesc& output : record.outputs)
            outputsToRender.insert(output.StoredID());
    // The identifiers are kept because the retry loop has to push them again.
    std::vector<uint32_t> pushed = PushOutputs(system, record, changed, kValuesPass, outputsToRender, cachedOutputs);
    ApplyInputs(system, record, changed, kHintsPass, outputsToRender);
    PushOutputs(system, record, changed, kHintsPass, outputsToRender, cachedOutputs);
    // A readable material goes on to the start even when nothing changed.
    if (!readable && !changed)
    {
        // This exit has to end the computation too, just as the full path does.
        EndComputation(holder->handle);
        return false;
    }
    uint32_t code = Start(holder->handle, 0);
    // A computation refused for lack of memory runs again on the next budget, up to no limit.
    while (code == kErrorMemory && holder->activeBudgetLevel < ProceduralSystem::kHighestBudgetLevel)
    {
        system.SetMemoryBudget(holder, true, true);
        // Only the outputs are pushed again before the new start; the input values are not.
        ProceduralKit::PushOutputs(holder->handle, kPushOutputs, pushed.data(), uint32_t(pushed.size()));
        code = Start(holder->handle, 0);
    }
    if (code != kOK)
        system.ReportError("Failed to start procedural computation", record.owner, code);
    EndComputation(holder->handle);
    // Stores the job outputs missing from cachedOutputs, so results just loaded are not written
    // back.
    WriteProceduralCache(system, record, cachedOutputs);
    return true;
}
