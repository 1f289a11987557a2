/*
 * Holds one shared camera state, built on first call and returned by reference.
 */
#include "Runtime/Shaders/CurrentCameraState.h"

CurrentCameraState& GetCurrentCameraState()
{
    static CurrentCameraState s_State;
    return s_State;
}
