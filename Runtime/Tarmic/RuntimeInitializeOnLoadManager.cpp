// Running the methods marked to run at load, in the order the build stored.
#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"

namespace
{
    // Indexes come from "mainData": each is checked against its table before use.
    template<class Table>
    bool InRange(const Table& table, int32_t index)
    {
        // With three entries the accepted indexes are 0, 1 and 2; an empty table refuses every
        // index, 0 included.
        return index >= 0 && static_cast<size_t>(index) < table.size();
    }
}

// The order of the calls is the order of the fields in the stored data. Moving, adding or dropping
// one shifts whatever follows it for a reader that goes by position.
template<class TransferFunction>
void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    // The name can have any length, so the position has to be brought back to a boundary before
    // the integers that follow.
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsOrvixClass, "m_IsOrvixClass");
    // The flag before this is a single bool; the padding lets the next element of the class array
    // start on a boundary again.
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    // A five-letter name, for example, would otherwise leave the order number off its 4-byte
    // boundary.
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label)
    : Super(label)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

int32_t RuntimeInitializeOnLoadManager::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    // The game-manager part has no fields of its own. The align marks are where the stored type
    // tree carries them; every field starts on 4 bytes anyway.
    transfer.SetVersion(kTransferVersion);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    // The stored order is engine before, engine after, game before, game after. Execute pairs them
    // differently: for the pass before the scene it runs the first and the third, for the pass
    // after it the second and the fourth.
    transfer.Transfer(m_BeforeOrvixMethodExecutionOrders, "m_BeforeOrvixMethodExecutionOrders");
    transfer.Transfer(m_AfterOrvixMethodExecutionOrders, "m_AfterOrvixMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::Execute(bool beforeScene)
{
    // Copies: a method may reach this manager while its list is walked.
    MethodList engineList = beforeScene ? m_BeforeOrvixMethodExecutionOrders : m_AfterOrvixMethodExecutionOrders;
    ExecuteList(engineList);
    // This copy is taken after the engine's methods have run, so a change one of them made to the
    // game's list is still picked up.
    MethodList gameList = beforeScene ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders;
    ExecuteList(gameList);
}

// Each entry is resolved through a chain of tables: method index to method record, its class index
// to class record, and that record's two indexes to the assembly and namespace names. With those
// names the script class and then the method are looked up. References into the tables are not
// used after the call to the script, and the next round takes them anew, because a script method
// may reach this manager.
void RuntimeInitializeOnLoadManager::ExecuteList(const MethodList& list)
{
    for (int32_t methodIndex : list)
    {
        // A bad entry costs just itself: each failed check in this loop continues with the next
        // index, so the remaining methods still get their turn.
        if (!InRange(m_ClassMethodInfos, methodIndex))
        {
            ErrorString(Format("RuntimeInitializeOnLoad method index %d is outside the %d stored methods; skipped", methodIndex,
                static_cast<int32_t>(m_ClassMethodInfos.size())));
            continue;
        }
        const RuntimeInitializeClassMethodInfo& methodInfo = m_ClassMethodInfos[static_cast<size_t>(methodIndex)];
        // Must come after the method index check, since the class index is read from the method
        // record.
        if (!InRange(m_ClassInfos, methodInfo.m_ClassIndex))
        {
            ErrorString(Format("RuntimeInitializeOnLoad method %s names class index %d outside the %d stored classes; skipped",
                methodInfo.m_MethodName.c_str(), methodInfo.m_ClassIndex, static_cast<int32_t>(m_ClassInfos.size())));
            continue;
        }
        const RuntimeInitializeClassInfo& classInfo = m_ClassInfos[static_cast<size_t>(methodInfo.m_ClassIndex)];
        // Both indexes are checked before either name is taken, and one message reports the two
        // values, whichever of them is out of range.
        if (!InRange(m_AssemblyNames, classInfo.m_AssemblyNameIndex) || !InRange(m_NamespaceNames, classInfo.m_NamespaceIndex))
        {
            ErrorString(Format("RuntimeInitializeOnLoad class %s has assembly index %d or namespace index %d outside the stored names; skipped",
                classInfo.m_ClassName.c_str(), classInfo.m_AssemblyNameIndex, classInfo.m_NamespaceIndex));
            continue;
        }
        const std::string& assemblyName = m_AssemblyNames[static_cast<size_t>(classInfo.m_AssemblyNameIndex)];
        const std::string& nameSpace = m_NamespaceNames[static_cast<size_t>(classInfo.m_NamespaceIndex)];
        ScriptingClassPtr klass = ScriptingFindClass(assemblyName.c_str(), nameSpace.c_str(), classInfo.m_ClassName.c_str());
        if (klass == nullptr)
            continue;
        ScriptingMethodRef method;
        // The lookup goes by name and may return an overload that needs a target or arguments,
        // which is why the method found is examined again below.
        if (!ScriptingFindMethodByName(method, klass, methodInfo.m_MethodName.c_str(), -1))
            continue;
        // Invoked without target or arguments: anything else would read a missing target or
        // arguments. An overload that fits is taken before the method is refused.
        if (ScriptingMethodIsInstance(method.method) || ScriptingMethodGetParamCount(method.method) != 0)
        {
            // If the name lookup gave Init(int) and the class also has a static Init(), the second
            // search finds that one and it replaces the first. If Init(int) is the only one, the
            // search fails and the entry is logged and skipped.
            ScriptingMethodRef fitting;
            if (!ScriptingFindMethod(fitting, klass, methodInfo.m_MethodName.c_str(), -1, kScriptingMethodStaticOnly | kScriptingMethodNoParameters))
            {
                ErrorString(Format("RuntimeInitializeOnLoad method %s.%s must be static and take no parameters; skipped",
                    classInfo.m_ClassName.c_str(), methodInfo.m_MethodName.c_str()));
                continue;
            }
            method = fitting;
        }
        // A new invocation for each method, with nothing added to its arguments, which matches the
        // check above for a static method without parameters.
        ScriptingInvocation invocation(method);
        invocation.Invoke();
    }
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    // The cast does not check the type: it relies on this slot holding no other kind of manager.
    // An empty slot stays null, so the caller has to test the result.
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerFromContext(kRuntimeInitializeOnLoadManagerSlot));
}
