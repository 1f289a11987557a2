// Numbering of the message identifiers, handler registration and the send tables.
#include "Runtime/Core/GameObject/MessageHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Turns the registered message identifiers into dense numbers and builds the tables that tell
    // a send which classes receive which message. The steps depend on their order: numbering
    // first, then handler registration by number, then the table build, which merges base-class
    // handlers into derived classes and condenses the result into one bit per class and message.
    // Queries about handlers read the merged tables, so a handler registered later shows up only
    // after another build. The free functions at the end run these steps on one lazily created
    // instance, held in this pointer.
    MessageHandler* s_MessageHandler = nullptr;

    const int32_t kObjectClassID = 0;
    const int32_t kComponentClassID = 2;

    bool SameText(const char* a, const char* b)
    {
        // strcmp needs two real strings, so two absent names count as equal and an absent name
        // differs from a present one.
        if (a == nullptr || b == nullptr)
            return a == b;
        return strcmp(a, b) == 0;
    }

    int32_t HighestDerivedClassID(const ClassRegistry& registry, int32_t baseClassID)
    {
        std::vector<int32_t> classes;
        registry.FindAllDerivedClasses(baseClassID, classes, false);
        // The last entry is taken as the highest ID, which holds only for a list in ascending
        // order. -1 means that no derived class was found.
        return classes.empty() ? -1 : classes.back();
    }
}

MessageHandler::MessageHandler()
    : m_ClassCount(0)
    , m_MessageCount(0)
    , m_HighestComponentClassID(-1)
{
}

MessageHandler::~MessageHandler()
{
}

// Handlers are stored by message number, so this has to run before any registration; numbering a
// changed set afterwards would leave the registered slots tied to the old numbers.
void MessageHandler::InitializeMessageIdentifiers(MessageIdentifier* const* identifiers, size_t count)
{
    typedef std::map<NameString, const MessageIdentifier*, std::less<NameString>, LabelAllocator<std::pair<const NameString, const MessageIdentifier*>, kMemTempAlloc>> SortedIdentifiers;
    SortedIdentifiers sorted;
    for (size_t i = 0; i < count; ++i)
    {
        const MessageIdentifier* identifier = identifiers[i];
        if (identifier == nullptr || identifier->HasOption(MessageIdentifier::kDontNumber))
            continue;
        // The map both sorts and finds duplicates: emplace leaves an existing entry alone, so the
        // first identifier with a name supplies the definition that is kept.
        std::pair<SortedIdentifiers::iterator, bool> inserted = sorted.emplace(NameString(identifier->messageName), identifier);
        if (inserted.second)
            continue;
        const MessageIdentifier& first = *inserted.first->second;
        if (!SameText(first.parameterClassName, identifier->parameterClassName) || first.parameterClassID != identifier->parameterClassID)
            ErrorString(std::string("There are conflicting definitions of the message: ") + identifier->messageName + ". The parameter of one message has to be the same across all definitions of that message.");
        if (first.options != identifier->options)
            ErrorString(std::string("There are conflicting options of the message: ") + identifier->messageName);
    }

    m_Messages.clear();
    m_NameToID.clear();
    for (const SortedIdentifiers::value_type& entry : sorted)
    {
        MessageIdentifier copy = *entry.second;
        // The ID is the size before the push, so m_Messages[id] is always the message with that
        // ID.
        copy.messageID = static_cast<int32_t>(m_Messages.size());
        m_NameToID.emplace(entry.first, copy.messageID);
        m_Messages.push_back(copy);
    }
    m_MessageCount = static_cast<int32_t>(m_Messages.size());

    for (size_t i = 0; i < count; ++i)
    {
        MessageIdentifier* identifier = identifiers[i];
        if (identifier == nullptr || identifier->HasOption(MessageIdentifier::kDontNumber))
            continue;
        // Looking the number up by name gives duplicates the same ID: for "B", "A", "B" the IDs
        // written are 1, 0, 1.
        identifier->messageID = MessageNameToIndex(identifier->messageName);
    }
}

MessageHandler::ClassHandlers& MessageHandler::RegistrationTableFor(int32_t classID, const ClassRegistry& registry)
{
    // Every class is registered before the first handler, so the size found here is final.
    if (m_HighestComponentClassID < 0)
        m_HighestComponentClassID = HighestDerivedClassID(registry, kComponentClassID);
    // With a highest component ID of 120, registering class 5 sizes the table to 121 at once.
    // Growing moves the entries, so a reference returned by an earlier call must not be kept.
    size_t size = static_cast<size_t>(std::max(classID, m_HighestComponentClassID)) + 1;
    if (m_Registered.size() < size)
        m_Registered.resize(size);
    return m_Registered[classID];
}

void MessageHandler::RegisterMessageHandler(int32_t classID, int32_t messageID, MessageHandlerFunction handler, int32_t parameterClassID, const ClassRegistry& registry)
{
    // Before numbering m_MessageCount is 0, so every registration is refused; the -1 of an
    // unnumbered identifier is refused too.
    if (classID < 0 || classID >= kClassIDCount || messageID < 0 || messageID >= m_MessageCount)
    {
        ErrorString(Format("A message handler for message %d cannot be registered for class %d", messageID, classID));
        return;
    }
    ClassHandlers& table = RegistrationTableFor(classID, registry);
    if (table.handlers.size() <= static_cast<size_t>(messageID))
    {
        // Both arrays grow together because they share the message index. Message 5 needs six
        // slots; the gaps get a null handler and parameter 0.
        table.handlers.resize(messageID + 1, nullptr);
        table.parameterClassIDs.resize(messageID + 1, 0);
    }
    // Registering the same class and message again replaces the earlier handler.
    table.handlers[messageID] = handler;
    table.parameterClassIDs[messageID] = parameterClassID;
}

void MessageHandler::RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle, const ClassRegistry& registry)
{
    if (classID < 0 || classID >= kClassIDCount)
    {
        ErrorString(Format("A generic message handler cannot be registered for class %d", classID));
        return;
    }
    ClassHandlers& table = RegistrationTableFor(classID, registry);
    table.generic = handler;
    table.canHandle = canHandle;
}

void MessageHandler::SetupTables(const ClassRegistry& registry)
{
    std::vector<int32_t> classes;
    registry.FindAllDerivedClasses(kObjectClassID, classes, false);
    // IDs index the tables directly, so the count is the last ID plus one: classes 1, 2 and 4 give
    // 5, with an empty row for 3.
    m_ClassCount = classes.empty() ? 0 : classes.back() + 1;
    if (static_cast<int32_t>(m_Registered.size()) < m_ClassCount)
        m_Registered.resize(m_ClassCount);

    m_Forwarders.clear();
    m_Forwarders.resize(m_ClassCount);
    for (ClassHandlers& handlers : m_Forwarders)
    {
        // IDs that belong to no class also get full rows, so the bit loop below can index by
        // message without a size check.
        handlers.handlers.resize(m_MessageCount, nullptr);
        handlers.parameterClassIDs.resize(m_MessageCount, 0);
    }
    for (int32_t classID : classes)
    {
        ClassHandlers& target = m_Forwarders[classID];
        target = m_Registered[classID];
        // The copied row reaches only as far as the highest message registered for that class, so
        // it is extended again.
        target.handlers.resize(m_MessageCount, nullptr);
        target.parameterClassIDs.resize(m_MessageCount, 0);
        // Walks from the nearest base upwards and stops before the root class, whose own
        // registrations are therefore not inherited.
        for (int32_t base = registry.GetSuperClassID(classID); base != kObjectClassID; base = registry.GetSuperClassID(base))
        {
            if (base < 0 || base >= static_cast<int32_t>(m_Registered.size()))
                break;
            const ClassHandlers& inherited = m_Registered[base];
            for (size_t m = 0; m < inherited.handlers.size() && m < target.handlers.size(); ++m)
            {
                // Only empty slots are filled, so a class's own handler beats an inherited one and
                // a nearer base beats a farther one.
                if (target.handlers[m] == nullptr && inherited.handlers[m] != nullptr)
                {
                    target.handlers[m] = inherited.handlers[m];
                    target.parameterClassIDs[m] = inherited.parameterClassIDs[m];
                }
            }
            if (target.generic == nullptr && inherited.generic != nullptr)
            {
                // The generic handler and its test are taken from the same class, so a test never
                // judges for another class's handler.
                target.generic = inherited.generic;
                target.canHandle = inherited.canHandle;
            }
        }
    }

    size_t bitCount = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
    // Rounds up to whole 32-bit words: 10 classes and 20 messages need 200 bits, hence 7 words.
    m_Bits.assign((bitCount + 31) / 32, 0);
    for (int32_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassHandlers& handlers = m_Forwarders[classID];
        for (int32_t messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_Messages[messageID];
            bool receives = false;
            if (handlers.handlers[messageID] != nullptr)
            {
                int32_t declared = handlers.parameterClassIDs[messageID];
                // A declared parameter of 0 skips the type check. On a mismatch the bit stays
                // clear, so the generic handler is not considered for this message either.
                if (declared != 0 && declared != message.parameterClassID)
                {
                    ErrorString(Format("The message: %s in the class with classID: %d uses a parameter type that is different from the message's parameter type: %d != %d.",
                        message.messageName, classID, declared, message.parameterClassID));
                    continue;
                }
                receives = true;
            }
            else if (handlers.generic != nullptr && message.HasOption(MessageIdentifier::kSendToScripts))
            {
                receives = true;
            }
            if (receives)
            {
                // Must match the formula in HasMessageCallback. With 10 classes, class 3 and
                // message 7 give bit 73, which is bit 9 of word 2.
                size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * static_cast<size_t>(messageID);
                m_Bits[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
    // The registrations stay: a later rebuild (a class registering its handlers after the first
    // build) starts from all of them, not from those made since.
}

bool MessageHandler::HasSpecificHandler(int32_t classID, int32_t messageID) const
{
    if (classID < 0 || classID >= static_cast<int32_t>(m_Forwarders.size()) || messageID < 0)
        return false;
    const ClassHandlers& handlers = m_Forwarders[classID];
    // Reads the merged table, not the bits, and ignores the generic handler; a class that receives
    // a message only through that one answers false.
    return static_cast<size_t>(messageID) < handlers.handlers.size() && handlers.handlers[messageID] != nullptr;
}

MessageHandlerFunction MessageHandler::GetGenericHandler(int32_t classID) const
{
    if (classID < 0 || classID >= static_cast<int32_t>(m_Forwarders.size()))
        return nullptr;
    return m_Forwarders[classID].generic;
}

CanHandleMessageFunction MessageHandler::GetCanHandleTest(int32_t classID) const
{
    if (classID < 0 || classID >= static_cast<int32_t>(m_Forwarders.size()))
        return nullptr;
    return m_Forwarders[classID].canHandle;
}

const char* MessageHandler::MessageIDToName(int32_t messageID) const
{
    if (messageID < 0 || messageID >= m_MessageCount)
        return "";
    return m_Messages[messageID].messageName;
}

int32_t MessageHandler::MessageIDToParameter(int32_t messageID) const
{
    if (messageID < 0 || messageID >= m_MessageCount)
        return 0;
    return m_Messages[messageID].parameterClassID;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int32_t messageID) const
{
    if (messageID < 0 || messageID >= m_MessageCount)
        return MessageIdentifier("", 0, MessageIdentifier::kDontNumber);
    return m_Messages[messageID];
}

int32_t MessageHandler::MessageNameToIndex(const char* name) const
{
    // A string cannot be built from null, so null is answered like an unknown name.
    if (name == nullptr)
        return -1;
    auto found = m_NameToID.find(NameString(name));
    return found != m_NameToID.end() ? found->second : -1;
}

// Never creates the handler, unlike GetMessageHandler, so callers have to expect null.
MessageHandler* GetMessageHandlerPtr()
{
    return s_MessageHandler;
}

MessageHandler& GetMessageHandler()
{
    if (s_MessageHandler == nullptr)
        s_MessageHandler = ORVIX_NEW(MessageHandler, kMemBaseObject)();
    return *s_MessageHandler;
}

void InitializeMessageHandlers()
{
    // The identifier list must exist by now; without it the count is 0 and no message gets a
    // number.
    GetMessageHandler().InitializeMessageIdentifiers(GetRegisteredMessageIdentifiers(), GetRegisteredMessageIdentifierCount());
}

void SetupMessageHandlerTables()
{
    GetMessageHandler().SetupTables(ClassRegistry::Get());
}

void CleanupMessageHandlers()
{
    ORVIX_DELETE(s_MessageHandler, kMemBaseObject);
    // Clearing the pointer lets a later GetMessageHandler create a new, unnumbered instance;
    // references to the old one are dead.
    s_MessageHandler = nullptr;
}
