// The static record of one message components can send each other, and the engine's built-in
// messages. Records exist from static initialisation; their IDs are filled in at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

struct MessageIdentifier
{
    enum Options : int32_t
    {
        kNoOptions = 0,
        // A class's generic handler may take it: script behaviours receive it.
        kSendToScripts = 1,
        // Never numbered, so a send of it reaches nobody.
        kDontNumber = 2,
        // Not delivered to a disabled script behaviour.
        kDontSendToDisabled = 4,
    };

    constexpr MessageIdentifier(const char* name, int32_t parameterClassID, int32_t options, const char* parameterClassName = nullptr)
        : messageName(name)
        , parameterClassName(parameterClassName)
        , messageID(-1)
        , parameterClassID(parameterClassID)
        , options(options)
    {
    }

    bool HasOption(int32_t option) const { return (options & option) != 0; }

    const char* messageName;
    // The parameter type's name, for messages whose parameter is not an engine class.
    const char* parameterClassName;
    // -1 until numbering; then the index into the message table.
    int32_t messageID;
    int32_t parameterClassID;
    int32_t options;
};

extern MessageIdentifier kTriggerEnter;
extern MessageIdentifier kTriggerExit;
extern MessageIdentifier kTriggerStay;
extern MessageIdentifier kCollisionEnter;
extern MessageIdentifier kCollisionExit;
extern MessageIdentifier kCollisionStay;
extern MessageIdentifier kCollisionEnter2D;
extern MessageIdentifier kCollisionExit2D;
extern MessageIdentifier kCollisionStay2D;
extern MessageIdentifier kTriggerEnter2D;
extern MessageIdentifier kTriggerExit2D;
extern MessageIdentifier kTriggerStay2D;
extern MessageIdentifier kJointBreak;
extern MessageIdentifier kTransformChanged;
extern MessageIdentifier kBeforeTransformParentChanged;
extern MessageIdentifier kTransformParentChanged;
extern MessageIdentifier kTransformChildrenChanged;
extern MessageIdentifier kParticleCollision;
extern MessageIdentifier kDidModifyMeshValidity;
extern MessageIdentifier kDidModifyMeshDelete;
extern MessageIdentifier kDidModifyMeshBounds;
extern MessageIdentifier kDidModifyMesh;
extern MessageIdentifier kLayersChanged;
extern MessageIdentifier kDestroyedComponent;
extern MessageIdentifier kDidAddComponent;
extern MessageIdentifier kDidRemoveComponent;
extern MessageIdentifier kBecameVisible;
extern MessageIdentifier kBecameInvisible;
extern MessageIdentifier kWillRenderObject;
extern MessageIdentifier kPreCull;
extern MessageIdentifier kPostRender;
extern MessageIdentifier kPreRender;
extern MessageIdentifier kControllerColliderHit;
extern MessageIdentifier kAnimatorMove;
extern MessageIdentifier kAnimatorMoveBuiltin;
extern MessageIdentifier kAnimatorIK;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kServerInitialized;
extern MessageIdentifier kPlayerConnected;
extern MessageIdentifier kConnectedToServer;
extern MessageIdentifier kPlayerDisconnected;
extern MessageIdentifier kDisconnectedFromServer;
extern MessageIdentifier kFailedToConnect;
extern MessageIdentifier kFailedToConnectToMasterServer;
extern MessageIdentifier kDisconnectedFromMasterServer;
extern MessageIdentifier kMasterServerEvent;
extern MessageIdentifier kLevelWasLoaded;
extern MessageIdentifier kApplicationPause;
extern MessageIdentifier kApplicationFocus;
extern MessageIdentifier kApplicationQuit;
extern MessageIdentifier kTerrainChanged;
extern MessageIdentifier kDidModifyAnimatorController;
extern MessageIdentifier kDidModifyMotion;
extern MessageIdentifier kDidDeleteMotion;
extern MessageIdentifier kDidVelocityChange;
extern MessageIdentifier kDidModifyAvatar;
extern MessageIdentifier kRectTransformRemoved;
extern MessageIdentifier kDidModifyAudioMixer;
extern MessageIdentifier kChangeAudioMixerFloat;
extern MessageIdentifier kChangeAudioMixerMute;
extern MessageIdentifier kChangeAudioMixerSolo;
extern MessageIdentifier kChangeAudioMixerBypassGroupEffects;
extern MessageIdentifier kChangeAudioMixerBypassSingleEffect;
extern MessageIdentifier kRectTransformDimensionsChange;
extern MessageIdentifier kMovieEvent;
extern MessageIdentifier kCanvasGroupChanged;
extern MessageIdentifier kCanvasHierarchyChanged;
extern MessageIdentifier kDidDeleteBillboard;
extern MessageIdentifier kDidModifyBillboardBounds;

// The registration list: every built-in identifier in declaration order, filled by a start-up
// entry of the static-initialiser registry (empty before it runs and after shut-down).
MessageIdentifier* const* GetRegisteredMessageIdentifiers();
size_t GetRegisteredMessageIdentifierCount();
