// The 2D physics module as other engine code reaches it through the module slot (GetIPhysics2D).
#pragma once

class IPhysics2D
{
public:
    IPhysics2D() = default;
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;
    virtual ~IPhysics2D() = default;

    // One world step with its write-back and messages; called by the fixed-step hook.
    virtual void FixedUpdate() = 0;
    // Interpolation of the transforms of bodies that ask for it; called once per frame.
    virtual void Update() = 0;
};
