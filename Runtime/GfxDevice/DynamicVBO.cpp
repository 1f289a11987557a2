// Out-of-line destructor of the dynamic vertex buffer interface.
#include "Runtime/GfxDevice/DynamicVBO.h"

DynamicVBO::~DynamicVBO() = default;
