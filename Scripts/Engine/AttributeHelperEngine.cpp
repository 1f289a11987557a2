// The attribute reader the engine calls by name when it checks a script component's rules.
#include "Scripts/Engine/AttributeHelperEngine.h"

#include <vector>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace OrvixEngine
{
    namespace
    {
        // The chain of a type, the type first, ending before TarmicBehaviour.
        std::vector<TarmicClass*> ClassChain(System::Type* type)
        {
            std::vector<TarmicClass*> chain;
            TarmicClass* behaviour = TarmicBehaviour::Class();
            // A null type gives an empty chain, and so does TarmicBehaviour itself. A type that
            // does not derive from TarmicBehaviour is followed up to its root class, where
            // m_Parent is null. For C : B : TarmicBehaviour the chain is C, B.
            for (TarmicClass* klass = type != nullptr ? Tarmic::ClassFromSystemType(type) : nullptr; klass != nullptr && klass != behaviour;
                 klass = klass->m_Parent)
                chain.push_back(klass);
            return chain;
        }

        template<class A>
        Tarmic::Array<A*>* OneOf()
        {
            Tarmic::Array<A*>* array = Tarmic::Array<A*>::New(1);
            (*array)[0] = static_cast<A*>(Tarmic::ObjectNew(A::Class()));
            return array;
        }
    }

    void AttributeHelperEngine::StaticConstruct()
    {
        s_RequiredComponentFilter = OneOf<RequiredComponentAttribute>();
        s_SingleInstanceFilter = OneOf<SingleInstanceAttribute>();
        s_EditModeFilter = OneOf<EditModeAttribute>();
    }

    System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
    {
        const std::vector<TarmicClass*> chain = ClassChain(type);
        // The chain is walked from its far end, so the class nearest TarmicBehaviour wins. If C :
        // B : TarmicBehaviour and both C and B carry the attribute, B is returned, and the
        // one-per-object rule then spans every subclass of B.
        for (auto klass = chain.rbegin(); klass != chain.rend(); ++klass)
            if (Tarmic::ClassHasAttribute(*klass, SingleInstanceAttribute::Class()))
                return static_cast<System::Type*>(Tarmic::ClassGetSystemType(*klass));
        return nullptr;
    }

    Tarmic::Array<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
    {
        if (type == nullptr)
            return nullptr;
        TarmicClass* behaviour = TarmicBehaviour::Class();
        // Set once a class in the chain has had an attribute. It rules out the three-field result
        // after that, and at the end it separates "no attribute" (null) from "attributes without
        // types" (an empty array).
        bool started = false;
        std::vector<System::Type*> types;
        for (TarmicClass* klass : ClassChain(type))
        {
            const std::vector<TarmicObject*> attributes = Tarmic::ClassGetAttributes(klass, RequiredComponentAttribute::Class());
            // Holds only when the chain's sole attribute sits on its last class. With fields
            // Rigidbody, null, null the result has length 3 and two nulls, so a caller must skip
            // null entries. The same attribute on a class further from TarmicBehaviour gives a
            // length of 1 instead.
            if (!started && attributes.size() == 1 && klass->m_Parent == behaviour)
            {
                // Types are never collected, so they may sit in native memory.
                const RequiredComponentAttribute* only = static_cast<RequiredComponentAttribute*>(attributes[0]);
                System::Type* const fields[] = { only->m_Type0, only->m_Type1, only->m_Type2 };
                Tarmic::Array<System::Type*>* result = Tarmic::Array<System::Type*>::New(3);
                for (uint32_t i = 0; i < 3; ++i)
                    (*result)[i] = fields[i];
                return result;
            }
            if (attributes.empty())
                continue;
            started = true;
            for (TarmicObject* attribute : attributes)
            {
                const RequiredComponentAttribute* required = static_cast<RequiredComponentAttribute*>(attribute);
                // Types are gathered from the most derived class towards the base, and by field
                // order within an attribute. Duplicates stay: a type required by both a class and
                // its base appears twice.
                for (System::Type* entry : { required->m_Type0, required->m_Type1, required->m_Type2 })
                    if (entry != nullptr)
                        types.push_back(entry);
            }
        }
        if (!started)
            return nullptr;
        Tarmic::Array<System::Type*>* result = Tarmic::Array<System::Type*>::New(static_cast<uint32_t>(types.size()));
        for (size_t i = 0; i < types.size(); ++i)
            (*result)[static_cast<uint32_t>(i)] = types[i];
        return result;
    }

    bool AttributeHelperEngine::CheckIsEditorScript(System::Type* type)
    {
        // One match anywhere in the chain is enough, so a script is an edit-mode script when only
        // one of its bases carries the attribute. A null type has an empty chain and gives false.
        for (TarmicClass* klass : ClassChain(type))
            if (Tarmic::ClassHasAttribute(klass, EditModeAttribute::Class()))
                return true;
        return false;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::RequiredComponentAttribute)
TARMIC_DEFINE_TABLE(OrvixEngine::SingleInstanceAttribute)
TARMIC_DEFINE_TABLE(OrvixEngine::EditModeAttribute)
TARMIC_DEFINE_TABLE(OrvixEngine::AttributeHelperEngine)
