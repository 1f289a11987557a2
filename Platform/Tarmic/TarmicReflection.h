// Queries over classes, methods, fields and type records, boxing, casts and System.Type objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicMetadata.h"

struct TarmicObject;

namespace Tarmic
{
    // Class and object relations. Interfaces count: a class is a subclass of what it implements.
    bool ClassIsSubclassOf(const TarmicClass* klass, const TarmicClass* base);
    bool ObjectIsInstanceOf(const TarmicObject* object, const TarmicClass* klass);
    // The object when it is an instance of the class (or null); raises InvalidCastException naming
    // both classes otherwise.
    TarmicObject* ObjectCastChecked(TarmicObject* object, const TarmicClass* klass);
    // "Namespace.Name" ("Outer+Inner" for nested classes, "Element[]" for arrays).
    std::string ClassGetFullName(const TarmicClass* klass);

    // The class's own methods and fields only, in declaration order.
    const TarmicMethod* ClassGetMethodFromName(const TarmicClass* klass, const char* name, int paramCount);
    const TarmicField* ClassGetFieldFromName(const TarmicClass* klass, const char* name);
    // Searches the class and then its bases.
    const TarmicMethod* ClassFindMethodInHierarchy(const TarmicClass* klass, const char* name, int paramCount);

    bool ClassHasAttribute(const TarmicClass* klass, const TarmicClass* attributeClass);
    bool MethodHasAttribute(const TarmicMethod* method, const TarmicClass* attributeClass);
    bool FieldHasAttribute(const TarmicField* field, const TarmicClass* attributeClass);
    // New instances of the attributes of the given class (or of all when null) on a class.
    std::vector<TarmicObject*> ClassGetAttributes(const TarmicClass* klass, const TarmicClass* attributeClass);
    // The same for a field's attributes, in declaration order.
    std::vector<TarmicObject*> FieldGetAttributes(const TarmicField* field, const TarmicClass* attributeClass);

    // Bytes a value of the class takes inside an array or a field: P for references.
    int32_t ClassArrayElementSize(const TarmicClass* klass);
    // The one-dimensional (rank 1) array class of an element class, made on first request.
    TarmicClass* ArrayClassGet(TarmicClass* elementClass, int32_t rank);

    TarmicClass* TypeGetClass(const TarmicType* type);
    TarmicClass* TypeGetClassOrElementClass(const TarmicType* type);
    // The printable type name ("System.Int32", "System.String[]").
    std::string TypeGetName(const TarmicType* type);

    // The System.Type object of a class (one per class, never collected) and back.
    TarmicObject* ClassGetSystemType(TarmicClass* klass);
    TarmicClass* ClassFromSystemType(const TarmicObject* systemType);

    // Boxing copies the value into a new object; unboxing returns the address of the value.
    TarmicObject* ValueBox(TarmicClass* klass, const void* value);
    void* ObjectUnbox(TarmicObject* object);

    // Field access through records: the value's bytes are copied from or to `value`.
    void FieldGetValue(TarmicObject* object, const TarmicField* field, void* value);
    void FieldSetValue(TarmicObject* object, const TarmicField* field, const void* value);

    // Closes a generic definition over the given arguments. Instances compiled ahead of time are
    // found by their arguments; any other instance whose arguments are all reference types shares
    // the compiled body over System.Object and gets a record of its own, made once and cached.
    TarmicClass* ClassMakeGeneric(TarmicClass* definition, const std::vector<TarmicClass*>& arguments);

    // Every class built so far (for statics walks and lookups).
    std::vector<TarmicClass*> AllClasses();
}
