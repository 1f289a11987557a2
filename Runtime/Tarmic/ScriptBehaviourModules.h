// What script behaviours reach of optional modules: the camera's image effects, the render
// manager's render-object list, the immediate-mode GUI, the audio filter and 2D
// collisions. Each module fills its entries at start-up; an empty entry means the module is
// absent, and the behaviour then skips that step.
#pragma once

#include <cstdint>

#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class Behaviour;
class Object;
class TarmicBehaviour;

// The camera calls it with the behaviour and the source and destination render textures.
typedef void (*ImageEffectCallback)(TarmicBehaviour& behaviour, Object* source, Object* destination);

// Upward call: a script behaviour's messages reach the camera, audio, GUI and physics modules,
// which link the script runtime to call scripts, so it cannot link them.
struct ScriptBehaviourModules
{
    // Camera (class ID 20).
    void (*addImageEffect)(Object& camera, TarmicBehaviour& behaviour, ImageEffectCallback callback, bool transformsToLDR, bool opaque) = nullptr;
    void (*removeImageEffect)(Object& camera, TarmicBehaviour& behaviour, ImageEffectCallback callback) = nullptr;
    // The render manager's list of behaviours with OnRenderObject.
    void (*addRenderObject)(ListNode<Behaviour>& node) = nullptr;
    // Immediate-mode GUI: joins a behaviour with OnGUI; runs one OnGUI with the behaviour's GUI
    // state and the two values the GUI module passes through; frees a GUI state.
    void (*addGUIBehaviour)(ListNode<Behaviour>& node) = nullptr;
    bool (*runGUI)(void* guiState, int32_t valueA, int32_t valueB, const ScriptingMethodRef& onGUI, int32_t instanceID) = nullptr;
    void* (*createGUIState)() = nullptr;
    void (*freeGUIState)(void* guiState) = nullptr;
    // Audio: a custom filter per behaviour that calls OnAudioFilterRead itself.
    uint32_t (*createAudioFilter)(TarmicBehaviour& behaviour) = nullptr;
    void* (*getAudioFilterDSP)(uint32_t handle) = nullptr;
    void (*setAudioFilterBypass)(void* dsp, bool bypass) = nullptr;
    void (*removeAudioFilter)(uint32_t handle) = nullptr;
    // 2D physics: the script Collision2D object for a message's collision data.
    ScriptingObjectPtr (*convertCollision2D)(const void* collision) = nullptr;
};

ScriptBehaviourModules& GetScriptBehaviourModules();
