// The renderable interface's out-of-line destructor, which anchors its virtual table here.
#include "Runtime/Camera/Renderable.h"

Renderable::~Renderable()
{
}
