// The probe component, the recording slot binding and clips compiled from described curves.
#include "tests/Runtime/AnimationBindings/BindingTestSupport.h"

#include <cstring>

#include "Runtime/Kinetra/NodeNameTable.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

// Supplies what the binding tests share: a probe component with named fields, a slot binding that
// records what is written through it, and clips compiled from lists of curves.
// EnsureBindingTestClasses has to run first, because MakeBindingClip produces its clip by class ID
// from the registry. TransformCurve and ProbeCurve hash their names with BindingCrc into bindings,
// and MakeBindingClip stores those bindings in the same order as the curves it compiles. The
// probe's awake counter rises in animation mode alone, so a test can tell that awake from a load.
void BindingProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kAnimationAwakeFromLoad)
        ++m_AnimationAwakes;
}

// m_AnimationAwakes is not transferred, so it is no stored field and reading a probe leaves the
// count as it was.
template<class TransferFunction>
void BindingProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Nested, "m_Nested");
    transfer.Transfer(m_Locked, "m_Locked", 0x800000);
    transfer.Transfer(m_Count, "m_Count");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BindingProbe)

void FakeSlotBinding::SetPPtrValue(const BoundCurve&, int32_t instanceID) const
{
    m_Written.push_back(instanceID);
}

// targetPtr carries the attribute number that BindValue put there, not an address. A curve bound
// with attribute 2 therefore reads back 1002, whatever was written before.
int32_t FakeSlotBinding::GetPPtrValue(const BoundCurve& bound) const
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(bound.targetPtr)) + 1000;
}

// Accepts just the object reference curve named "slot". On refusal outBinding is left untouched;
// on success the attribute alone is set, so the caller fills in the rest.
bool FakeSlotBinding::GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const
{
    if (!isPPtrCurve || std::strcmp(attribute, "slot") != 0)
        return false;
    outBinding.attribute = 2;
    return true;
}

int32_t FakeSlotBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    bound.targetPtr = reinterpret_cast<void*>(static_cast<intptr_t>(binding.attribute));
    return 21;
}

uint32_t BindingCrc(const char* text)
{
    return Crc32(text, std::strlen(text));
}

void EnsureBindingTestClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work, so a second call returns at once and the probe is not registered twice.
    s_Done = true;
    EnsurePersistentManagerTestClasses();
    EnsureGameObjectTestEnvironment();
    ClassRegistry& registry = ClassRegistry::Get();
    const ClassRegistrationEntry* clip = registry.GetRegistrationEntry(AnimationClip::kClassID);
    // An entry can exist without a registration, so both are checked before the clip class is
    // registered here.
    if (clip == nullptr || clip->registration == nullptr)
        RegisterAnimationClipClass(registry);
    registry.RegisterClassCallback(BindingProbe::kClassID, &RegisterObjectClass<BindingProbe>, nullptr, nullptr, nullptr);
    registry.BuildClassTables();
}

GenericBinding TransformCurve(const char* path, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = BindingCrc(path);
    binding.attribute = attribute;
    binding.classID = 4;
    return binding;
}

GenericBinding ProbeCurve(const char* path, const char* attribute)
{
    GenericBinding binding;
    binding.path = BindingCrc(path);
    binding.attribute = BindingCrc(attribute);
    binding.classID = BindingProbe::kClassID;
    return binding;
}

AnimationClip& MakeBindingClip(std::vector<AnimationClip*>& owned, const std::vector<ClipCurve>& curves)
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    owned.push_back(clip);
    kinetra::builder::ClipDescription description;
    // Pass 0 takes the animated curves and pass 1 the constant ones. A constant curve of three
    // values followed by an animated one of one value gives four described curves, the animated
    // one first, and two bindings in that same order.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const ClipCurve& curve : curves)
        {
            if (curve.animated != (pass == 0))
                continue;
            for (size_t k = 0; k < curve.values.size(); ++k)
            {
                kinetra::builder::ClipCurveDescription d;
                const float v = curve.values[k];
                if (curve.animated)
                {
                    d.curve.AddKey(KeyframeTpl<float>(0.0f, v));
                    // A value of 0 runs to 1 over the second and 2 runs to 5, while -1 stays at
                    // -1.
                    d.curve.AddKey(KeyframeTpl<float>(1.0f, v * 2.0f + 1.0f));
                }
                else
                    d.curve.AddKey(KeyframeTpl<float>(0.0f, v));
                d.id = curve.binding.path ^ curve.binding.attribute;
                // The components of one curve share an id, so this flag marks the second and later
                // ones as belonging to the first.
                d.continuesGroup = k != 0;
                description.curves.push_back(d);
            }
            clip->m_ClipBindingConstant.genericBindings.push_back(curve.binding);
        }
    }
    kinetra::builder::BuiltClip built = kinetra::builder::BuildClipMuscleConstant(description, clip->GetBlobAllocator());
    clip->SetMuscleClip(built.constant, built.byteSize);
    return *clip;
}
