// Turns one class's declaration table into its runtime record; used by the code TarmicDeclare.h generates.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Tarmic/TarmicMetadata.h"

namespace Tarmic
{
    class ClassBuilder
    {
    public:
        // size/alignment are the C++ struct's: the instance for classes, the bare value for value types.
        ClassBuilder(TarmicClassSlot* slot, const char* nameSpace, const char* name, uint32_t typeFlags, uint32_t kind, uint32_t size, uint32_t alignment);
        ~ClassBuilder();
        ClassBuilder(const ClassBuilder&) = delete;
        ClassBuilder& operator=(const ClassBuilder&) = delete;

        void SetParent(TarmicClassSlot* parent);
        void SetDeclaringClass(TarmicClassSlot* declaring);
        void SetTypeCode(TarmicTypeCode code);
        void SetElementClass(TarmicClassSlot* element);
        // The end of the C++ struct's own data (reference classes), checked against the table.
        void SetDataSize(uint32_t dataSize);
        void SetGenericDefinition(TarmicClassSlot* definition, const std::vector<TarmicClassSlot*>& arguments);

        // offset is inside the C++ struct. valueClass is set for value-type fields so their own
        // references join this class's scan map.
        void AddField(const char* name, const TarmicType* type, uint32_t offset, uint32_t size, uint32_t alignment,
            uint32_t flags, bool isReference, TarmicClassSlot* valueClass);
        void AddStaticField(const char* name, const TarmicType* type, void* address, uint32_t flags);
        void AddMethod(const char* name, uint32_t flags, const TarmicType* returnType, std::vector<const TarmicType*> params,
            TarmicInvoker invoker, TarmicReturningInvoker returningInvoker, uint8_t returnForm, void* direct, const void* signature);
        void AddInterface(TarmicClassSlot* interfaceSlot);
        // Applies to the member declared last, or to the class when none is declared yet.
        void AddAttribute(TarmicClassSlot* attributeClass, void (*initialize)(TarmicObject*));
        void AddEnumValue(const char* name, int64_t value);

        // Completes the record: inherits from the parent, checks that the declared fields cover the
        // C++ struct, lays out virtual slots and interface maps, and collects the scan map.
        TarmicClass* Finish();

    private:
        void CheckLayout();
        void BuildVirtualTable();
        void BuildInterfaceMaps();

        struct PendingField
        {
            uint32_t size;
            uint32_t alignment;
        };

        TarmicClass* m_Class;
        std::vector<PendingField> m_FieldSizes;
        uint32_t m_StructSize;
        uint32_t m_StructAlignment;
        uint32_t m_DataSize;
        enum LastMember
        {
            kLastClass,
            kLastField,
            kLastMethod,
        };
        LastMember m_LastMember;
        bool m_Finished;
    };
}
