// The goalie's look on its body bone: a player in full kit rather than two blocks: skates, leg
// pads, pants, the jersey with its arms, the blocker and the catching glove, the masked head and
// the stick held across the crease.
#pragma once

#include <vector>

struct CharacterKit;
class GameObject;
namespace Orvix
{
    class Material;
}

// The shapes under body, in the jersey's and the pads' materials and a few of their own. False,
// logged, when one cannot be made.
bool ShapeGoalie(CharacterKit& kit, GameObject* body, Orvix::Material* jersey, Orvix::Material* pads, std::vector<GameObject*>& made);
