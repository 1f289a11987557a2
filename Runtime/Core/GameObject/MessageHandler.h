// Message numbering, the per-class handler tables and the class-by-message bit table that makes
// a send cost one bit test per component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class ClassRegistry;
class Component;
struct MessageData;

typedef void (*MessageHandlerFunction)(Component* receiver, int32_t messageID, MessageData& data);
typedef bool (*CanHandleMessageFunction)(Component* receiver, int32_t messageID);

class MessageHandler
{
public:
    MessageHandler();
    ~MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Numbers the identifiers in byte-wise name order and writes each its ID; identifiers kept out
    // of numbering keep -1. Conflicting definitions are logged and the first one stays.
    void InitializeMessageIdentifiers(MessageIdentifier* const* identifiers, size_t count);

    // Valid between numbering and SetupTables. The table of a class grows to cover it and every
    // registered component class.
    void RegisterMessageHandler(int32_t classID, int32_t messageID, MessageHandlerFunction handler, int32_t parameterClassID, const ClassRegistry& registry);
    void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle, const ClassRegistry& registry);

    // Inheritance down the class tree and the bit table; the registration tables are emptied.
    void SetupTables(const ClassRegistry& registry);

    bool HasMessageCallback(int32_t classID, int32_t messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * static_cast<size_t>(messageID);
        return (m_Bits[bit >> 5] & (1u << (bit & 31))) != 0;
    }

    // Calls the class's handler for the message, or its generic handler when it has none. Only
    // for a (class, message) whose bit is set.
    void HandleMessage(Component* receiver, int32_t classID, int32_t messageID, MessageData& data) const
    {
        const ClassHandlers& handlers = m_Forwarders[classID];
        MessageHandlerFunction handler = static_cast<size_t>(messageID) < handlers.handlers.size() ? handlers.handlers[messageID] : nullptr;
        if (handler == nullptr)
            handler = handlers.generic;
        handler(receiver, messageID, data);
    }

    // True when the class has its own (or an inherited) handler for the message.
    bool HasSpecificHandler(int32_t classID, int32_t messageID) const;
    MessageHandlerFunction GetGenericHandler(int32_t classID) const;
    CanHandleMessageFunction GetCanHandleTest(int32_t classID) const;

    int32_t GetMessageCount() const { return m_MessageCount; }
    int32_t GetClassCount() const { return m_ClassCount; }
    // Out-of-range IDs answer "" and 0.
    const char* MessageIDToName(int32_t messageID) const;
    int32_t MessageIDToParameter(int32_t messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int32_t messageID) const;
    // -1 for an unknown name.
    int32_t MessageNameToIndex(const char* name) const;

private:
    struct ClassHandlers
    {
        std::vector<MessageHandlerFunction, LabelAllocator<MessageHandlerFunction, kMemBaseObject>> handlers;
        std::vector<int32_t, LabelAllocator<int32_t, kMemBaseObject>> parameterClassIDs;
        MessageHandlerFunction generic = nullptr;
        CanHandleMessageFunction canHandle = nullptr;
    };
    typedef std::vector<ClassHandlers, LabelAllocator<ClassHandlers, kMemBaseObject>> ClassTable;
    typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemBaseObject>> NameString;

    ClassHandlers& RegistrationTableFor(int32_t classID, const ClassRegistry& registry);

    std::vector<MessageIdentifier, LabelAllocator<MessageIdentifier, kMemBaseObject>> m_Messages;
    std::map<NameString, int32_t, std::less<NameString>, LabelAllocator<std::pair<const NameString, int32_t>, kMemBaseObject>> m_NameToID;
    // Filled by registration, emptied by SetupTables.
    ClassTable m_Registered;
    // What sends use, after inheritance.
    ClassTable m_Forwarders;
    std::vector<uint32_t, LabelAllocator<uint32_t, kMemBaseObject>> m_Bits;
    int32_t m_ClassCount;
    int32_t m_MessageCount;
    int32_t m_HighestComponentClassID;
};

// The engine's handler: created by InitializeMessageHandlers, freed at shut-down. Null before.
MessageHandler* GetMessageHandlerPtr();
MessageHandler& GetMessageHandler();
// Creates the handler and numbers the registered identifiers; runs before the classes' hooks
// register their handlers.
void InitializeMessageHandlers();
// Inheritance and the bit table over the process-wide class registry; sends work after it.
void SetupMessageHandlerTables();
void CleanupMessageHandlers();
