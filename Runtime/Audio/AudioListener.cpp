// The listener's attribute updates and its membership in the audio manager's listener list.
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

namespace
{
    // Feeds the scene listener's motion to the kit and moves script filter DSPs onto the
    // listener's channel group. AddToManager records the starting position, joins the manager's
    // list, then applies filters and sends the first attributes. From then on the manager calls
    // Update and FixedUpdate, and the cached velocity mode lets just one of them reach
    // UpdateAttributes. The last position ties successive updates together, since velocity is the
    // difference from it.
    const char* const kListenerModule = "Runtime/Audio/AudioListener";

    // The direction divided by its length, or zero when it is too short to have one.
    Vector3f UnitOrZero(const Vector3f& v)
    {
        // The threshold keeps a zero-length vector from being divided by zero. For example (0, 0,
        // 2) has length 2 and becomes (0, 0, 1), while a collapsed axis yields the zero vector.
        const float length = Magnitude(v);
        return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Registered under the listener's class ID, which is what the static cast relies on. A script
    // added after the listener joined the manager gets its filter routed through this handler.
    void ListenerDidAddComponent(Component* receiver, int32_t, MessageData&)
    {
        static_cast<AudioListener*>(receiver)->ApplyFilters();
    }
}

AudioListener::AudioListener(MemLabelId label)
    : Super(label)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_VelocityUpdateMode(0)
{
    // The manager's list walks reach the listener through this back pointer.
    m_Node.owner = this;
}

AudioListener::~AudioListener()
{
    // Takes the node out of the list so that a later walk can't follow it to a destroyed listener.
    m_Node.Unlink();
}

int32_t AudioListener::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AudioListener)

void AudioListener::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &ListenerDidAddComponent, kMessageParameterNone);
}

void AudioListener::EnsureVelocityUpdateMode()
{
    // Mode 0 means not yet determined. The lookup needs a game object, so it waits for the first
    // update that has one; the answer is then kept, and a rigidbody added later doesn't change it.
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    EnsureVelocityUpdateMode();
    if (m_VelocityUpdateMode == 2)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    // Mode 1 places the listener in the fixed step, mode 2 in the frame. Updating in both would
    // overwrite m_LastPosition twice and split the measured movement between two different step
    // lengths.
    EnsureVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1)
        UpdateAttributes();
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || GetGameObjectPtr() == nullptr)
        return;
    // Seeding the last position makes the UpdateAttributes call below report zero velocity.
    // Without it, a listener placed at x = 100 would seem to have jumped there from the origin
    // within one step.
    m_LastPosition = static_cast<Transform*>(GetGameObject().GetTransformPtr())->GetPosition();
    manager->AddListener(*this);
    ApplyFilters();
    UpdateAttributes();
}

void AudioListener::RemoveFromManager()
{
    // The manager may already be gone, so the unlink below runs in either case; after
    // RemoveListener it meets a node that is already unlinked.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    m_Node.Unlink();
}

void AudioListener::UpdateAttributes()
{
    AudioManager* manager = GetAudioManagerPtr();
    Transform* transform = GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObject().GetTransformPtr()) : nullptr;
    if (manager == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // Refreshed here and nowhere else in this class, so GetWorldToLocalMatrix answers with the
    // pose of the last update rather than the current one.
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    // Movement times the inverse step gives units per second: 0.1 units in a 0.02 s step is 0.1 *
    // 50 = 5. The last position must be replaced after this line, or the velocity would come out
    // as zero.
    const Vector3f velocity = (position - m_LastPosition) * AudioStepInverseDelta();
    const Vector3f forward = UnitOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = UnitOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    manager->SetListener3DAttributes(ToKit(position), ToKit(velocity), ToKit(forward), ToKit(up));
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // The cast gives null for components that aren't script behaviours, and those are skipped.
        TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(gameObject->GetComponentPtrAtIndex(i));
        if (behaviour == nullptr)
            continue;
        AudioKit::DSP* dsp = static_cast<AudioKit::DSP*>(GetOrCreateAudioFilter(*behaviour));
        if (dsp == nullptr)
            continue;
        void* userData = nullptr;
        // The DSP's user data carries the AudioCustomFilter that owns the playing-source and
        // listener links. Without it the conflict check below can't be made, so the unit stays
        // where it is.
        if (!LogAudioCallResult(dsp->getUserData(&userData), kListenerModule, __LINE__, "dsp->getUserData((void**)&filter)") || userData == nullptr)
            continue;
        AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
        if (filter->GetPlayingSource() != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected to this.", GetInstanceID());
            continue;
        }
        filter->SetListener(this);
        // Detached first because this method runs again for later added components, when the DSP
        // may already sit in the group. A failed removal is logged and the add is still tried.
        LogAudioCallResult(dsp->remove(), kListenerModule, __LINE__, "dsp->remove()");
        LogAudioCallResult(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), kListenerModule, __LINE__, "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}

void RegisterAudioComponentClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(AudioBehaviour::kClassID, &RegisterObjectClass<AudioBehaviour>, nullptr, nullptr, nullptr);
    registry.RegisterClassCallback(AudioListener::kClassID, &RegisterObjectClass<AudioListener>, &AudioListener::InitializeClass, nullptr, nullptr);
    registry.RegisterClassCallback(AudioSource::kClassID, &RegisterObjectClass<AudioSource>, &AudioSource::InitializeClass, nullptr, nullptr);
}
