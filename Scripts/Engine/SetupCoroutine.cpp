// Reflective calls by name for the engine.
#include "Scripts/Engine/SetupCoroutine.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine
{
    namespace
    {
        // FindMethod tests only these two bits. kInvokeMemberFlags is 308 = 256 + 32 + 16 + 4, so
        // the 4 is set and the 8 is not: instance methods only. kInvokeStaticFlags, 312, has the 8
        // and not the 4.
        constexpr int32_t kBindingStatic = 8;
        constexpr int32_t kBindingInstance = 4;

        // The most derived method of the name and argument count whose kind the flags allow,
        // public or not.
        const TarmicMethod* FindMethod(TarmicClass* klass, const std::string& name, int parameterCount, int32_t flags)
        {
            for (TarmicClass* current = klass; current != nullptr; current = current->m_Parent)
            {
                const TarmicMethod* method = Tarmic::ClassGetMethodFromName(current, name.c_str(), parameterCount);
                if (method == nullptr)
                    continue;
                const bool isStatic = method->IsStatic();
                // A match of the wrong kind does not end the search: with 308, a static method
                // found on the derived class is passed over and the parent classes are still
                // tried.
                if ((isStatic && (flags & kBindingStatic) != 0) || (!isStatic && (flags & kBindingInstance) != 0))
                    return method;
            }
            return nullptr;
        }

        TarmicObject* InvokeByName(TarmicClass* klass, TarmicObject* target, TarmicString* name, TarmicObject* argument, int32_t flags)
        {
            const std::string methodName = name != nullptr ? Tarmic::StringToUTF8(name) : std::string();
            TarmicObject* arguments[1] = { argument };
            // A null argument means a call without arguments, so the lookup wants a method with no
            // parameters; a one-parameter method cannot be handed null this way.
            const int count = argument != nullptr ? 1 : 0;
            const TarmicMethod* method = FindMethod(klass, methodName, count, flags);
            if (method == nullptr)
                Tarmic::RaiseMissingMethod(("Method '" + Tarmic::ClassGetFullName(klass) + "." + methodName + "' not found.").c_str());
            // The invoked method's exception comes back through this pointer and is raised again
            // for the caller; the result is returned only when the pointer stays null.
            TarmicObject* exception = nullptr;
            TarmicObject* result = Tarmic::RuntimeInvokeConvert(method, target, arguments, count, &exception);
            if (exception != nullptr)
                Tarmic::Raise(exception);
            return result;
        }
    }

    TarmicObject* SetupCoroutine::InvokeMember(TarmicObject* behaviour, TarmicString* name, TarmicObject* argument)
    {
        if (behaviour == nullptr)
            Tarmic::RaiseNullReference();
        return InvokeByName(behaviour->GetClass(), behaviour, name, argument, kInvokeMemberFlags);
    }

    TarmicObject* SetupCoroutine::InvokeStatic(System::Type* type, TarmicString* name, TarmicObject* argument)
    {
        if (type == nullptr)
            Tarmic::RaiseNullReference();
        // A static call has no object, so the target is null and the class comes from the type.
        return InvokeByName(Tarmic::ClassFromSystemType(type), nullptr, name, argument, kInvokeStaticFlags);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::SetupCoroutine)
