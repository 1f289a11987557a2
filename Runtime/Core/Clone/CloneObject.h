// Instantiate: copies an object, or a game object with its components and its transform subtree,
// into new objects. References between copied objects point at the copies; references to anything
// outside the copy keep pointing at the sources. The data goes through the streamed binary
// transfer, so every registered class is clonable without code of its own. Main thread only.
#pragma once

class Object;
class TempRemapTable;
struct Quaternionf;
struct Vector3f;

// The full clone: copied, the root's name suffixed with "(Clone)", every clone woken with mode 4.
// A component is cloned with its whole game object and the matching component of the copy is
// returned. Null for a null source, or (logged) when the source's class cannot be produced.
Object* CloneObject(Object* source);

// Produces the clones, links them and copies their data; empties remapTable, then fills it (sorted
// by source) with this clone's pairs, and leaves naming and waking to the caller. Null, with the
// table empty, when the source cannot be produced.
Object* CloneObjectWithoutAwake(Object& source, TempRemapTable& remapTable);

// CloneObjectWithoutAwake, the "(Clone)" name, then the clone's transform (its game object's, for a
// component) placed in world space with change notices. The caller wakes the clones afterwards
// with AwakeAndActivateClonedObjects.
Object* InstantiateAtPositionAndRotation(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remapTable);

// Clears every clone's hide flags and wakes the clones in the after-load queue's bucket order with
// mode 4 (instantiated or created from code).
void AwakeAndActivateClonedObjects(const TempRemapTable& remapTable);
