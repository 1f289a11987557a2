// Resolving instance IDs, and the Behaviour check.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Utilities/ObjectDereference.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

// Creates one object that is a Behaviour and one that is not, and resolves both by instance ID
// through the two lookups. It then destroys them and checks that an ID whose object is gone
// resolves to null.
TEST(ObjectDereference, ResolvesLiveObjectsAndChecksForBehaviour)
{
    EnsureGameObjectTestEnvironment();
    Object* plain = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateNormal);
    Object* behaviour = Object::Produce(CameraStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(behaviour, nullptr);

    EXPECT_EQ(DereferencePPtr(0), nullptr);
    EXPECT_EQ(DereferencePPtr(plain->GetInstanceID()), plain);
    EXPECT_EQ(DereferencePPtr(behaviour->GetInstanceID()), behaviour);
    EXPECT_EQ(DereferenceBehaviour(0), nullptr);
    // A live object of the wrong class gives null, just as ID 0 does.
    EXPECT_EQ(DereferenceBehaviour(plain->GetInstanceID()), nullptr);
    EXPECT_EQ(static_cast<Object*>(DereferenceBehaviour(behaviour->GetInstanceID())), behaviour);

    // The ID is saved first, because the object cannot be asked for it once it is destroyed.
    const int32_t goneID = plain->GetInstanceID();
    DestroySingleObject(plain);
    DestroySingleObject(behaviour);
    EXPECT_EQ(DereferencePPtr(goneID), nullptr);
}
