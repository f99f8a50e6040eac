#include "plugin/engine/EngineNode.h"

// The engine's reports to the editor are not built yet: the periodic report, the selection
// snapshot and the view snapshots post nothing.

void EngineNode::publishChanges(const juce::AudioPlayHead::CurrentPositionInfo&, int) {}

void EngineNode::postSelectedState(int, int, int) {}

void EngineNode::postNodeViews()
{
    rebuildListedGenerators();
}
