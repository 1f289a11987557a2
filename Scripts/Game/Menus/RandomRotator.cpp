#include "Scripts/Game/Menus/RandomRotator.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    void RandomRotator::Update()
    {
        transform()->Rotate(OrvixEngine::Vector3{ 0.0f, degreesPerSecond * OrvixEngine::Time::get_deltaTime(), 0.0f });
    }
}
