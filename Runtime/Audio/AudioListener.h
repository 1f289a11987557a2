// The audio components' base and the listener: the ear of the scene, which hands the kit the
// position, velocity and orientation of its game object as 3D listener 0 on every update.
#pragma once

#include <cstdint>

#include "Runtime/Audio/Sound/SoundCommon.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

class ClassRegistry;

// The abstract base of the listener and the source; each joins the audio manager itself.
class AudioBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 180;
    static constexpr const char* kClassName = "AudioBehaviour";
    static constexpr bool kIsAbstract = true;

    explicit AudioBehaviour(MemLabelId label) : Behaviour(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
};

class AudioListener : public AudioBehaviour
{
public:
    typedef AudioBehaviour Super;
    static constexpr int32_t kClassID = 81;
    static constexpr const char* kClassName = "AudioListener";
    static constexpr bool kIsAbstract = false;

    explicit AudioListener(MemLabelId label);
    ~AudioListener() override;

    int32_t GetClassIDVirtual() const override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Position, velocity from the last position over the current step, forward and up to the kit.
    void UpdateAttributes();
    // Routes the game object's script filter DSPs into the listener-side group ("FX_IgnoreVol");
    // a filter a source already plays stays with the source.
    void ApplyFilters();
    // Built-in filter components would release their DSPs here; no such class is registered.
    void ReleaseBuiltinFilters() {}

    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    static void InitializeClass();

    SoundListNode<AudioListener> m_Node;

private:
    void EnsureVelocityUpdateMode();

    Vector3f m_LastPosition;
    int32_t m_VelocityUpdateMode;
    Matrix4x4f m_WorldToLocal;
};

void RegisterAudioComponentClasses(ClassRegistry& registry);
