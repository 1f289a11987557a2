// NamedObject: the name field and its accessors.
#include "Runtime/Core/BaseClasses/NamedObject.h"

#include <cstring>

NamedObject::NamedObject(MemLabelId label)
    : EditorExtension(label)
{
}

NamedObject::~NamedObject()
{
}

int32_t NamedObject::GetClassIDVirtual() const
{
    return kClassID;
}

const char* NamedObject::GetName() const
{
    return m_Name.c_str();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = SharedString::Empty;
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.AssignChars(name, GetMemoryLabel());
}
