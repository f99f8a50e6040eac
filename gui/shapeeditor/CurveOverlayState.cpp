/*
 * Copies the editor's fades, click marker, note, caption and selection into a plain State by
 * value, so the drawing decisions no longer touch the editor.
 */
#include "gui/shapeeditor/CurveOverlayState.h"

#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

namespace curveoverlay
{
State stateOf(const VEXO_SG_EDITOR_CURVE_GL& e)
{
    State s;
    s.showClicks = e.showClicks;
    s.leftClickFade = e.fades.leftClick;
    s.rightClickFade = e.fades.rightClick;
    s.clickWasDouble = e.clickWasDouble;
    s.shiftFade = e.fades.shift;
    s.clickPoint = e.clickMarker;
    s.noteLabelFade = e.fades.noteLabel;
    s.noteBase = e.noteBase;
    s.noteNumber = e.noteNumber;
    s.captionFade = e.fades.caption;
    s.captionTool = e.captionTool;
    s.selectionStart = e.model.selectionStart;
    s.selectionEnd = e.model.selectionEnd;
    s.selectModeCaptionFade = e.fades.selectModeCaption;
    // Relaxed loading makes this one read atomic but orders no other field with it.
    s.cover = e.cover.load(std::memory_order_relaxed);
    return s;
}
} // namespace curveoverlay
