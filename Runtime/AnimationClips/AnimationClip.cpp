// The animation clip: its lifetime and users, the muscle clip queries, the rotation curve
// compression, and the stored form in every transfer kind with the upgrades of older clips.
#include "Runtime/AnimationClips/AnimationClip.h"

#include <cmath>
#include <new>
#include <string>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Vertex/CompressedAnimationCurve.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Class IDs compared with stored bindings and curves: 95 marks curves that drive the animator,
    // 4 those that move a transform.
    const int32_t kAnimatorClassID = 95;
    const int32_t kTransformClassID = 4;
    // Bounds components carry this meta flag in the type tree.
    const uint32_t kBoundsMetaFlag = 0x200000u;
    // A first key at -0.000001 passes as rounding noise, while one at -0.001 is reported.
    const float kNegativeTimeTolerance = -0.00001f;

    uint32_t NameCrc(const char* name)
    {
        return Crc32(name, std::char_traits<char>::length(name));
    }

    // The bounds under "m_Bounds", typed "AABB", with the meta flag on both vectors.
    struct StoredBounds
    {
        // Borrowed from the clip, so a read through this wrapper writes straight into the clip's
        // own bounds.
        AABB* bounds;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(bounds->m_Center, "m_Center", kBoundsMetaFlag);
            transfer.Transfer(bounds->m_Extent, "m_Extent", kBoundsMetaFlag);
        }
        static const char* GetTypeString() { return "AABB"; }
    };

    // Gives CreateMuscleClip an upper bound on the data a stored size can refer to. A converting
    // read tracks its own active position, so that is measured against the read end instead of
    // asking the reader what remains.
    template<class TransferFunction>
    uint64_t BytesLeft(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsConvertingRead())
        {
            const CachedReader& reader = transfer.GetCachedReader();
            const uint64_t at = transfer.GetActivePosition();
            // The values are unsigned: a position of 120 with an end of 100 must give 0, not wrap
            // round to a huge count.
            return reader.GetReadEnd() > at ? reader.GetReadEnd() - at : 0;
        }
        else
        {
            return transfer.GetCachedReader().GetRemaining();
        }
    }

    void RegisterClip(ClassRegistry& registry)
    {
        RegisterObjectClass<AnimationClip>(registry);
        RegisterAnimationClipFieldRenames();
    }
}

// The clip transfers "m_Compressed", so the first pair ties data stored as "m_UseCompression" to
// that field. The CRC table is set up before the human curve names, which are looked up by CRC.
void RegisterAnimationClipFieldRenames()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    InitializeCrc32Table();
    kinetra::InitHumanCurveNameTable();
}

// The list is circular, and a node on its own points at itself. Unlinking a lone node therefore
// only rewrites its own pointers, and calling this twice does no harm. Neither pointer may be
// null.
void ClipDependentNode::Unlink()
{
    prev->next = next;
    next->prev = prev;
    prev = next = this;
}

AnimationClip::AnimationClip(MemLabelId label)
    : Motion(label)
    , m_SampleRate(60.0f)
    , m_Compressed(false)
    , m_UseHighQualityCurve(true)
    , m_WrapMode(0)
    , m_Legacy(false)
    , m_Bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
    , m_Allocator(kBlobBlockSize)
    , m_MuscleClip(nullptr)
    , m_MuscleClipSize(0)
{
}

AnimationClip::~AnimationClip()
{
    // The muscle clip made by CreateMuscleClip lies inside m_Allocator, so the pointer is dropped
    // before the memory goes. The memory is released as a whole, with no destructor run on the
    // muscle clip.
    m_MuscleClip = nullptr;
    m_Allocator.Reset();
    // Each pass removes the node after the head until the head points at itself. The removed nodes
    // end up self-linked, so a later Unlink on one of them does not touch this clip's memory.
    while (m_Dependents.IsLinked())
        m_Dependents.next->Unlink();
}

int32_t AnimationClip::GetClassIDVirtual() const
{
    return kClassID;
}

// Unlinks first, so a node already in a list moves instead of corrupting its old neighbours. The
// node goes right after the head: with A linked, adding B gives head, B, A.
void AnimationClip::LinkDependent(ClipDependentNode& node)
{
    node.Unlink();
    node.next = m_Dependents.next;
    node.prev = &m_Dependents;
    m_Dependents.next->prev = &node;
    m_Dependents.next = &node;
}

void AnimationClip::CleanupBeforeDestroy()
{
    // The list is emptied before the message goes out, so users handling the deletion find no
    // dependents left. The base class cleans up last.
    while (m_Dependents.IsLinked())
        m_Dependents.next->Unlink();
    NotifyUsers(*this, kDidDeleteMotion);
    Super::CleanupBeforeDestroy();
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    // The base class finishes loading first, so users are told of a change only once that is done.
    Super::AwakeFromLoad(awakeMode);
    NotifyUsers(*this, kDidModifyMotion);
}

void AnimationClip::SetName(const char* name)
{
    // Copied before the rename so old and new can be compared; setting the same name again sends
    // no message.
    const std::string previous(GetName());
    NamedObject::SetName(name);
    if (previous != GetName())
        NotifyUsers(*this, kDidModifyMotion);
}

// Only stores the two values. It neither frees the former clip nor notifies users, and the
// destructor does not delete the pointer, so the caller must see to the memory's lifetime.
void AnimationClip::SetMuscleClip(kinetra::ClipMuscleConstant* clip, uint32_t byteSize)
{
    m_MuscleClip = clip;
    m_MuscleClipSize = byteSize;
}

// The size decides, not the pointer alone: a read creates a muscle clip even when the stored size
// is 0, and such a clip counts as having none.
kinetra::ClipMuscleConstant* GetMuscleClipIfValid(const AnimationClip& clip)
{
    return clip.GetMuscleClipSize() != 0 ? clip.GetMuscleClip() : nullptr;
}

float AnimationClip::GetMuscleClipLength() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetMeanAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetMeanVelocity() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const kinetra::float4& v = m_MuscleClip->m_AverageSpeed;
    return Vector3f(v.x, v.y, v.z);
}

// Speed scaled by 1 + (angular / 2)². A velocity of (3, 0, 4) with angular speed 2 gives 5 * (1 +
// 1) = 10. A clip that turns on the spot still yields 0, as does one without a muscle clip.
float AnimationClip::GetPerceivedSpeed() const
{
    const Vector3f v = GetMeanVelocity();
    const double halfAngular = static_cast<double>(GetMeanAngularSpeed()) / 2.0;
    const double factor = halfAngular * halfAngular + 1.0;
    const double length = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z);
    return static_cast<float>(length * factor);
}

// Float curves count only when their name lies beyond the last root motion curve, so root motion
// alone does not make a clip humanoid. The cast keeps the comparison signed, so a negative index
// fails it. For the bindings any animator binding is enough, but they are consulted only when
// there is a muscle clip.
bool AnimationClip::DrivesHumanoid() const
{
    kinetra::InitHumanCurveNameTable();
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID == kAnimatorClassID && kinetra::FindHumanCurveIndex(NameCrc(curve.attribute.c_str())) > static_cast<int32_t>(kinetra::kLastRootMotionCurve))
            return true;
    }
    if (m_MuscleClip != nullptr)
    {
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
        {
            if (binding.classID == kAnimatorClassID)
                return true;
        }
    }
    return false;
}

bool AnimationClip::HasLoopTime() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

void AnimationClip::CollectClips(ClipIDList& clips) const
{
    clips.assign(1, GetInstanceID());
}

void AnimationClip::CompressRotationCurves(CompressedCurves& out) const
{
    // Entry i of the output belongs to rotation curve i; DecompressRotationCurves restores them in
    // the same order.
    out.resize(m_RotationCurves.size());
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
        out[i].CompressQuaternionCurve(m_RotationCurves[i].curve, m_RotationCurves[i].path);
    for (const QuaternionCurve& curve : m_RotationCurves)
    {
        // Only the first key is tested and empty curves are skipped. The break below limits the
        // log to one message per clip, however many curves are affected.
        if (curve.curve.GetKeyCount() != 0 && curve.curve.GetKey(0).time < kNegativeTimeTolerance)
        {
            LogMessage(Format("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time keys are not supported in compressed animation clips!", GetName()),
                0, __FILE__, __LINE__, kLog, GetInstanceID());
            break;
        }
    }
}

// Replaces the whole list, so an empty input leaves the clip with no rotation curves. Each cache
// is invalidated because the keys beneath it have just been rewritten.
void AnimationClip::DecompressRotationCurves(const CompressedCurves& curves)
{
    m_RotationCurves.resize(curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
    {
        curves[i].DecompressQuaternionCurve(m_RotationCurves[i].curve, m_RotationCurves[i].path);
        m_RotationCurves[i].curve.InvalidateCache();
    }
}

// The curves have two stored fields, plain and compressed, of which at most one carries data.
// m_Compressed chooses between them and must already have been transferred. The branches keep the
// same field order so that tree, read and write agree.
template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    const bool skipCompressed = (transfer.GetFlags() & kSkipCompressedRotationCurves) != 0;
    if constexpr (TransferFunction::IsTypeTreeGenerator())
    {
        QuaternionCurves rotations;
        CompressedCurves compressed;
        transfer.Transfer(m_Compressed ? rotations : m_RotationCurves, "m_RotationCurves", 1);
        // Mirrors the write branch: the second field is missing only when the clip is compressed
        // and the flag is set. An uncompressed clip still has it, empty.
        if (!(m_Compressed && skipCompressed))
            transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Rotation curves hold no references; the pass still runs the compression's time check.
        if (m_Compressed)
        {
            CompressedCurves compressed;
            CompressRotationCurves(compressed);
        }
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            // The plain field is stored even for a compressed clip, so it must be read to get past
            // it.
            QuaternionCurves discarded;
            transfer.Transfer(discarded, "m_RotationCurves", 1);
            if (!skipCompressed)
            {
                CompressedCurves compressed;
                transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
                // A converting read may not find the field. Decompressing the empty list would
                // then resize m_RotationCurves to zero and lose what it holds.
                bool present = true;
                if constexpr (TransferFunction::IsConvertingRead())
                    present = transfer.DidReadLastField();
                if (present)
                    DecompressRotationCurves(compressed);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
            CompressedCurves discarded;
            transfer.Transfer(discarded, "m_CompressedRotationCurves", 1);
        }
    }
    else
    {
        if (m_Compressed)
        {
            QuaternionCurves empty;
            transfer.Transfer(empty, "m_RotationCurves", 1);
            if (!skipCompressed)
            {
                CompressedCurves compressed;
                CompressRotationCurves(compressed);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
            CompressedCurves empty;
            transfer.Transfer(empty, "m_CompressedRotationCurves", 1);
        }
    }
}

// Returns false only when the allocation fails. The size comes from the stored data, so it is
// checked against what the remaining bytes could expand to before that much memory is reserved; a
// larger figure is logged and reading goes on without the reservation.
bool AnimationClip::CreateMuscleClip(uint64_t bytesLeft)
{
    if (m_MuscleClipSize > bytesLeft * kinetra::kMaxBlobBytesPerStoredByte)
    {
        WarningStringObject(Format("AnimationClip '%s' stores a muscle clip size of %u bytes, more than its %llu bytes of data can hold; it is read without reserving that size",
            GetName(), m_MuscleClipSize, static_cast<unsigned long long>(bytesLeft)), GetInstanceID());
    }
    else
    {
        m_Allocator.Reserve(m_MuscleClipSize);
    }
    void* memory = m_Allocator.Allocate(sizeof(kinetra::ClipMuscleConstant), kinetra::kClipMuscleConstantAlignment);
    m_MuscleClip = memory != nullptr ? new (memory) kinetra::ClipMuscleConstant() : nullptr;
    return m_MuscleClip != nullptr;
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeGenerator())
    {
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        kinetra::ClipMuscleConstant defaults;
        transfer.Transfer(defaults, "m_MuscleClip");
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        (void)transfer;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        // Opened before the muscle clip is created and read, and still alive when its faults are
        // queried below.
        kinetra::BlobReadScope scope;
        // A muscle clip that already exists is read into, not replaced. After a failed creation
        // the pointer stays null, which the length, speed and loop queries treat as no clip.
        if (m_MuscleClip == nullptr && !CreateMuscleClip(BytesLeft(transfer)))
        {
            // The stream still passes over the stored record, so the fields after it read in place.
            kinetra::ClipMuscleConstant scratch;
            transfer.Transfer(scratch, "m_MuscleClip");
            ErrorStringObject(Format("AnimationClip '%s' could not allocate its muscle clip; it is read without one", GetName()), GetInstanceID());
            return;
        }
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        if (scope.HasFaults())
            ErrorStringObject(Format("AnimationClip '%s' has a damaged muscle clip (%s)", GetName(), scope.GetFirstFault()), GetInstanceID());
    }
    else
    {
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        if (m_MuscleClip != nullptr)
        {
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        }
        else
        {
            // A default record is written so that the field is present with or without a muscle
            // clip, as the read branch expects.
            kinetra::ClipMuscleConstant defaults;
            transfer.Transfer(defaults, "m_MuscleClip");
        }
    }
}

// Renames in place, and only on exact matches in animator curves: "MotionQ.w" becomes "RootQ.w".
// The two arrays are paired by index, so their order must stay the same.
void AnimationClip::RenameOldRootMotionCurves()
{
    static const char* const kOld[7] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    static const char* const kNew[7] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != kAnimatorClassID)
            continue;
        for (int i = 0; i < 7; ++i)
        {
            if (curve.attribute == kOld[i])
            {
                curve.attribute = kNew[i];
                break;
            }
        }
    }
}

// Turns the muscle clip's flat value list into bindings. Position, rotation and scale are
// recognised by their X component, which yields one transform binding and skips the rest. Seven
// values, three of position then four of rotation, go 0, 3, 7 and add two bindings. Any other
// value becomes an animator binding of its own.
void AnimationClip::AddBindingsFromValueArray()
{
    if (m_MuscleClip == nullptr)
        return;
    const kinetra::Clip* clip = m_MuscleClip->m_Clip.Get();
    const kinetra::ValueArrayConstant* binding = clip != nullptr ? clip->m_Binding.Get() : nullptr;
    // Both the count and the data pointer are tested, since the loop indexes the array by count
    // alone.
    if (binding == nullptr || binding->m_ValueArray.empty() || binding->m_ValueArray.m_Data.IsNull())
        return;
    const uint32_t position = NameCrc("PositionX");
    const uint32_t quaternion = NameCrc("QuaternionX");
    const uint32_t scale = NameCrc("ScaleX");
    const uint32_t count = binding->m_ValueArray.m_Count;
    for (uint32_t at = 0; at < count;)
    {
        const kinetra::ValueConstant& value = binding->m_ValueArray[at];
        GenericBinding added;
        uint32_t step = 1;
        if (value.m_TypeID == position || value.m_TypeID == quaternion || value.m_TypeID == scale)
        {
            added.path = value.m_ID;
            added.classID = kTransformClassID;
            added.attribute = value.m_TypeID == position ? kBindTransformPosition : value.m_TypeID == quaternion ? kBindTransformRotation : kBindTransformScale;
            // Skipping the remaining components matters: a Y or Z value visited on its own would
            // be added as an animator binding.
            step = value.m_TypeID == quaternion ? 4 : 3;
        }
        else
        {
            added.attribute = value.m_ID;
            added.classID = kAnimatorClassID;
        }
        m_ClipBindingConstant.genericBindings.push_back(added);
        // Stops at the end when a group is cut short: at 6 of 8 with a step of 3, it goes to 8.
        // Comparing the remainder avoids overflow in at + step.
        at = count - at < step ? count : at + step;
    }
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    // The order of the calls below is the stored order, so moving one changes the format.
    transfer.SetVersion(6);
    std::string name(GetName());
    transfer.Transfer(name, "m_Name");
    // Calls the base SetName, not the clip's own, so users are not notified while the clip is half
    // read; AwakeFromLoad notifies them.
    if constexpr (TransferFunction::IsReading())
        NamedObject::SetName(name.c_str());
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", 16);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    StoredBounds bounds{&m_Bounds};
    transfer.Transfer(bounds, "m_Bounds");

    // Blob data read with the muscle clip is to come from the clip's own allocator and so share
    // its lifetime. The previous allocator is put back straight after, so later transfers do not
    // use this one.
    kinetra::memory::Allocator* previous = transfer.SetBlobAllocator(&m_Allocator);
    TransferMuscleClip(transfer);
    transfer.SetBlobAllocator(previous);

    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    // Must come before the DrivesHumanoid test below, which looks at these bindings.
    if constexpr (TransferFunction::IsConvertingRead())
        AddBindingsFromValueArray();
    transfer.Transfer(m_Events, "m_Events", 1);

    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Version 4 data passes both this test and the next, version 5 only the next. Humanoid
        // clips keep their curve names.
        if (transfer.IsStoredVersionAtMost(4) && !DrivesHumanoid())
            RenameOldRootMotionCurves();
        if (transfer.IsStoredVersionAtMost(5))
        {
            // Overrides the m_Legacy transferred above. The starting value of 1 means that data
            // without this field makes the clip legacy; a stored 2 makes it non-legacy.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AnimationClip)

void RegisterAnimationClipClass(ClassRegistry& registry)
{
    // Only hands over the callback; the class and its field renames are registered when
    // RegisterClip runs.
    registry.RegisterClassCallback(AnimationClip::kClassID, &RegisterClip, nullptr, nullptr, nullptr);
}
