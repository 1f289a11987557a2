// The flare layer: a camera whose game object carries an enabled one draws the lens flares.
#pragma once

#include "Runtime/Core/Behaviour/Behaviour.h"

class Camera;
class ClassRegistry;

class FlareLayer : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 124;
    static constexpr const char* kClassName = "FlareLayer";
    static constexpr bool kIsAbstract = false;

    explicit FlareLayer(MemLabelId label);
    ~FlareLayer() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The camera of the game object gets, or loses, its brightness array.
    void AddToManager() override;
    void RemoveFromManager() override;
};

// True when the camera's game object has an enabled flare layer.
bool CameraHasFlareLayer(const Camera& camera);

void RegisterFlareLayerClass(ClassRegistry& registry);
