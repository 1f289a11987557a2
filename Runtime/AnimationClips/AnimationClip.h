// AnimationClip: one piece of animation. Its editable curves and events, the binding of its curves
// to properties, and the muscle clip the runtime samples, held in the clip's own blob allocator.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/AnimationClips/AnimationClipCurves.h"
#include "Runtime/AnimationClips/AnimationEvent.h"
#include "Runtime/AnimationClips/Motion.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Core/Math/AABB.h"

class ClassRegistry;
class CompressedAnimationCurve;

namespace kinetra
{
    struct ClipMuscleConstant;
}

// Writes leave out the compressed rotation curves of a compressed clip, and reads skip them.
constexpr uint32_t kSkipCompressedRotationCurves = 0x02000000u;

// A record that depends on a clip links itself in; the clip unlinks every node when it goes.
struct ClipDependentNode
{
    ClipDependentNode* prev = this;
    ClipDependentNode* next = this;

    ClipDependentNode() = default;
    // A copy would point into its original's list.
    ClipDependentNode(const ClipDependentNode&) = delete;
    ClipDependentNode& operator=(const ClipDependentNode&) = delete;

    void Unlink();
    bool IsLinked() const { return next != this; }
};

class AnimationClip : public Motion
{
public:
    typedef Motion Super;
    static constexpr int32_t kClassID = 74;
    static constexpr const char* kClassName = "AnimationClip";
    static constexpr bool kIsAbstract = false;
    static constexpr size_t kBlobBlockSize = 4096;

    template<class T>
    using Vector = std::vector<T, LabelAllocator<T, kMemAnimation>>;
    typedef Vector<QuaternionCurve> QuaternionCurves;
    typedef Vector<Vector3Curve> Vector3Curves;
    typedef Vector<FloatCurve> FloatCurves;
    typedef Vector<PPtrCurve> PPtrCurves;
    typedef Vector<AnimationEvent> Events;
    typedef Vector<CompressedAnimationCurve> CompressedCurves;

    explicit AnimationClip(MemLabelId label);
    ~AnimationClip() override;

    int32_t GetClassIDVirtual() const override;
    // Unlinks the dependents, tells the users "OnDidDeleteMotion", then unlinks them.
    void CleanupBeforeDestroy() override;
    // Tells the users "OnDidModifyMotion".
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // A different name tells the users "OnDidModifyMotion".
    void SetName(const char* name) override;

    float GetMuscleClipLength() const override;
    float GetMeanAngularSpeed() const override;
    Vector3f GetMeanVelocity() const override;
    float GetPerceivedSpeed() const override;
    bool DrivesHumanoid() const override;
    bool HasLoopTime() const override;
    bool IsLegacyClip() const override { return m_Legacy; }
    void CollectClips(ClipIDList& clips) const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Encodes every rotation curve; warns once when a curve starts before 0.
    void CompressRotationCurves(CompressedCurves& out) const;
    void DecompressRotationCurves(const CompressedCurves& curves);

    kinetra::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // Builders make the constant in this allocator and hand it over with its byte size.
    kinetra::memory::ChainedAllocator& GetBlobAllocator() { return m_Allocator; }
    void SetMuscleClip(kinetra::ClipMuscleConstant* clip, uint32_t byteSize);

    void LinkDependent(ClipDependentNode& node);

    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int32_t m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    bool m_Legacy;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds;

private:
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    // Reserves the stored size when the data left can hold it, then the default muscle clip.
    bool CreateMuscleClip(uint64_t bytesLeft);
    void RenameOldRootMotionCurves();
    void AddBindingsFromValueArray();

    kinetra::memory::ChainedAllocator m_Allocator;
    ClipDependentNode m_Dependents;
    kinetra::ClipMuscleConstant* m_MuscleClip;
    uint32_t m_MuscleClipSize;
};

// The muscle clip when it exists and its stored size is not 0, else null.
kinetra::ClipMuscleConstant* GetMuscleClipIfValid(const AnimationClip& clip);

// Hands classes 207 and 74 to the registry with the clip's renamed fields.
void RegisterAnimationClipClass(ClassRegistry& registry);
// The stored names older clips used, and the human curve name table; part of the registration.
void RegisterAnimationClipFieldRenames();
