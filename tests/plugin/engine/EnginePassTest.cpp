// The pass visits only the generators that are still moving. Every way a value reaches the tree
// from outside it must set the settled chain moving again, or the control is never heard: here
// OUTPUT LEVEL, whose chain has long settled, is moved from 1 to 0.5 by each way in turn. It
// scales the last stage of the chain and nothing comes after it, so once the level has slid
// there the output is exactly half that of a twin processor that was given 1 the same way.

#include "plugin/VexoAudioProcessor.h"

#include "engine/shapes/ShapeGenerator.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/commands/PostedCommand.h"
#include "plugin/engine/EngineNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 64;
constexpr int settleBlocks = int(0.5 * rate / blockSize);
constexpr int slideBlocks = int(0.3 * rate / blockSize);
constexpr int measuredBlocks = int(0.1 * rate / blockSize);

// Applies one generator value on the engine side, as a preset load does.
class ValueWork : public EngineWork
{
public:
    ValueWork(VexoAudioProcessor& p, const ShapeGeneratorData& d, float v)
        : processor(p), rk(d.ID_RK), lv(d.ID_LV), fx(d.ID_FX), sg(d.ID_SG), value(v)
    {
    }
    void apply() noexcept override
    {
        processor.root->applyParameterValue(rk, lv, fx, sg, value, 0, 0);
    }

private:
    VexoAudioProcessor& processor;
    int rk, lv, fx, sg;
    float value;
};

// A processor fed a steady two-tone voice in 64-sample blocks, without an editor.
struct Chain
{
    VexoAudioProcessor processor;
    juce::MidiBuffer midi;
    juce::int64 at = 0;
    std::vector<float> out;

    Chain() { processor.prepareToPlay(rate, blockSize); }
    ~Chain() { processor.releaseResources(); }

    ShapeGenerator& outputLevel()
    {
        for (ShapeGenerator* g : *processor.root->structureGenerators)
            if (std::strcmp(g->data.SG_NAME, "OUTPUT LEVEL") == 0)
                return *g;
        ADD_FAILURE() << "no OUTPUT LEVEL";
        return *processor.root->structureGenerators->front();
    }

    juce::AudioProcessorParameter& parameter(const char* name)
    {
        for (juce::AudioProcessorParameter* p : processor.getParameters())
            if (p->getName(64) == name)
                return *p;
        ADD_FAILURE() << "no " << name;
        return *processor.getParameters().getFirst();
    }

    void send(int32_t id, const ShapeGeneratorData& d, int32_t int0 = 0, float value0 = 0.0f)
    {
        auto* r = new PostedCommand();
        r->kind = 1;
        r->id = id;
        r->address = {d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG};
        r->ints[0] = int0;
        r->values[0] = value0;
        ASSERT_TRUE(processor.fromEditor().push(r));
    }

    void run(int blocks, bool keep = false)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = double(at + i) / rate;
                const float x = float(0.3 * std::sin(2.0 * M_PI * 220.0 * t) +
                                      0.1 * std::sin(2.0 * M_PI * 1330.0 * t));
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            at += blockSize;
            processor.processBlock(buffer, midi);
            if (keep)
                out.insert(out.end(), buffer.getReadPointer(0),
                           buffer.getReadPointer(0) + blockSize);
            // Without an editor the replies are dropped; the ring to it stays empty.
            PostedCommand* r = nullptr;
            while (processor.toEditor().pop(r))
                discardUnseenCommand(r);
        }
    }
};

struct Way
{
    const char* name;
    // Runs before the chain settles (a selection the way needs).
    std::function<void(Chain&)> prepare;
    // Sets OUTPUT LEVEL to v through this way.
    std::function<void(Chain&, float)> set;
};

void selectOutputLevel(Chain& c)
{
    c.send(CommandId::select, c.outputLevel().data);
    c.run(1);
    c.processor.serviceEditorCommands(); // the message thread's part, handed back to the engine
}

const Way ways[] = {
    {"a host value", nullptr,
     [](Chain& c, float v) { c.parameter("OUTPUT LEVEL").setValue(v); }},
    {"an editor command, the editor closed again", selectOutputLevel,
     [](Chain& c, float v)
     { c.send(CommandId::setEditValue, c.outputLevel().data, SGC_IN, v); }},
    {"an editor command, the editor open",
     [](Chain& c)
     {
         c.processor.commandExchange().editorOpened();
         selectOutputLevel(c);
     },
     [](Chain& c, float v)
     { c.send(CommandId::setEditValue, c.outputLevel().data, SGC_IN, v); }},
    {"work handed over while audio runs", nullptr,
     [](Chain& c, float v)
     { c.processor.handToEngine(std::make_unique<ValueWork>(c.processor, c.outputLevel().data, v)); }},
    {"work the message thread applies while audio has stopped", nullptr,
     [](Chain& c, float v)
     {
         c.processor.lastBlockEndMs = c.processor.lastBlockEndMs.load() - 2000;
         c.processor.handToEngine(std::make_unique<ValueWork>(c.processor, c.outputLevel().data, v));
         c.processor.serviceEngineWork();
     }},
    {"a rebuild", nullptr,
     [](Chain& c, float v)
     {
         MessageScope scope(c.processor.commandExchange().gate());
         c.outputLevel().data.SG_GUI_POS_CURRENT_IN = v;
         c.processor.root->rebuild(false);
     }},
};

} // namespace

TEST(EnginePass, EveryWayIntoTheTreeMovesASettledControl)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        Chain unchanged, halved;
        for (Chain* c : {&unchanged, &halved})
        {
            if (way.prepare)
                way.prepare(*c);
            c->run(settleBlocks);
        }
        way.set(unchanged, 1.0f);
        way.set(halved, 0.5f);
        for (Chain* c : {&unchanged, &halved})
        {
            c->run(slideBlocks);
            c->run(measuredBlocks, true);
            c->processor.commandExchange().editorClosed();
        }

        double peak = 0.0;
        double error = 0.0;
        for (size_t i = 0; i < unchanged.out.size(); ++i)
        {
            peak = std::max(peak, double(std::fabs(unchanged.out[i])));
            error = std::max(error, double(std::fabs(halved.out[i] - 0.5f * unchanged.out[i])));
        }
        ASSERT_GT(peak, 0.05);
        EXPECT_LT(error, 1e-6 * peak) << "OUTPUT LEVEL 0.5 is not heard as half the level";
    }
}
