// A humanoid rig for the humanoid tests and benchmarks: a standing body with slightly bent knees and
// elbows, both hands with five fingers and a few props (60 transforms), and joint frames for its
// human bones.
#pragma once

#include "tools/KinetraBuilder/ContentDescription.h"

namespace kinetra
{
struct Human;

namespace builder
{
    AvatarDescription MakeHumanRigDescription();
    // Gives every human bone and phalanx node of the built human a frame: axes type 1 with limits
    // of about ±1 radian (the knee and elbow bend one way only), and turned pre and post rotations on
    // the upper arms and legs so the frames are not all the identity. Zero muscles give the
    // reference pose, whose local rotations are all the identity.
    void SetHumanRigAxes(Human& human);
}
}
