// Tests of named objects: built-in names, unchanged names, and heap names under the object's label.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

namespace
{
    // A concrete class is needed because NamedObject is abstract and cannot be produced.
    class NamedProbe : public NamedObject
    {
    public:
        typedef NamedObject Super;
        static constexpr int32_t kClassID = 302;
        static constexpr const char* kClassName = "NamedProbe";
        static constexpr bool kIsAbstract = false;
        explicit NamedProbe(MemLabelId label) : NamedObject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };
}

TEST(NamedObjectTests, NamesAreSharedWhenCommonAndKeptWhenUnchanged)
{
    EnsureTestClassRegistered<NamedProbe>();
    // The label differs from the one other tests use, so the header check below can tell that it
    // came from this object.
    Object* object = Object::Produce(NamedProbe::kClassID, 0, kMemManager, kCreateNormal);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsDerivedFromClassID(NamedObject::kClassID));
    NamedProbe* named = static_cast<NamedProbe*>(object);
    EXPECT_STREQ(named->GetName(), "");

    // The temporary string puts the text at an address of its own, so the pointer match below
    // shows that the name was found by content.
    named->SetName(std::string("m_Name").c_str());
    EXPECT_EQ(named->GetName(), CommonString::Find("m_Name"));

    named->SetName("Goalie");
    const char* stored = named->GetName();
    EXPECT_STREQ(stored, "Goalie");
    EXPECT_EQ(named->GetNameString().GetRefCount(), 1u);
    // The heap header keeps the object's label, which frees the block.
    uint32_t header = 0;
    // The header is the four bytes just before the characters, with the label in its upper 16
    // bits. memcpy reads it without alignment or aliasing trouble.
    memcpy(&header, stored - sizeof(header), sizeof(header));
    EXPECT_EQ(static_cast<MemLabelId>(header >> 16), kMemManager);
    // Equal text from another address must leave the stored block in place.
    named->SetName(std::string("Goalie").c_str());
    EXPECT_EQ(named->GetName(), stored);

    // A null name reads back as an empty string, not as null. stored must not be used from here
    // on.
    named->SetName(nullptr);
    EXPECT_STREQ(named->GetName(), "");
    DestroySingleObject(object);
}
