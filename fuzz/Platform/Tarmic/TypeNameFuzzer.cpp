// Looks arbitrary text up as an assembly-qualified type name. Whatever it finds must be a class the
// runtime knows, and a found name must find the same class again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Tarmic/ClassLibrary/AppDomain.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    TarmicClass* klass = Tarmic::ClassFromAssemblyQualifiedName(reinterpret_cast<const char*>(data), size);
    if (klass == nullptr)
        return 0;
    if (klass->m_Name == nullptr)
        std::abort();
    // Array classes are made on request and belong to no image; their element class must.
    if ((klass->m_Kind & Tarmic::kClassIsArray) != 0)
        klass = klass->m_ElementClass;
    if (klass->m_Image == nullptr)
        std::abort();
    const std::string name = Tarmic::ClassGetFullName(klass) + ", " + klass->m_Image->m_AssemblyName;
    if (Tarmic::ClassFromAssemblyQualifiedName(name.data(), name.size()) != klass)
        std::abort();
    return 0;
}
