// Reference counting of memory file data.
#include "Runtime/Files/MemoryFileData.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

// Counts the owners of one file's bytes from the creator's first reference on, and destroys the
// object when the last is released.
MemoryFileData::MemoryFileData(MemLabelId label)
    : m_Label(label)
    , m_ReferenceCount(1)
{
}

MemoryFileData::~MemoryFileData()
{
}

void MemoryFileData::Retain()
{
    m_ReferenceCount.fetch_add(1);
}

void MemoryFileData::Release()
{
    // fetch_sub returns the count before the subtraction, so exactly one caller sees 1.
    if (m_ReferenceCount.fetch_sub(1) == 1)
    {
        // Copied first, because the member is gone once the destructor has run.
        const MemLabelId label = m_Label;
        this->~MemoryFileData();
        FreeLabeled(this, label);
    }
}
