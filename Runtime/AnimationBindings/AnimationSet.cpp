// Creation and release of the animation set record.
#include "Runtime/AnimationBindings/AnimationSet.h"

#include <new>

#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"

// Builds and tears down the animation set record and its arrays through the caller's allocator.
// Creation makes the record first, then the clip, parameter and layer mask arrays in that order,
// skipping an array whose count is zero and stopping at the first refusal. A failed creation
// passes the partial record to the destroy function, which therefore has to cope with both partial
// and filled records. The curve arrays, masks and value constant hung on the record after creation
// are released there too, so they must come from the same allocator.
kinetra::AnimationSet* CreateAnimationSetBindingsRecord(uint32_t layerCount, uint32_t clipCount, uint32_t parameterCount, kinetra::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(kinetra::AnimationSet), alignof(kinetra::AnimationSet));
    if (memory == nullptr)
        return nullptr;
    kinetra::AnimationSet* bindings = new (memory) kinetra::AnimationSet();
    bindings->m_LayerCount = layerCount;
    bindings->m_ClipCount = clipCount;
    bindings->m_ParameterCount = parameterCount;
    bool ok = true;
    if (clipCount != 0)
    {
        bindings->m_Clips = kinetra::memory::ConstructArray<AnimationClipBinding>(allocator, clipCount);
        ok = bindings->m_Clips != nullptr;
    }
    if (ok && parameterCount != 0)
    {
        bindings->m_ParameterToValue = kinetra::memory::ConstructArray<int32_t>(allocator, parameterCount);
        ok = bindings->m_ParameterToValue != nullptr;
        // Zero is a valid value index, so an undriven parameter needs -1. Testing ok in the loop
        // condition keeps a refused array from being written.
        for (uint32_t i = 0; ok && i < parameterCount; ++i)
            bindings->m_ParameterToValue[i] = -1;
    }
    if (ok && layerCount != 0)
    {
        bindings->m_LayerMasks = kinetra::memory::ConstructArray<kinetra::ValueArrayMask*>(allocator, layerCount);
        ok = bindings->m_LayerMasks != nullptr;
    }
    if (!ok)
    {
        // Counts of arrays that were not made are of no use to the destroy.
        bindings->m_ClipCount = bindings->m_Clips != nullptr ? clipCount : 0;
        bindings->m_LayerCount = bindings->m_LayerMasks != nullptr ? layerCount : 0;
        DestroyAnimationSetBindingsRecord(bindings, allocator);
        return nullptr;
    }
    return bindings;
}

void DestroyAnimationSetBindingsRecord(kinetra::AnimationSet* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    auto free = [&allocator](const void* pointer) {
        if (pointer != nullptr)
            allocator.Deallocate(const_cast<void*>(pointer));
    };
    // The masks and the clips' curve arrays are reached only through the arrays freed further
    // down, so they have to go first.
    for (uint32_t i = 0; bindings->m_LayerMasks != nullptr && i < bindings->m_LayerCount; ++i)
        kinetra::DestroyValueArrayMask(bindings->m_LayerMasks[i], allocator);
    for (uint32_t i = 0; bindings->m_Clips != nullptr && i < bindings->m_ClipCount; ++i)
    {
        const kinetra::ClipValueBinding& entry = bindings->m_Clips[i].m_Values;
        free(entry.m_PositionCurves);
        free(entry.m_RotationCurves);
        free(entry.m_ScaleCurves);
        free(entry.m_FloatCurves);
        free(entry.m_IntCurves);
    }
    free(bindings->m_Clips);
    free(bindings->m_ParameterToValue);
    free(bindings->m_LayerMasks);
    kinetra::DestroyValueArrayConstant(bindings->m_Values, allocator);
    allocator.Deallocate(bindings);
}
