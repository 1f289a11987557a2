// Blend trees at run time: one forward pass over a tree's nodes settles every node's weight from the
// controller's float parameters and lists the weighted leaves with the state's blended duration.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Core/Math/Vector2f.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct ClipMuscleConstant;

    struct BlendTreeInput
    {
        const ValueArrayConstant* m_ValueConstant = nullptr;
        const ValueArray* m_Values = nullptr;
    };

    struct BlendTreeWorkspace
    {
        float* m_NodeWeights = nullptr;
        float* m_ChildWeights = nullptr;
        // Per-child scratch of the freeform types.
        Vector2f* m_ChildScratch = nullptr;
        uint32_t m_NodeCapacity = 0;
    };

    struct BlendTreeLeaf
    {
        float m_Weight = 0.0f;
        // -1 marks the end of the used entries.
        int32_t m_ClipIndex = 0;
        float m_ReciprocalDuration = 1.0f;
        bool m_Mirror = false;
        float m_CycleOffset = 0.0f;
        // Ordinal among all leaf nodes of the tree in node order, zero-weight leaves included.
        uint32_t m_LeafIndex = 0;
    };

    struct BlendTreeOutput
    {
        BlendTreeLeaf* m_Leaves = nullptr;
        uint32_t m_Capacity = 0;
        float m_Duration = 0.0f;
    };

    // The controller instance's clips, in the order of the leaves' clip IDs; an entry may be null
    // (a clip without muscle clip, or an unresolved one): it contributes no length.
    struct BlendTreeClipTable
    {
        const ClipMuscleConstant* const* m_MuscleClips = nullptr;
        uint32_t m_Count = 0;
    };

    BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
    void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
    // Null when the allocator refuses; a capacity of 0 gives a record without leaves.
    BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator);
    void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
    // With a capacity of 0 all arrays are null.
    BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& allocator);
    void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

    // Fills the output: the weighted leaves in node order, then an entry with clip index -1 when the
    // output has room for it. Never writes past the output's capacity nor reads nodes past the
    // workspace's; a node whose parameter is missing gives its children weight 0.
    void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace, const BlendTreeClipTable& clips);

    // One weight per child of the node into weights (as many as the node's children). Direct nodes
    // only have their weights cleared here: their weights come from one parameter per child.
    void ComputeBlendNodeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);

    void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
    void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y);
    // scratch holds one entry per child.
    void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, Vector2f* scratch, float x, float y);
    void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, Vector2f* scratch, float x, float y);
    void GetWeightsDirect(const BlendDirectDataConstant& data, float* weights, uint32_t count);
}
