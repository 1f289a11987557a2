// Resolving object references held as instance IDs, for code that has no typed PPtr at hand.
#pragma once

#include <cstdint>

class Object;
class Behaviour;

// Null for 0; the live object of the ID, else the object loaded for it; null when neither exists.
Object* DereferencePPtr(int32_t instanceID);

// The object of the reference only when its class derives from Behaviour, else null.
Behaviour* DereferenceBehaviour(int32_t instanceID);
