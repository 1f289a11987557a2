// Method queries and the method search over the class chain.
#include "Runtime/Tarmic/ScriptingMethods.h"

#include <cstring>

#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingClasses.h"

const char* ScriptingMethodGetName(ScriptingMethodPtr method) { return method != nullptr ? method->m_Name : nullptr; }
int32_t ScriptingMethodGetParamCount(ScriptingMethodPtr method) { return method != nullptr ? static_cast<int32_t>(method->m_Params.size()) : 0; }

ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int32_t index)
{
    if (method == nullptr || index < 0 || static_cast<size_t>(index) >= method->m_Params.size())
        return nullptr;
    return method->m_Params[static_cast<size_t>(index)];
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method) { return method != nullptr ? method->m_ReturnType : nullptr; }
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method) { return method != nullptr ? method->m_Class : nullptr; }
bool ScriptingMethodIsInstance(ScriptingMethodPtr method) { return method != nullptr && !method->IsStatic(); }

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return Tarmic::MethodHasAttribute(method, attributeClass);
}

bool ScriptingFindMethod(ScriptingMethodRef& out, ScriptingClassPtr klass, const char* name, int32_t paramCount, uint32_t flags)
{
    if (name != nullptr)
    {
        for (ScriptingClassPtr current = klass; current != nullptr; current = current->m_Parent)
        {
            for (const TarmicMethod* method : current->m_Methods)
            {
                if (std::strcmp(method->m_Name, name) != 0)
                    continue;
                if (paramCount != -1 && static_cast<size_t>(paramCount) != method->m_Params.size())
                    continue;
                if ((method->m_Kind & Tarmic::kMethodIsGenericDefinition) != 0 && (method->m_Kind & Tarmic::kMethodIsInflated) == 0)
                    continue;
                if ((flags & kScriptingMethodStaticOnly) != 0 && !method->IsStatic())
                    continue;
                if ((flags & kScriptingMethodInstanceOnly) != 0 && method->IsStatic())
                    continue;
                if ((flags & kScriptingMethodNoParameters) != 0 && !method->m_Params.empty())
                    continue;
                out.method = method;
                return true;
            }
            if ((flags & kScriptingMethodThisClassOnly) != 0)
                break;
        }
    }
    out.method = nullptr;
    out.flags = 0;
    return false;
}

bool ScriptingFindMethodByName(ScriptingMethodRef& out, ScriptingClassPtr klass, const char* name, int32_t paramCount)
{
    return ScriptingFindMethod(out, klass, name, paramCount, 0);
}

ScriptingMethodRef FindMethodInHierarchy(ScriptingClassPtr klass, const char* name, uint32_t flags)
{
    ScriptingMethodRef found;
    ScriptingFindMethod(found, klass, name, -1, flags);
    return found;
}

ScriptingMethodRef FindMethodUpTo(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    ScriptingMethodRef found;
    for (ScriptingClassPtr current = klass; current != nullptr && current != stopClass; current = current->m_Parent)
    {
        if (ScriptingFindMethod(found, current, name, -1, kScriptingMethodThisClassOnly))
            return found;
    }
    return ScriptingMethodRef();
}

ScriptingClassPtr FindFirstNonGenericBase(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    ScriptingClassPtr current = klass;
    while (current != nullptr && current != stopClass && current->m_GenericDefinition != nullptr && current->m_GenericDefinition != current)
        current = current->m_Parent;
    return current;
}

ScriptingMethodRef FindMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodRef found;
    if (ScriptingClassPtr klass = ScriptingFindClass(assemblyName, nameSpace, className))
        ScriptingFindMethodByName(found, klass, methodName, -1);
    return found;
}

ScriptingMethodRef GetMethodOrError(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodRef found = FindMethod(assemblyName, nameSpace, className, methodName);
    if (found.method == nullptr)
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName != nullptr ? methodName : "", assemblyName != nullptr ? assemblyName : "",
            nameSpace != nullptr ? nameSpace : "", className != nullptr ? className : ""));
    return found;
}
