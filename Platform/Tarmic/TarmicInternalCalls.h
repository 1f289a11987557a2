// The internal-call table: script code reaches native functions by exact name.
#pragma once

namespace Tarmic
{
    // Usable before the runtime starts (registration lists run first); registering a name again
    // replaces its function.
    void AddInternalCall(const char* name, void* function);
    // Null when the name is not registered.
    void* LookupInternalCall(const char* name);
    // For script code: the function, or MissingMethodException naming the call.
    void* ResolveInternalCall(const char* name);
}

// A script-side wrapper resolves its call once: TARMIC_INTERNAL_CALL(fn, int32_t (*)(int32_t), "Ns.Type::Name");
#define TARMIC_INTERNAL_CALL(Variable, FunctionType, Name) \
    static const auto Variable = reinterpret_cast<FunctionType>(::Tarmic::ResolveInternalCall(Name))
