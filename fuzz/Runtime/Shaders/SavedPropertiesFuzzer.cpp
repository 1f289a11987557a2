// Fuzz target: arbitrary bytes read as a material's saved properties by the native, byte-swapped
// and converting reads (layout in ObjectReadFuzzing.h). Every name read is interned, so a long run
// grows the name registry by the distinct names it has seen.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/OrvixPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    // An object that stores the saved properties alone, under the field name materials give them.
    // It is never registered; the reads only need its transfer.
    class SavedPropertiesObject : public Object
    {
    public:
        typedef Object Super;
        static constexpr int32_t kClassID = 315;
        static constexpr const char* kClassName = "SavedPropertiesObject";
        explicit SavedPropertiesObject(MemLabelId label) : Object(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        ORVIX_DECLARE_OBJECT_TRANSFERS()

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        }

        OrvixPropertySheet m_SavedProperties;
    };

    ObjectReadFuzzing<SavedPropertiesObject>* s_Fuzzing = nullptr;

    void WriteSavedPropertiesSeeds(FuzzSeedWriter& writer)
    {
        SavedPropertiesObject object(kMemBaseObject);
        OrvixPropertySheet& sheet = object.m_SavedProperties;
        OrvixTexEnv env;
        env.m_Scale = Vector2f(2.0f, 2.0f);
        env.m_Offset = Vector2f(0.5f, 0.0f);
        sheet.m_TexEnvs[MakePropertyName("_MainTex")] = env;
        sheet.m_TexEnvs[MakePropertyName("_BumpMap")] = OrvixTexEnv();
        sheet.m_Floats[MakePropertyName("_Cutoff")] = 0.5f;
        sheet.m_Floats[MakePropertyName("_Glossiness")] = 0.25f;
        sheet.m_Colors[MakePropertyName("_Color")] = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        ObjectReadFuzzing<SavedPropertiesObject>::AddSeeds(writer, object);
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(SavedPropertiesObject)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    InitializePropertyNames();
    s_Fuzzing = new ObjectReadFuzzing<SavedPropertiesObject>();
    WriteFuzzSeedsIfAsked(argc, argv, WriteSavedPropertiesSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
