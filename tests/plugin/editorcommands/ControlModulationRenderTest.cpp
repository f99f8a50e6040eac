// A modulation generator attached through the editor's command moves the control it drives,
// audibly: an LFO on the In control of INPUT LEVEL (the chain's volume) makes the level of a
// steady tone rise and fall at the LFO's rate.

#include "tests/plugin/editorcommands/CommandFixture.h"

#include "plugin/engine/EngineNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace commandtest;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;
constexpr int windowSamples = 2205; // 50 ms
constexpr double windowSeconds = 0.05;
constexpr double seconds = 10.0;
// The chain's echoes and reverb take this long to settle.
constexpr double settleSeconds = 2.5;
// At 120 bpm in 4/4 a bar lasts 2 s; the rate knob picks cycles per bar from 25 steps.
constexpr double barSeconds = 2.0;
constexpr float oneCyclePerBar = 7.0f / 24.0f;
constexpr float twoCyclesPerBar = 10.0f / 24.0f;

class ControlModulation : public CommandFixture
{
protected:
    // INPUT LEVEL's output after each block of the last render: what the volume follows.
    std::vector<double> control;

    ShapeGenerator* find(const char* name)
    {
        for (ShapeGenerator* g : *root().structureGenerators)
            if (std::strcmp(g->data.SG_NAME, name) == 0)
                return g;
        return nullptr;
    }

    // Attaches an LFO to control 0 of INPUT LEVEL and makes it a tempo-synced LFO with the given
    // rate knob; a negative rate attaches nothing.
    void modulate(float rateKnob)
    {
        ShapeGenerator* owner = find("INPUT LEVEL");
        ASSERT_NE(owner, nullptr);
        if (rateKnob < 0.0f)
            return;
        const GeneratorAddress a = addressOf(*owner);
        send(CommandId::setControlGenerator, a, SGC_IN, 1);
        exchange();
        owner = root().findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
        ASSERT_NE(owner, nullptr);
        setRate(rateKnob);
    }

    // Makes the attached generator a tempo-synced LFO with the given rate knob, as the editor's
    // knobs would (LFO mode, tempo sync, the rate), and rebuilds the tree so its knobs start there.
    void setRate(float rateKnob)
    {
        ShapeGenerator* owner = find("INPUT LEVEL");
        ASSERT_NE(owner, nullptr);
        const ShapeGeneratorData& o = owner->data;
        ShapeGenerator* lfo = root().findShapeGenerator(o.ID_RK, o.ID_LV, o.ID_FX, o.SGC_P[SGC_IN]);
        ASSERT_NE(lfo, nullptr);
        ShapeGeneratorData& d = lfo->data;
        d.SG_MODE = 1;
        d.SG_SYNC = 2;
        for (float* slot : {d.SGC_GUI_CURRENT_IN, d.SGC_GUI_CURRENT_OUT, d.SGC_GUI_FOLLOW_OUT})
        {
            slot[SGC_RATE] = rateKnob;
            slot[SGC_SYNC] = 2.0f / 9.0f;
        }
        MessageScope scope(processor.commandExchange().gate());
        root().rebuild(true);
    }

    // RMS per 50 ms window of a steady 220 Hz tone through the chain, once it has settled.
    std::vector<double> windows()
    {
        processor.prepareToPlay(rate, blockSize);
        const ShapeGenerator* owner = find("INPUT LEVEL");
        control.clear();
        const int total = int(seconds * rate);
        std::vector<float> out;
        out.reserve(size_t(total));
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = 0.5f * float(std::sin(2.0 * M_PI * 220.0 * (start + i) / rate));
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            processor.processBlock(buffer, midi);
            if (start >= int(settleSeconds * rate))
                control.push_back(owner->data.SG_GUI_POS_FOLLOW_OUT);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
        }
        processor.releaseResources();
        std::vector<double> rms;
        for (size_t w = size_t(settleSeconds * rate); w + windowSamples <= out.size();
             w += windowSamples)
        {
            double sum = 0.0;
            for (size_t i = w; i < w + windowSamples; ++i)
                sum += double(out[i]) * out[i];
            rms.push_back(std::sqrt(sum / windowSamples));
        }
        return rms;
    }

    static double spread(const std::vector<double>& rms)
    {
        const auto [lo, hi] = std::minmax_element(rms.begin(), rms.end());
        return *hi / std::max(*lo, 1e-9);
    }

    // The period of a series sampled every `step` seconds: the lag of its strongest
    // autocorrelation between a quarter of a second and three seconds.
    static double periodSeconds(const std::vector<double>& series, double step)
    {
        double mean = 0.0;
        for (double r : series)
            mean += r;
        mean /= double(series.size());
        size_t best = 0;
        double bestScore = 0.0;
        for (size_t lag = size_t(0.25 / step); lag <= size_t(3.0 / step) && lag < series.size();
             ++lag)
        {
            double score = 0.0;
            for (size_t i = lag; i < series.size(); ++i)
                score += (series[i] - mean) * (series[i - lag] - mean);
            score /= double(series.size() - lag);
            if (score > bestScore)
            {
                bestScore = score;
                best = lag;
            }
        }
        return double(best) * step;
    }
};
} // namespace

TEST_F(ControlModulation, WithoutAnLfoTheLevelHolds)
{
    modulate(-1.0f);
    const auto rms = windows();
    ASSERT_FALSE(rms.empty());
    EXPECT_LT(spread(rms), 1.05);
    EXPECT_GT(rms.front(), 0.01);
}

// The level of the tone moves, and the control the volume follows moves at the LFO's rate.
TEST_F(ControlModulation, AnAttachedLfoMovesTheLevelAtItsRate)
{
    constexpr double blockSeconds = blockSize / rate;
    modulate(oneCyclePerBar);
    EXPECT_GT(spread(windows()), 2.0);
    EXPECT_NEAR(periodSeconds(control, blockSeconds), barSeconds, 0.05 * barSeconds);

    setRate(twoCyclesPerBar);
    EXPECT_GT(spread(windows()), 2.0);
    EXPECT_NEAR(periodSeconds(control, blockSeconds), barSeconds / 2.0, 0.05 * barSeconds / 2.0);
}
