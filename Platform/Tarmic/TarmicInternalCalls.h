// The internal-call table: script code reaches native functions by exact name.
#pragma once

#include <cstdint>

namespace Tarmic
{
    // Usable before the runtime starts (registration lists run first); registering a name again
    // replaces its function.
    void AddInternalCall(const char* name, void* function);
    // Null when the name is not registered.
    void* LookupInternalCall(const char* name);
    // Moves on with every registration: a caller that keeps looked-up functions looks them up
    // again when it differs from the value it kept them under.
    uint64_t InternalCallGeneration();
    // A signature ("Ns.Type::Name(System.Int32)") as a whole, then the bare name before its "(";
    // null when neither is registered.
    void* LookupInternalCallSignature(const char* signature);
    // For script code: LookupInternalCallSignature, or MissingMethodException naming the call.
    void* ResolveInternalCall(const char* signature);
}

// A script-side wrapper resolves its call once: TARMIC_INTERNAL_CALL(fn, int32_t (*)(int32_t), "Ns.Type::Name");
#define TARMIC_INTERNAL_CALL(Variable, FunctionType, Name) \
    static const auto Variable = reinterpret_cast<FunctionType>(::Tarmic::ResolveInternalCall(Name))
