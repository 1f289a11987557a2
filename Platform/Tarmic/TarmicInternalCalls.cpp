// The internal-call table, by exact name.
#include "Platform/Tarmic/TarmicInternalCalls.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "Platform/Tarmic/TarmicException.h"

namespace Tarmic
{
    namespace
    {
        // Maps exact names to native function pointers for calls made from script code.
        // Registrations take the lock exclusively and lookups share it, so readers don't block one
        // another. A signature lookup tries the whole text first and then the part before its
        // parenthesis, and the resolving form raises when both miss.
        struct InternalCallTable
        {
            std::shared_mutex lock;
            std::unordered_map<std::string, void*> functions;
            std::atomic<uint64_t> generation{ 0 };
        };

        // Built on first use, so registration lists running from static initialisers find it.
        InternalCallTable& Table()
        {
            // Allocated and never deleted, so code running during static destruction can still
            // reach the table.
            static InternalCallTable* table = new InternalCallTable();
            return *table;
        }
    }

    void AddInternalCall(const char* name, void* function)
    {
        if (name == nullptr)
            return;
        std::unique_lock<std::shared_mutex> lock(Table().lock);
        Table().functions[name] = function;
        // Counted after the store and inside the lock: a caller that sees the new number and looks
        // the name up again finds the new function.
        Table().generation.fetch_add(1, std::memory_order_release);
    }

    uint64_t InternalCallGeneration()
    {
        return Table().generation.load(std::memory_order_acquire);
    }

    void* LookupInternalCall(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        std::shared_lock<std::shared_mutex> lock(Table().lock);
        auto found = Table().functions.find(name);
        return found == Table().functions.end() ? nullptr : found->second;
    }

    void* LookupInternalCallSignature(const char* signature)
    {
        if (void* function = LookupInternalCall(signature))
            return function;
        if (signature == nullptr)
            return nullptr;
        const char* open = std::strchr(signature, '(');
        if (open == nullptr)
            return nullptr;
        // For "Ns.Type::Name(System.Int32)" the parenthesis is at offset 13, so the first 13
        // characters, "Ns.Type::Name", are looked up.
        const std::string bare(signature, static_cast<size_t>(open - signature));
        return LookupInternalCall(bare.c_str());
    }

    void* ResolveInternalCall(const char* signature)
    {
        void* function = LookupInternalCallSignature(signature);
        if (function == nullptr)
            RaiseMissingMethod((std::string("Internal call '") + (signature != nullptr ? signature : "") + "' is not registered.").c_str());
        return function;
    }
}
