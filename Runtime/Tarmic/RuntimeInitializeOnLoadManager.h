// The global manager of the static script methods marked to run once at start-up, before and after
// the first scene. The build stores them as name tables and four ready-ordered index lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

struct RuntimeInitializeClassInfo
{
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    std::string m_ClassName;
    // Stored for the build; not consulted at run time.
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsOrvixClass = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ClassInfo"; }
    bool operator==(const RuntimeInitializeClassInfo& other) const = default;
};

struct RuntimeInitializeClassMethodInfo
{
    int32_t m_ClassIndex = 0;
    std::string m_MethodName;
    // Stored for the build; the lists already hold the run order.
    int32_t m_OrderNumber = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ClassMethodInfo"; }
    bool operator==(const RuntimeInitializeClassMethodInfo& other) const = default;
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 300;
    static constexpr const char* kClassName = "RuntimeInitializeOnLoadManager";
    static constexpr bool kIsAbstract = false;
    static constexpr int16_t kTransferVersion = 1;

    typedef std::vector<std::string, LabelAllocator<std::string, kMemManager>> Names;
    typedef std::vector<RuntimeInitializeClassInfo, LabelAllocator<RuntimeInitializeClassInfo, kMemManager>> ClassInfos;
    typedef std::vector<RuntimeInitializeClassMethodInfo, LabelAllocator<RuntimeInitializeClassMethodInfo, kMemManager>> ClassMethodInfos;
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemManager>> MethodList;

    explicit RuntimeInitializeOnLoadManager(MemLabelId label);
    ~RuntimeInitializeOnLoadManager() override;

    int32_t GetClassIDVirtual() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Before the scene: the engine's before-list, then the game's; after it: the engine's
    // after-list, then the game's. Each list is copied before it runs.
    void Execute(bool beforeScene);
    // In list order; an index outside its table is skipped with a logged error, a missing class
    // or method silently, and a method that is not static without parameters with a logged error.
    // An exception a method throws is logged and the walk goes on.
    void ExecuteList(const MethodList& list);

    Names m_AssemblyNames;
    Names m_NamespaceNames;
    ClassInfos m_ClassInfos;
    ClassMethodInfos m_ClassMethodInfos;
    MethodList m_BeforeOrvixMethodExecutionOrders;
    MethodList m_AfterOrvixMethodExecutionOrders;
    MethodList m_BeforeMethodExecutionOrders;
    MethodList m_AfterMethodExecutionOrders;
};

// Context slot 18; null before "mainData" is loaded.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
