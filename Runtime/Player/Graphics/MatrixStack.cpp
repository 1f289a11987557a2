// The matrix stack's reset.
#include "Runtime/Player/Graphics/MatrixStack.h"

void MatrixStack::Reset()
{
    depth = 1;
    matrices[0].SetIdentity();
}
