// Instance-ID references resolved through the object model.
#include "Runtime/Core/Utilities/ObjectDereference.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviour/Behaviour.h"

// Turns instance IDs into object pointers; the Behaviour variant builds on the untyped one and
// adds a class check.
Object* DereferencePPtr(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return Object::IDToPointerOrLoad(instanceID);
}

Behaviour* DereferenceBehaviour(int32_t instanceID)
{
    Object* object = DereferencePPtr(instanceID);
    if (object == nullptr || !object->IsDerivedFromClassID(Behaviour::kClassID))
        return nullptr;
    // static_cast checks nothing at run time; the class test above is what makes it valid.
    return static_cast<Behaviour*>(object);
}
