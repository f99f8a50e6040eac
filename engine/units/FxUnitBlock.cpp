#include "engine/units/FxUnit.h"

#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxTypeTable.h"

namespace
{
// The generator that a parameter's generator is linked to, or null.
ShapeGenerator* linkedGenerator(const ShapeGeneratorEngine* e)
{
    return e != nullptr && e->parent != nullptr ? e->parent->generator : nullptr;
}
} // namespace

double FxUnit::processBlock(float* left, float* right, float* sideLeft, float* sideRight,
                            float* dryLeft, float* dryRight, int32_t* triggers,
                            const juce::AudioPlayHead::CurrentPositionInfo& transport,
                            bool* followHostTransport, bool playing, juce::MidiBuffer& midi,
                            int32_t offset, float* recordIndicator, int32_t count,
                            void* blockContext, int32_t hostBlockLength)
{
    if (sampleRate < 0.0 || blockLength < 0 || !fxtable::isKnownType(fxType))
        return 0.0;

    FxParamBlock blocks[fxtable::maxParamCount];
    for (int i = 0; i < paramCount; ++i)
    {
        ShapeGeneratorEngine* e = paramEngines[static_cast<size_t>(i)];
        if (e == nullptr)
            return 0.0; // the node has not bound the engines yet: pass through
        blocks[i] = {e->block, e->varies};
    }

    FxBlockInputs in;
    in.sideLeft = sideLeft;
    in.sideRight = sideRight;
    in.dryLeft = dryLeft;
    in.dryRight = dryRight;
    in.triggers = triggers;
    in.transport = &transport;
    in.followHostTransport = followHostTransport;
    in.playing = playing;
    in.midi = &midi;
    in.offset = offset;
    in.hostBlockLength = hostBlockLength;
    in.recordIndicator = recordIndicator;
    in.waveformEnabled = waveformEnabled;
    in.upstreamValue = upstreamValue;
    in.blockContext = blockContext;
    int32_t reply = 0, replyArgument = 0;
    in.reply = &reply;
    in.replyArgument = &replyArgument;
    if (fxType == FxTypeId::distortion)
    {
        // The display curve of a new "WS 1" shape goes to the pending shape of the generator that
        // "WS 1" is linked to; the module trades storage with it, so nothing is made or freed.
        if (ShapeGenerator* g = linkedGenerator(paramEngines[3]))
        {
            in.firstCurve = g->currentShape.get();
            in.displayTarget = &g->pendingShape;
        }
        if (ShapeGenerator* g = linkedGenerator(paramEngines[4]))
            in.secondCurve = g->currentShape.get();
    }

    Shape* madeCurve = nullptr;
    const double result = dsp.process(left, right, blocks, in, count, madeCurve);
    // An export that failed: the editor shows the save failure.
    if (reply != 0)
        postId(reply)->ints[0] = replyArgument;
    const bool freezeMachine =
        fxType == FxTypeId::freezeMachine || fxType == FxTypeId::woxFreezeMachine;
    if (freezeMachine && result != 0.0) // NaN counts as a value
        setDoubleParam(result);
    return freezeMachine ? result : 0.0;
}

void FxUnit::createParamRuntimes(std::vector<ShapeGeneratorEngine*>& all, CurveTable* curves)
{
    for (size_t i = 0; i < paramGenerators.size(); ++i)
    {
        ShapeGenerator* g = paramGenerators[i];
        if (g == nullptr)
            continue;
        auto* e = new ShapeGeneratorEngine();
        e->bind(g, curves);
        paramEngines[i] = e;
        all.push_back(e);
    }
}
