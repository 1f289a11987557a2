// Deleting every loaded object that neither the scene, the managers nor the script world can
// reach: a mark-and-sweep pass on the main thread that deletes through the batch deleter.
#pragma once

#include <cstdint>

class GenerateIDFunctor;
class Object;

// Marks what is reachable from the roots (scene components, objects flagged 32 "don't unload",
// the managers of the manager context and, with traceScriptReferences, what scripts reach) and
// deletes the rest. Scene game objects and transforms and asset bundles are never deleted here.
// Unloaded assets keep their file identity with the persistent manager, so a later reference
// loads them again. Prints how many objects went and how long each phase took.
void UnloadUnusedAssets(bool traceScriptReferences = true);

// The collector reads a few classes by their fields instead of their full transfer: Material (21)
// its shader and the textures of its saved properties, MeshRenderer (23) its materials, probe
// anchor and additional vertex streams, MeshFilter (33) its mesh and BoxCollider (65) its
// material. Those classes live above the core, so their owners hand the collector a reader that
// passes each referenced instance ID to the collector. Without a reader the class's full
// reference walk (its RemapPPtrsTransfer) runs, which finds the same references and more.
typedef void (*UnloadReferenceReader)(Object& object, GenerateIDFunctor& collector);
// False, with an error, for a class the collector does not read by its fields. Null removes.
bool SetUnloadReferenceReader(int32_t classID, UnloadReferenceReader reader);
