// The built-in message identifiers and the registration list that start-up numbers.
#include "Runtime/Core/GameObject/MessageIdentifier.h"

#include <iterator>
#include <vector>

#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Defines the engine's message identifiers as global objects and keeps a list of their
    // addresses for numbering. Each identifier states its name, the kind of its parameter and its
    // options, and some add a parameter type name. The list is created and destroyed by two
    // functions handed to the init and cleanup registry, and the two accessors at the end expose
    // it as an array and a count. Because the list holds addresses, the IDs that MessageHandler
    // assigns land in these globals, where senders can read them.
    const int32_t kScripts = MessageIdentifier::kSendToScripts;
    // Options are bits, so the two are combined with OR and can be tested separately.
    const int32_t kScriptsIfEnabled = MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled;
}

// The second argument is an engine class ID here, not one of the MessageParameterKind values. A
// handler for this message must declare 56, or 0 to skip the check; with another value SetupTables
// logs an error and leaves the class's bit clear.
MessageIdentifier kTriggerEnter("OnTriggerEnter", 56, kScripts);
MessageIdentifier kTriggerExit("OnTriggerExit", 56, kScripts);
MessageIdentifier kTriggerStay("OnTriggerStay", 56, kScripts);
// The 2D counterparts below use a kind of their own, so a handler declared for one family is
// refused for the other.
MessageIdentifier kCollisionEnter("OnCollisionEnter", kMessageParameterCollision, kScripts);
MessageIdentifier kCollisionExit("OnCollisionExit", kMessageParameterCollision, kScripts);
MessageIdentifier kCollisionStay("OnCollisionStay", kMessageParameterCollision, kScripts);
MessageIdentifier kCollisionEnter2D("OnCollisionEnter2D", kMessageParameterCollision2D, kScripts);
MessageIdentifier kCollisionExit2D("OnCollisionExit2D", kMessageParameterCollision2D, kScripts);
MessageIdentifier kCollisionStay2D("OnCollisionStay2D", kMessageParameterCollision2D, kScripts);
MessageIdentifier kTriggerEnter2D("OnTriggerEnter2D", 53, kScripts);
MessageIdentifier kTriggerExit2D("OnTriggerExit2D", 53, kScripts);
MessageIdentifier kTriggerStay2D("OnTriggerStay2D", 53, kScripts);
MessageIdentifier kJointBreak("OnJointBreak", kMessageParameterFloat, kScripts);
// Without kSendToScripts a generic handler does not make a class a receiver; only a handler
// registered for this very message does.
MessageIdentifier kTransformChanged("OnTransformChanged", kMessageParameterInt, MessageIdentifier::kNoOptions);
MessageIdentifier kBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageParameterNone, kScripts);
MessageIdentifier kTransformParentChanged("OnTransformParentChanged", kMessageParameterNone, kScripts);
MessageIdentifier kTransformChildrenChanged("OnTransformChildrenChanged", kMessageParameterNone, kScripts);
MessageIdentifier kParticleCollision("OnParticleCollision", 1, kScripts);
// kMessageParameterNone is 0, so a handler that declares any other parameter for this message is
// refused.
MessageIdentifier kDidModifyMeshValidity("OnDidModifyMeshValidity", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyMeshDelete("OnDidModifyMeshDelete", 43, MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyMeshBounds("OnDidModifyMeshBounds", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kLayersChanged("OnLayersChanged", kMessageParameterNone, MessageIdentifier::kNoOptions);
// The one identifier here kept out of numbering. It gets no entry in the name table or the bit
// table, and no handler can be registered under its ID.
MessageIdentifier kDestroyedComponent("OnDestroyedComponent", kMessageParameterNone, MessageIdentifier::kDontNumber);
// 2 is the ID that MessageHandler.cpp uses as the component base class, so the parameter is a
// component.
MessageIdentifier kDidAddComponent("OnDidAddComponent", 2, MessageIdentifier::kNoOptions);
MessageIdentifier kDidRemoveComponent("OnDidRemoveComponent", 2, MessageIdentifier::kNoOptions);
MessageIdentifier kBecameVisible("OnBecameVisible", kMessageParameterNone, kScripts);
MessageIdentifier kBecameInvisible("OnBecameInvisible", kMessageParameterNone, kScripts);
MessageIdentifier kWillRenderObject("OnWillRenderObject", kMessageParameterNone, kScriptsIfEnabled);
MessageIdentifier kPreCull("OnPreCull", kMessageParameterNone, kScriptsIfEnabled);
MessageIdentifier kPostRender("OnPostRender", kMessageParameterNone, kScriptsIfEnabled);
MessageIdentifier kPreRender("OnPreRender", kMessageParameterNone, kScriptsIfEnabled);
// This kind belongs to the scriptObject field of MessageData: SetScriptingObjectData sets it and
// leaves the data word as it was.
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", kMessageParameterScriptObject, kScripts);
MessageIdentifier kAnimatorMove("OnAnimatorMove", kMessageParameterNone, kScriptsIfEnabled);
// A separate name means a separate number, so this message and OnAnimatorMove are handled
// independently, each with its own parameter kind.
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kMessageParameterRootMotion, MessageIdentifier::kNoOptions);
MessageIdentifier kAnimatorIK("OnAnimatorIK", kMessageParameterInt, kScriptsIfEnabled);
// Sorts first, since 'F' comes before the 'O' that starts the other names, and so gets ID 0;
// OnAnimatorIK follows with 1. IDs come from names alone, so adding or renaming a message can
// shift the others and an ID should not be stored or hard-coded.
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", kMessageParameterNone, MessageIdentifier::kNoOptions);
// The payload is a plain int; the last argument names a type for it. Definitions sharing a message
// name must agree on this text as well as on the parameter kind, or numbering logs a conflict.
MessageIdentifier kServerInitialized("OnServerInitialized", kMessageParameterInt, kScripts, "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", kMessageParameterInt, kScripts, "NetworkPlayer");
MessageIdentifier kConnectedToServer("OnConnectedToServer", kMessageParameterNone, kScripts);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", kMessageParameterInt, kScripts, "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", kMessageParameterInt, kScripts, "NetworkDisconnection");
MessageIdentifier kFailedToConnect("OnFailedToConnect", kMessageParameterInt, kScripts, "NetworkConnectionError");
MessageIdentifier kFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kMessageParameterInt, kScripts, "NetworkConnectionError");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kMessageParameterInt, kScripts, "NetworkDisconnection");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", kMessageParameterInt, kScripts, "MasterServerEvent");
MessageIdentifier kLevelWasLoaded("OnLevelWasLoaded", kMessageParameterInt, kScripts);
MessageIdentifier kApplicationPause("OnApplicationPause", kMessageParameterBool, kScripts);
MessageIdentifier kApplicationFocus("OnApplicationFocus", kMessageParameterBool, kScripts);
MessageIdentifier kApplicationQuit("OnApplicationQuit", kMessageParameterNone, kScripts);
MessageIdentifier kTerrainChanged("OnTerrainChanged", kMessageParameterInt, kScripts, "TerrainChangedFlags");
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", kMessageParameterNone, MessageIdentifier::kNoOptions);
// Has the disabled option but not kSendToScripts, so only classes with a specific handler receive
// it.
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", kMessageParameterVelocityChange, MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kRectTransformRemoved("OnRectTransformRemoved", kMessageParameterNone, kScripts);
MessageIdentifier kDidModifyAudioMixer("OnDidModifyAudioMixer", kMessageParameterNone, MessageIdentifier::kNoOptions);
MessageIdentifier kChangeAudioMixerFloat("OnChangeAudioMixerFloat", kMessageParameterMixerFloatChange, MessageIdentifier::kNoOptions);
MessageIdentifier kChangeAudioMixerMute("OnChangeAudioMixerMute", kMessageParameterMixerSwitchChange, MessageIdentifier::kNoOptions);
MessageIdentifier kChangeAudioMixerSolo("OnChangeAudioMixerSolo", kMessageParameterMixerSwitchChange, MessageIdentifier::kNoOptions);
MessageIdentifier kChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects", kMessageParameterMixerSwitchChange, MessageIdentifier::kNoOptions);
MessageIdentifier kChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect", kMessageParameterMixerSwitchChange, MessageIdentifier::kNoOptions);
MessageIdentifier kRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageParameterNone, kScripts);
MessageIdentifier kMovieEvent("OnMovieEvent", kMessageParameterInt, kScripts);
MessageIdentifier kCanvasGroupChanged("OnCanvasGroupChanged", kMessageParameterNone, kScripts);
MessageIdentifier kCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageParameterNone, kScripts);
// Handlers for this message and the next must declare class 226 or 0, although the meshes' bounds
// message above carries no parameter.
MessageIdentifier kDidDeleteBillboard("OnDidDeleteBillboard", 226, MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyBillboardBounds("OnDidModifyBillboardBounds", 226, MessageIdentifier::kNoOptions);

namespace
{
    typedef std::vector<MessageIdentifier*, LabelAllocator<MessageIdentifier*, kMemBaseObject>> IdentifierList;
    // Null means that the list has not been created or is already destroyed; the accessors depend
    // on telling that apart from a live list.
    IdentifierList* s_RegisteredIdentifiers = nullptr;

    // The declaration order is the registration order; numbering then sorts by name.
    MessageIdentifier* const kBuiltinIdentifiers[] = {
        &kTriggerEnter, &kTriggerExit, &kTriggerStay,
        &kCollisionEnter, &kCollisionExit, &kCollisionStay,
        &kCollisionEnter2D, &kCollisionExit2D, &kCollisionStay2D,
        &kTriggerEnter2D, &kTriggerExit2D, &kTriggerStay2D,
        &kJointBreak, &kTransformChanged,
        &kBeforeTransformParentChanged, &kTransformParentChanged, &kTransformChildrenChanged,
        &kParticleCollision, &kDidModifyMeshValidity, &kDidModifyMeshDelete,
        &kDidModifyMeshBounds, &kDidModifyMesh, &kLayersChanged,
        &kDestroyedComponent, &kDidAddComponent, &kDidRemoveComponent,
        &kBecameVisible, &kBecameInvisible,
        &kWillRenderObject, &kPreCull, &kPostRender, &kPreRender,
        &kControllerColliderHit, &kAnimatorMove, &kAnimatorMoveBuiltin, &kAnimatorIK,
        &kForceRecreateCollider, &kServerInitialized, &kPlayerConnected, &kConnectedToServer,
        &kPlayerDisconnected, &kDisconnectedFromServer, &kFailedToConnect, &kFailedToConnectToMasterServer,
        &kDisconnectedFromMasterServer, &kMasterServerEvent, &kLevelWasLoaded,
        &kApplicationPause, &kApplicationFocus, &kApplicationQuit, &kTerrainChanged,
        &kDidModifyAnimatorController, &kDidModifyMotion, &kDidDeleteMotion,
        &kDidVelocityChange, &kDidModifyAvatar, &kRectTransformRemoved,
        &kDidModifyAudioMixer, &kChangeAudioMixerFloat,
        &kChangeAudioMixerMute, &kChangeAudioMixerSolo, &kChangeAudioMixerBypassGroupEffects, &kChangeAudioMixerBypassSingleEffect,
        &kRectTransformDimensionsChange, &kMovieEvent,
        &kCanvasGroupChanged, &kCanvasHierarchyChanged,
        &kDidDeleteBillboard, &kDidModifyBillboardBounds,
    };
    // A new message needs its definition, an entry in the array and a new count here. One that is
    // defined but not listed would never be numbered. Of the 69, one opts out, so the IDs run from
    // 0 to 67.
    static_assert(sizeof(kBuiltinIdentifiers) / sizeof(kBuiltinIdentifiers[0]) == 69, "the engine declares 69 messages");

    void CreateRegistrationList(void*)
    {
        // A repeated call keeps the existing list, so pointers already handed out stay valid and
        // nothing leaks.
        if (s_RegisteredIdentifiers != nullptr)
            return;
        s_RegisteredIdentifiers = ORVIX_NEW(IdentifierList, kMemBaseObject)();
        // Copies the addresses, not the identifiers, so numbering through the list updates the
        // globals themselves.
        s_RegisteredIdentifiers->assign(std::begin(kBuiltinIdentifiers), std::end(kBuiltinIdentifiers));
    }

    void DestroyRegistrationList(void*)
    {
        ORVIX_DELETE(s_RegisteredIdentifiers, kMemBaseObject);
        // Resetting the pointer makes the accessors answer null and 0 again and lets
        // CreateRegistrationList build a fresh list.
        s_RegisteredIdentifiers = nullptr;
    }

    // Both functions ignore their void* argument, so no user data is passed. The list exists only
    // once CreateRegistrationList has run, which must come before InitializeMessageHandlers.
    InitCleanupRegistration s_MessageIdentifierRegistration(CreateRegistrationList, DestroyRegistrationList);
}

// The array belongs to the list and is valid until DestroyRegistrationList runs. The pointers in
// it cannot be replaced by the caller, but the identifiers they lead to can be written, which
// numbering needs.
MessageIdentifier* const* GetRegisteredMessageIdentifiers()
{
    return s_RegisteredIdentifiers != nullptr ? s_RegisteredIdentifiers->data() : nullptr;
}

// Returns 0 exactly when there is no list to read, so a loop over the count never touches the null
// array.
size_t GetRegisteredMessageIdentifierCount()
{
    return s_RegisteredIdentifiers != nullptr ? s_RegisteredIdentifiers->size() : 0;
}
