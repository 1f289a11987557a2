// The skater's animator controller: every parameter the character animator sets, and a state for
// each pose they show (idle, skating lean, braking crouch, evade, knock-down fall, stumble, get-up,
// duel stance, the goalie's guard and dive, the two start poses). Clips 0 and 1 of the character
// stand in for the poses.
#pragma once

struct AnimatedCharacter;

// Gives the character's controller these parameters and states in place of its own. False, logged,
// when the controller cannot be built.
bool UseSkaterController(AnimatedCharacter& character);
