// The rotation taking one unit vector onto another, without trigonometry.
#pragma once

// Writes a row-major 3x3 (mtx[row][column]) that maps from onto to. Both must be unit length;
// nothing normalises them.
void FromToRotation(const float from[3], const float to[3], float mtx[3][3]);
