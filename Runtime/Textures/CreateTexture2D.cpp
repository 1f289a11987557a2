// Making a runtime Texture2D from code.
#include "Runtime/Textures/CreateTexture2D.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Textures/Texture2D.h"

// Produces the object by its class ID, then resets it before waking it, so that AwakeFromLoad
// already finds the default settings in place.
Texture2D* CreateTexture2DObject(AwakeFromLoadMode awakeMode, MemLabelId label)
{
    Object* object = Object::Produce(Texture2D::kClassID, 0, label, kCreateNormal);
    if (object == nullptr)
        return nullptr;
    Texture2D* texture = static_cast<Texture2D*>(object);
    texture->Reset();
    texture->AwakeFromLoad(awakeMode);
    return texture;
}
