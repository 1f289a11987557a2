// Looks arbitrary text up as an assembly-qualified type name. Whatever it finds must be a class the
// runtime knows, and a found name must find the same class again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Tarmic/ClassLibrary/AppDomain.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteTypeNameSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("plain", std::string_view("System.String"));
        writer.Add("qualified", std::string_view("System.Collections.Hashtable, mscorlib"));
        writer.Add("array", std::string_view("System.Int32[], mscorlib, Version=2.0.0.0, Culture=neutral"));
        writer.Add("engine", std::string_view("OrvixEngine.Object, OrvixEngine"));
        writer.Add("generic", std::string_view("System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib"));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteTypeNameSeeds);
    return 0;
}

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
