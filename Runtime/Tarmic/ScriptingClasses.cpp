// Class queries forwarded to the runtime.
#include "Runtime/Tarmic/ScriptingClasses.h"

#include <cstring>

#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/TarmicManager.h"

// Answers questions about script classes, either by reading the class record directly or by
// forwarding to the runtime. Where the record is read here, a null class gives null, 0, false or
// an untouched list, so calls can be chained without a test at each step. Forwarded calls pass a
// null on as it is. Lookup by name goes through the scripting manager when there is one.
ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return Tarmic::ClassFromName(image, nameSpace, name);
}

ScriptingClassPtr ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    if (const TarmicManager* manager = GetScriptingManagerPtr())
        return manager->FindClass(assemblyName, nameSpace, name);
    // Before "mainData" is loaded there is no assembly list: the compiled-in image of that name.
    return Tarmic::ClassFromName(Tarmic::ImageFromName(assemblyName), nameSpace, name);
}

const char* ScriptingClassGetName(ScriptingClassPtr klass) { return klass != nullptr ? klass->m_Name : nullptr; }
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass) { return klass != nullptr ? klass->m_Namespace : nullptr; }
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass) { return klass != nullptr ? klass->m_Parent : nullptr; }
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass) { return klass != nullptr ? klass->m_DeclaringClass : nullptr; }
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass) { return klass != nullptr ? klass->m_Image : nullptr; }

// The text belongs to the image's own name string, so the caller must neither free it nor keep it
// beyond the image.
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->m_Image != nullptr ? klass->m_Image->m_AssemblyName.c_str() : nullptr;
}

// Gives the address of a member inside the class record, not a copy, so it is valid only as long
// as the class.
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass) { return klass != nullptr ? &klass->m_ByValType : nullptr; }

ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    return ToScriptingObject(Tarmic::ClassGetSystemType(klass));
}

ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type) { return Tarmic::TypeGetClass(type); }
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType) { return Tarmic::ClassFromSystemType(systemType); }
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) { return Tarmic::ClassIsSubclassOf(klass, base); }
bool ScriptingClassIsValueType(ScriptingClassPtr klass) { return klass != nullptr && klass->IsValueType(); }
bool ScriptingClassIsEnum(ScriptingClassPtr klass) { return klass != nullptr && (klass->m_Kind & Tarmic::kClassIsEnum) != 0; }
bool ScriptingClassIsAbstract(ScriptingClassPtr klass) { return klass != nullptr && (klass->m_Flags & Tarmic::kTypeAbstract) != 0; }

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    // A generic parameter such as T counts as an interface here too, even without the interface
    // flag.
    return klass != nullptr && ((klass->m_Flags & Tarmic::kTypeInterface) != 0 || (klass->m_Kind & Tarmic::kClassIsGenericParameter) != 0);
}

bool ScriptingClassIsGeneric(ScriptingClassPtr klass) { return klass != nullptr && (klass->m_Kind & Tarmic::kClassIsGenericDefinition) != 0; }
bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass)
{
    // A definition may name itself as its generic definition; the last test keeps it from counting
    // as an instance of itself.
    return klass != nullptr && klass->m_GenericDefinition != nullptr && klass->m_GenericDefinition != klass;
}

// Same lookup as ScriptingFindClass, but a miss is logged; the caller still gets null and must
// handle it. A missing class Item in namespace Game of assembly Main is reported as
// "[Main]Game.Item".
ScriptingClassPtr GetClassOrError(const char* assemblyName, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = ScriptingFindClass(assemblyName, nameSpace, name);
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", assemblyName != nullptr ? assemblyName : "", nameSpace != nullptr ? nameSpace : "",
            name != nullptr ? name : ""));
    return klass;
}

// A result of 0 can mean a null class as well as a class without flags.
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass) { return klass != nullptr ? klass->m_Flags : 0; }

// The element class of an enum holds its underlying type: when that is Int32, the result is
// Int32's by-value type. Null for a class that is no enum, or whose element class is unset or the
// class itself.
ScriptingTypePtr ScriptingClassEnumBaseType(ScriptingClassPtr klass)
{
    if (klass == nullptr || (klass->m_Kind & Tarmic::kClassIsEnum) == 0 || klass->m_ElementClass == nullptr || klass->m_ElementClass == klass)
        return nullptr;
    return &klass->m_ElementClass->m_ByValType;
}

int32_t ScriptingClassInstanceSize(ScriptingClassPtr klass) { return klass != nullptr ? static_cast<int32_t>(klass->m_InstanceSize) : 0; }
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass) { return Tarmic::ClassArrayElementSize(klass); }
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass) { return Tarmic::ClassHasAttribute(klass, attributeClass); }

// Appends without clearing, so one list can gather the fields of several classes. Only the class's
// own field list is read; a caller that wants inherited fields walks up with
// ScriptingClassGetParent. The pointers lead into the class record and last no longer than it
// does.
void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& fields)
{
    if (klass == nullptr)
        return;
    for (const TarmicField& field : klass->m_Fields)
        fields.push_back(&field);
}

ScriptingFieldPtr ScriptingClassGetFieldFromName(ScriptingClassPtr klass, const char* name)
{
    return Tarmic::ClassGetFieldFromName(klass, name);
}

// Appends like ScriptingClassGetFields and likewise leaves out the bases, wrapping each method
// pointer in a reference.
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodRef>& methods)
{
    if (klass == nullptr)
        return;
    for (const TarmicMethod* method : klass->m_Methods)
    {
        ScriptingMethodRef reference;
        reference.method = method;
        methods.push_back(reference);
    }
}

bool ScriptingIsGenericList(ScriptingClassPtr klass)
{
    // The image test matters as much as the name: a class called List`1 in another assembly is not
    // the core library's list and may have other fields.
    return klass != nullptr && std::strcmp(klass->m_Name, "List`1") == 0 && klass->m_Image == Tarmic::GetCoreLibrary();
}

// Picks the field by position, not by name, so it depends on the core library's list declaring its
// item storage second. Null for other classes and when there are fewer than two fields.
ScriptingFieldPtr ScriptingListItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingIsGenericList(klass) || klass->m_Fields.size() < 2)
        return nullptr;
    return &klass->m_Fields[1];
}

void ScriptingUnsupportedEnumMessage(std::string& out, ScriptingFieldPtr field)
{
    if (field == nullptr)
    {
        // Clears the text so that no message from an earlier call remains in it.
        out.clear();
        return;
    }
    // Kept in a local because Format reads its characters through c_str, which needs the string
    // alive during the call.
    const std::string typeName = Tarmic::TypeGetName(field->m_Type);
    out = Format("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName.c_str(), field->m_Name,
        field->m_Parent != nullptr ? field->m_Parent->m_Name : "");
}

ScriptingImagePtr ScriptingGetCorlib()
{
    return Tarmic::GetCoreLibrary();
}
