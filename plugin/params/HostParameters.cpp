#include "plugin/engine/EngineNode.h"
#include "plugin/params/ParamMapEntry.h"

// Host parameters are not exposed yet: the list exists, stays empty, and polling and pushing
// have nothing to do. The exposed generators keep their content-definition values.

void EngineNode::createHostParameters()
{
    if (hostParameters != nullptr || listedGenerators == nullptr)
        return;
    hostParameters = new std::vector<ParamMapEntry*>();
}

void EngineNode::pollHostParameters(bool, bool) {}

void EngineNode::pushParametersToHost()
{
    clearEffectTails();
    markAllGeneratorsDirty();
    postId(ReplyId::hostValuesPushed);
}
