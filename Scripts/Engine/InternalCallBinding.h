// Internal calls from one table. A row names the call's script type, its method, whether the first
// parameter is the receiver, the engine implementation and the C++ result and parameter types:
//
//   ROW(Quaternion_AngleAxis, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_AngleAxis",
//       QuaternionBindings::AngleAxis, Quaternion, float, Vector3&)
//
// Every row becomes a row type (its bare name and function type), which gives the script side its
// shared resolution slot, its signature string and its wrapper (CallInternal), and the engine side
// its registration stub. Both sides use the row's function type, so an implementation or a wrapper
// whose types differ from the row does not compile.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"

// The row type of one table row, in the namespace the table is expanded in.
#define ORVIX_INTERNAL_CALL_ROW_TYPE(Id, Kind, Type, Method, Implementation, Result, ...) \
    struct Id \
    { \
        static constexpr const char* kName = Type "::" Method; \
        static constexpr bool kHasReceiver = ::OrvixEngine::Binding::Kind::kHasReceiver; \
        using Function = Result (*)(__VA_ARGS__); \
    };

namespace OrvixEngine::Binding
{
    // The two row kinds: a static call lists every parameter in its signature; an instance call's
    // first parameter is the receiver, which the signature leaves out.
    struct Static
    {
        static constexpr bool kHasReceiver = false;
    };
    struct Instance
    {
        static constexpr bool kHasReceiver = true;
    };

    // The one map from C++ parameter types to the names a signature spells.
    template<class T>
    struct ScriptTypeName
    {
        static std::string Get()
        {
            if constexpr (Tarmic::DeclaredClass<T>)
                return std::string(T::TarmicNamespaceName()) + "." + T::TarmicClassName();
            else if constexpr (Tarmic::DeclaredEnum<T>)
            {
                const Tarmic::EnumTable table = TarmicEnumTable(static_cast<T*>(nullptr));
                return std::string(table.m_Namespace) + "." + table.m_Name;
            }
            else
                static_assert(sizeof(T) == 0, "this parameter type has no script name");
        }
    };

#define ORVIX_SCRIPT_TYPE_NAME(CppType, Name) \
    template<> \
    struct ScriptTypeName<CppType> \
    { \
        static std::string Get() { return Name; } \
    };
    ORVIX_SCRIPT_TYPE_NAME(bool, "System.Boolean")
    ORVIX_SCRIPT_TYPE_NAME(char16_t, "System.Char")
    ORVIX_SCRIPT_TYPE_NAME(int8_t, "System.SByte")
    ORVIX_SCRIPT_TYPE_NAME(uint8_t, "System.Byte")
    ORVIX_SCRIPT_TYPE_NAME(int16_t, "System.Int16")
    ORVIX_SCRIPT_TYPE_NAME(uint16_t, "System.UInt16")
    ORVIX_SCRIPT_TYPE_NAME(int32_t, "System.Int32")
    ORVIX_SCRIPT_TYPE_NAME(uint32_t, "System.UInt32")
    ORVIX_SCRIPT_TYPE_NAME(int64_t, "System.Int64")
    ORVIX_SCRIPT_TYPE_NAME(uint64_t, "System.UInt64")
    ORVIX_SCRIPT_TYPE_NAME(float, "System.Single")
    ORVIX_SCRIPT_TYPE_NAME(double, "System.Double")
    ORVIX_SCRIPT_TYPE_NAME(void*, "System.IntPtr")
    ORVIX_SCRIPT_TYPE_NAME(TarmicObject*, "System.Object")
    ORVIX_SCRIPT_TYPE_NAME(TarmicString*, "System.String")
#undef ORVIX_SCRIPT_TYPE_NAME

    // By reference: the referred type with a trailing "&".
    template<class T>
    struct ScriptTypeName<T&>
    {
        static std::string Get() { return ScriptTypeName<T>::Get() + "&"; }
    };

    // References to script classes name the class; arrays their element with "[]".
    template<class T>
        requires Tarmic::DeclaredClass<T>
    struct ScriptTypeName<T*>
    {
        static std::string Get() { return ScriptTypeName<T>::Get(); }
    };
    template<class E>
    struct ScriptTypeName<Tarmic::Array<E>*>
    {
        static std::string Get() { return ScriptTypeName<E>::Get() + "[]"; }
    };

    template<class F>
    struct FunctionParameters;
    template<class R, class... A>
    struct FunctionParameters<R (*)(A...)>
    {
        template<bool kSkipFirst>
        static std::string List()
        {
            std::string names;
            bool skip = kSkipFirst;
            auto append = [&](std::string name) {
                if (skip)
                {
                    skip = false;
                    return;
                }
                if (!names.empty())
                    names += ",";
                names += name;
            };
            (append(ScriptTypeName<A>::Get()), ...);
            static_cast<void>(append);
            return names;
        }
    };

    // "Ns.Type::Method(Param,Param&)": what the script side resolves the call by.
    template<class Row>
    std::string Signature()
    {
        return std::string(Row::kName) + "(" + FunctionParameters<typename Row::Function>::template List<Row::kHasReceiver>() + ")";
    }

    // One slot per call, shared by every wrapper of it. Written without a lock: a second resolution
    // stores the same pointer.
    template<class Row>
    inline constinit std::atomic<typename Row::Function> g_Slot{nullptr};

    // Resolves the call into its slot; MissingMethodException when it is registered under neither
    // its signature nor its bare name. The signature is spelled only here, on the first call.
    template<class Row>
    [[gnu::noinline]] typename Row::Function ResolveSlot()
    {
        const auto function = reinterpret_cast<typename Row::Function>(Tarmic::ResolveInternalCall(Signature<Row>().c_str()));
        g_Slot<Row>.store(function, std::memory_order_relaxed);
        return function;
    }

    template<class Row>
    inline typename Row::Function SlotFunction()
    {
        typename Row::Function function = g_Slot<Row>.load(std::memory_order_relaxed);
        return function != nullptr ? function : ResolveSlot<Row>();
    }
}

namespace OrvixEngine
{
    // The wrapper: one slot read, then the call with the row's exact function type.
    template<class Row, class... A>
    inline decltype(auto) CallInternal(A&&... arguments)
    {
        return Binding::SlotFunction<Row>()(std::forward<A>(arguments)...);
    }
}
