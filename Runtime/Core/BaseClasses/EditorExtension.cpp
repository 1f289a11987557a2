// EditorExtension: no fields of its own.
#include "Runtime/Core/BaseClasses/EditorExtension.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"

EditorExtension::EditorExtension(MemLabelId label)
    : Object(label)
{
}

EditorExtension::~EditorExtension()
{
}

int32_t EditorExtension::GetClassIDVirtual() const
{
    return kClassID;
}

Object* EditorExtension::Produce(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<EditorExtension>(label, mode);
}
