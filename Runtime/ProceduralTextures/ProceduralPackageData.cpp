/*
 * Keeps byte blocks by name in an object that counts its own references; a stored block is never
 * replaced, so pointers handed out stay good until the last Release.
 */
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"

#include "Runtime/Core/Logging/LogAssert.h"

ProceduralPackageData::ProceduralPackageData() = default;
ProceduralPackageData::~ProceduralPackageData() = default;

void ProceduralPackageData::AddRef()
{
    m_RefCount.fetch_add(1);
}

// fetch_sub returns the count before the decrement, so 1 means the last reference. An object
// starts at 1, which its creator must release.
void ProceduralPackageData::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

bool ProceduralPackageData::HasLinkedData(const std::string& name) const
{
    return m_LinkedData.count(name) != 0;
}

const uint8_t* ProceduralPackageData::GetLinkedData(const std::string& name, size_t* size) const
{
    auto found = m_LinkedData.find(name);
    if (found == m_LinkedData.end())
        return nullptr;
    if (size != nullptr)
        *size = found->second.size();
    return found->second.data();
}

bool ProceduralPackageData::SaveLinkedData(const std::string& name, const void* bytes, size_t size)
{
    if (HasLinkedData(name))
    {
        WarningString("Trying to save linked procedural data to a package that already has it");
        return false;
    }
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_LinkedData[name] = std::vector<uint8_t>(begin, begin + size);
    return true;
}
