// The common script classes, the class-ID table and the manager's place in the context.
#include "Runtime/Tarmic/ScriptingManager.h"

#include <algorithm>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    const char* const kEngineAssembly = "OrvixEngine.dll";
    const char* const kEngineNamespace = "OrvixEngine";
    // Engine class names are looked for in these namespaces, in this order.
    const char* const kClassIDNamespaces[] = { "OrvixEngine", "OrvixEngine.Audio", "OrvixEngine.Experimental.Director" };

    ScriptingClassPtr LookupClassForClassID(int32_t classID)
    {
        Object* manager = GetManagerFromContext(kTarmicManagerSlot);
        return manager != nullptr ? static_cast<ScriptingManager*>(manager)->GetScriptClassForClassID(classID) : nullptr;
    }

    enum Requirement
    {
        kOptional,
        kRequired,
    };

    class CommonClassFinder
    {
    public:
        explicit CommonClassFinder(const ScriptingManager& manager) : m_Manager(manager) {}

        ScriptingClassPtr Class(const char* assembly, const char* nameSpace, const char* name, Requirement requirement) const
        {
            ScriptingClassPtr klass = m_Manager.FindScriptClass(assembly, nameSpace, name);
            if (klass == nullptr && requirement == kRequired)
                ErrorString(Format("Unable to find type [%s]%s.%s", assembly, nameSpace, name));
            return klass;
        }

        ScriptingClassPtr Engine(const char* name, Requirement requirement) const
        {
            return Class(kEngineAssembly, kEngineNamespace, name, requirement);
        }

        ScriptingMethodPtr Method(ScriptingClassPtr klass, const char* className, const char* name) const
        {
            ScriptingMethodRef method;
            if (klass != nullptr)
                ScriptingFindMethodByName(method, klass, name, -1);
            if (method.method == nullptr)
                ErrorString(Format("Unable to find method %s in [%s]%s.%s", name, kEngineAssembly, kEngineNamespace, className));
            return method.method;
        }

    private:
        const ScriptingManager& m_Manager;
    };
}

ScriptingManager::ScriptingManager(MemLabelId label)
    : Super(label)
{
    SetManagerInContext(kTarmicManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    if (GetManagerFromContext(kTarmicManagerSlot) == this)
    {
        SetScriptClassForClassIDLookup(nullptr);
        SetManagerInContext(kTarmicManagerSlot, nullptr);
    }
}

ScriptingClassPtr ScriptingManager::GetScriptClassForClassID(int32_t classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToScriptClass.size())
        return nullptr;
    return m_ClassIDToScriptClass[static_cast<size_t>(classID)];
}

void ScriptingManager::FillCommonScriptClasses()
{
    const CommonClassFinder find(*this);
    CommonScriptingClasses& c = m_CommonClasses;
    c = CommonScriptingClasses();
    c.tarmicBehaviour = find.Engine("TarmicBehaviour", kRequired);
    c.scriptableObject = find.Engine("ScriptableObject", kRequired);
    c.systemObject = find.Class(Tarmic::kCoreLibraryImageName, "System", "Object", kRequired);
    c.vector2 = find.Engine("Vector2", kOptional);
    c.vector3 = find.Engine("Vector3", kRequired);
    c.vector4 = find.Engine("Vector4", kRequired);
    c.rect = find.Engine("Rect", kRequired);
    c.rectOffset = find.Engine("RectOffset", kOptional);
    c.quaternion = find.Engine("Quaternion", kRequired);
    c.matrix4x4 = find.Engine("Matrix4x4", kRequired);
    c.bounds = find.Engine("Bounds", kRequired);
    c.color = find.Engine("Color", kRequired);
    c.color32 = find.Engine("Color32", kOptional);
    c.layerMask = find.Engine("LayerMask", kRequired);
    c.animationCurve = find.Engine("AnimationCurve", kRequired);
    c.gradient = find.Engine("Gradient", kRequired);
    c.guiStyle = find.Engine("GUIStyle", kOptional);
    c.engineObject = find.Engine("Object", kRequired);
    c.multicastDelegate = find.Class(Tarmic::kCoreLibraryImageName, "System", "MulticastDelegate", kRequired);
    c.serializeFieldAttribute = find.Engine("SerializeField", kRequired);
    c.serializePrivateVariablesAttribute = find.Engine("SerializePrivateVariables", kOptional);
    c.serializationCallbackReceiver = find.Engine("ISerializationCallbackReceiver", kRequired);
    c.onBeforeSerialize = find.Method(c.serializationCallbackReceiver, "ISerializationCallbackReceiver", "OnBeforeSerialize");
    c.onAfterDeserialize = find.Method(c.serializationCallbackReceiver, "ISerializationCallbackReceiver", "OnAfterDeserialize");

    ScriptingClassPtr stackTraceUtility = find.Engine("StackTraceUtility", kOptional);
    c.extractStackTrace = find.Method(stackTraceUtility, "StackTraceUtility", "ExtractStackTrace");
    c.extractStringFromExceptionInternal = find.Method(stackTraceUtility, "StackTraceUtility", "ExtractStringFromExceptionInternal");
    c.postprocessStacktrace = find.Method(stackTraceUtility, "StackTraceUtility", "PostprocessStacktrace");
    c.setProjectFolder = find.Method(stackTraceUtility, "StackTraceUtility", "SetProjectFolder");
}

void ScriptingManager::RebuildClassIDToScriptClass()
{
    const ClassRegistry& registry = ClassRegistry::Get();
    std::vector<int32_t> classIDs;
    registry.FindAllDerivedClasses(Object::kClassID, classIDs, false);
    const int32_t largest = classIDs.empty() ? -1 : *std::max_element(classIDs.begin(), classIDs.end());
    m_ClassIDToScriptClass.assign(static_cast<size_t>(largest + 1), nullptr);

    ScriptingImagePtr image = GetEngineAssemblyImage();
    ScriptingClassPtr engineObject = m_CommonClasses.engineObject;
    for (int32_t classID : classIDs)
    {
        const char* name = registry.ClassIDToName(classID);
        if (image == nullptr || engineObject == nullptr || name == nullptr)
            break;
        for (const char* nameSpace : kClassIDNamespaces)
        {
            ScriptingClassPtr klass = ScriptingClassFromName(image, nameSpace, name);
            if (klass != nullptr && ScriptingClassIsSubclassOf(klass, engineObject))
            {
                m_ClassIDToScriptClass[static_cast<size_t>(classID)] = klass;
                break;
            }
        }
    }
    // Ascending IDs do not put bases first, so each class without its own entry walks up its
    // chain; the bound stops a malformed chain from looping.
    for (int32_t classID : classIDs)
    {
        if (m_ClassIDToScriptClass[static_cast<size_t>(classID)] != nullptr)
            continue;
        int32_t base = registry.GetSuperClassID(classID);
        for (int depth = 0; base >= 0 && base != classID && depth < 64; ++depth)
        {
            if (static_cast<size_t>(base) < m_ClassIDToScriptClass.size() && m_ClassIDToScriptClass[static_cast<size_t>(base)] != nullptr)
            {
                m_ClassIDToScriptClass[static_cast<size_t>(classID)] = m_ClassIDToScriptClass[static_cast<size_t>(base)];
                break;
            }
            const int32_t next = registry.GetSuperClassID(base);
            if (next == base)
                break;
            base = next;
        }
    }
    SetScriptClassForClassIDLookup(&LookupClassForClassID);
}
