// Warming one shader up at graphics start-up: drawing a dummy triangle with each of its passes so
// that the driver builds its programs before the first frame needs them.
#pragma once

class Shader;

// Once per shader until the graphics state is cleaned up; false when it was warmed already. A
// shader without passes has nothing to draw and leaves the device alone.
bool WarmUpShader(Shader& shader);
