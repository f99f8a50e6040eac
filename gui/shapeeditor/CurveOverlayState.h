#pragma once

#include "gui/shapeeditor/CurveOverlay.h"

class VEXO_SG_EDITOR_CURVE_GL;

namespace curveoverlay
{
// What the overlay reads of the curve editor, taken in its paint (under the message-manager
// lock that JUCE's OpenGL context holds for it).
State stateOf(const VEXO_SG_EDITOR_CURVE_GL& editor);
} // namespace curveoverlay
