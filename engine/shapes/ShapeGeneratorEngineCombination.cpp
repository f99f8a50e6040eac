// The combination modes: after its mode has made the block, a generator in the tree combines it
// with a second signal chosen by its Proc slot (procMode 1 to 47), with Other as the second
// operand and Mixer as a mix amount.

#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/worker/BackgroundWorker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
float clamp01(float x)
{
    // Written as a negated test so that a NaN also ends up as 0 and does not spread through the
    // block.
    if (!(x > 0.0f))
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// The combination modes by the Proc slot's 48 steps.
enum ProcMode
{
    // These numbers are positions of the Proc slot, so renumbering them changes what a given
    // setting selects. Other code tests some of them as plain numbers: prepareChain uses 23 and
    // 25, and runLfo uses 21 and 27.
    kAdd = 1,
    kAddCentred = 2,
    kSubtract = 3,
    kSubtractCentred = 4,
    kMultiply = 5,
    kMultiplyCentred = 6,
    kMultiplyFromTop = 7,
    kMinimum = 8,
    kMaximum = 9,
    kAudioSum = 10,
    kAudioLevel = 11,
    kAudioSumToo = 12,
    kAudioLevelGated = 13,
    kCrossfade = 14,
    kCrossfadeRoot = 15,
    kCrossfadeHalves = 16,
    kNoise = 17,
    kGain100 = 18,
    kGain10 = 19,
    kDifferentiate = 20,
    kMirror = 22,
    kPlayGate = 23,
    kDivide = 24,
    kEcho = 25,
    kParentGate = 26,
    kBeatRandom = 27,
    kProduct = 28,
};

// One operand: per sample when its block varies, else its first value.
struct Operand
{
    // Points into another engine's block without owning it, so an operand is good only while that
    // engine and its block stay as they are.
    const float* values = nullptr;
    float constant = 0.0f;
    bool varies = false;

    float at(int j) const { return varies ? values[j] : constant; }
};

// The fallback applies only when there is no engine at all; an engine that is present but constant
// supplies its first value.
Operand operandOf(const ShapeGeneratorEngine* e, float absent)
{
    Operand o;
    if (e == nullptr)
    {
        o.constant = absent;
        return o;
    }
    o.values = e->block;
    o.constant = e->block[0];
    o.varies = e->varies == 1;
    return o;
}

// Has to list the same modes as valueMode. One missing here would go on to the switch in
// applyCombination and leave the block unchanged.
bool isValueMode(int mode)
{
    switch (mode)
    {
    case kAdd:
    case kAddCentred:
    case kSubtract:
    case kSubtractCentred:
    case kMultiply:
    case kMultiplyCentred:
    case kMultiplyFromTop:
    case kMinimum:
    case kMaximum:
    case kGain100:
    case kGain10:
    case kMirror:
    case kDivide:
    case kProduct:
        return true;
    default:
        return false;
    }
}

// Works on one sample and clamps each result to 0 to 1. v is the generator's own value and o is
// the value from Other.
float valueMode(int mode, float v, float o)
{
    switch (mode)
    {
    case kAdd:
        return clamp01(v + o);
    case kAddCentred:
        // Other at 0.5 is neutral: 0.7 with 0.6 gives 0.8.
        return clamp01(v + o - 0.5f);
    case kSubtract:
        return clamp01(v - o);
    case kSubtractCentred:
        return clamp01(v - o + 0.5f);
    case kMultiply:
        return clamp01(v * o);
    case kMultiplyCentred:
        return clamp01((v - 0.5f) * o + 0.5f);
    case kMultiplyFromTop:
        // Scales the distance from 1, so Other at 0 gives 1 and Other at 1 leaves v alone; 0.4
        // with 0.5 gives 0.7.
        return clamp01((v - 1.0f) * o + 1.0f);
    case kMinimum:
        return clamp01(std::min(v, o));
    case kMaximum:
        return clamp01(std::max(v, o));
    case kGain100:
        // The gain runs from 1 with Other at 0 to 100 with Other at 1, so this mode never
        // attenuates.
        return clamp01(v * (o * 99.0f + 1.0f));
    case kGain10:
        // The gain runs from 0 to 10, with unity where Other is 0.1.
        return clamp01(v * o * 10.0f);
    case kMirror:
        // Other at 0 leaves v alone, 0.5 flattens it to 0.5 and 1 turns it upside down, so 0.8
        // becomes 0.2.
        return clamp01((v - 0.5f) * ((0.5f - o) * 2.0f) + 0.5f);
    case kDivide:
        // The divisor runs from 1 to 16, so it cannot reach zero for an operand within 0 to 1.
        return clamp01(v / (o * 15.0f + 1.0f));
    case kProduct:
        // Other at 1 returns v, 0.5 gives a flat 0.5 and 0 gives 1 - v: the reverse direction of
        // the mirror mode.
        return clamp01((o - 0.5f) * (v - 0.5f) * 2.0f + 0.5f);
    default:
        return v;
    }
}

// The sum modes keep the sign and put silence at 0.5, with both channels at 1 giving 1 and both at
// -1 giving 0. The level modes average the magnitudes, so silence is 0.
float audioValue(int mode, float left, float right)
{
    if (mode == kAudioSum || mode == kAudioSumToo)
        return clamp01((left + right) * 0.25f + 0.5f);
    return clamp01((std::fabs(left) + std::fabs(right)) * 0.5f);
}

// Converting a double outside the range of int is undefined, so both ends are caught first. NaN
// and negative values give 0, and infinity gives the largest int.
int toIntSaturated(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

void releaseEchoBuffer(void* p)
{
    // Has to be the array form, because makeEchoBuffer allocates with new[].
    delete[] static_cast<float*>(p);
}

void makeEchoBuffer(WorkerJob& job, WorkerContext&)
{
    // The trailing parentheses zero the buffer, so the delay line starts out silent.
    job.payload = new float[static_cast<size_t>(ShapeGeneratorEngine::kDelayLength)]();
}
} // namespace

// Rewrites block in place. A varying block has count + 1 values, the last being the look-ahead
// sample, while a constant block has only its first; varies says which of the two holds and has to
// be kept in step with what is written. The generator must be bound, since its data is read
// without a test.
void ShapeGeneratorEngine::applyCombination(int procMode, const EngineTransport& transport,
                                            const float* left, const float* right, int count)
{
    const ShapeGeneratorData& d = generator->data;
    const float otherAbsent = d.SGC_GUI_FOLLOW_OUT[SGC_OTHER];
    const ShapeGeneratorEngine* otherEngine = slotEngine(SGC_OTHER);
    const ShapeGeneratorEngine* mixerEngine = slotEngine(SGC_MIXER);
    const bool ownVaries = varies == 1;

    if (isValueMode(procMode))
    {
        const Operand o = operandOf(otherEngine, otherAbsent);
        if (!ownVaries && !o.varies)
        {
            // With both sides constant a single value is enough, and varies stays 0.
            block[0] = valueMode(procMode, block[0], o.constant);
            return;
        }
        // A product with a constant 0 is constant.
        if (ownVaries && !o.varies && o.constant == 0.0f &&
            (procMode == kMultiply || procMode == kMultiplyCentred || procMode == kMultiplyFromTop))
        {
            // These are the values valueMode gives for an operand of 0: plain multiply ends at 0,
            // the centred form at 0.5 and the form measured from the top at 1.
            block[0] = procMode == kMultiply ? 0.0f : (procMode == kMultiplyCentred ? 0.5f : 1.0f);
            varies = 0;
            return;
        }
        // Saved first because the loop overwrites block[0] in its first pass, while a constant
        // block needs that value for all later samples.
        const float v0 = block[0];
        for (int j = 0; j <= count; ++j)
            block[j] = valueMode(procMode, ownVaries ? block[j] : v0, o.at(j));
        varies = 1;
        return;
    }

    switch (procMode)
    {
    case kDifferentiate:
    {
        const Operand o = operandOf(otherEngine, otherAbsent);
        if (!ownVaries && !o.varies)
        {
            block[0] = clamp01((1.0f - o.constant) * block[0]);
            return;
        }
        const float v0 = block[0];
        for (int j = 0; j <= count; ++j)
        {
            const float v = ownVaries ? block[j] : v0;
            // A steady signal gives 0.5 and a rise of 0.001 per sample already reaches 1.
            // lastValue is kept between blocks, so the first sample of a block has something to be
            // compared with.
            const float slope = clamp01((v - lastValue) * 1000.0f * 0.5f + 0.5f);
            lastValue = v;
            const float oj = o.at(j);
            block[j] = clamp01((1.0f - oj) * v + oj * slope);
        }
        varies = 1;
        return;
    }
    case kAudioSum:
    case kAudioLevel:
    case kAudioSumToo:
    case kAudioLevelGated:
    {
        if (procMode == kAudioLevelGated)
        {
            // The gated mode leaves the block as it was unless a generator is linked at Mixer and
            // its follow position is above 0.5.
            const ShapeGeneratorEngine* gate = slotEngines[SGC_MIXER];
            if (gate == nullptr || gate->generator == nullptr ||
                !(gate->generator->data.SG_GUI_POS_FOLLOW_OUT > 0.5f))
                return;
        }
        // The line that repeats the last sample would read block[-1] if the count were zero.
        if (count < 1)
            return;
        // A missing channel counts as silence.
        for (int j = 0; j < count; ++j)
            block[j] = audioValue(procMode, left != nullptr ? left[j] : 0.0f,
                                  right != nullptr ? right[j] : 0.0f);
        // There is no audio beyond the sub-block yet, so the look-ahead value repeats the last
        // sample.
        block[count] = block[count - 1];
        varies = 1;
        return;
    }
    case kCrossfade:
    case kCrossfadeRoot:
    // At Mixer 0.5 both signals are at full level, so 0.3 and 0.4 add up to 0.7. Below that Other
    // fades out and above it the own signal does: at 0.25 Other has gain 0.5 and the own signal
    // still 1.
    case kCrossfadeHalves:
    {
        const Operand o = operandOf(otherEngine, 0.5f);
        const Operand m = operandOf(mixerEngine, 0.5f);
        // A constant own block stays constant here: one value is computed from the first value of
        // each operand, and varies remains 0.
        const int n = ownVaries ? count : 1;
        for (int i = 0; i < n; ++i)
        {
            const float v = block[i];
            const float mi = m.at(i);
            const float oi = o.at(i);
            if (procMode == kCrossfade)
                block[i] = (1.0f - mi) * v + mi * oi;
            else if (procMode == kCrossfadeRoot)
            {
                // The square root brings Other in earlier: a Mixer of 0.25 already gives an equal
                // mix. The max keeps a negative value out of the root.
                const float r = std::sqrt(std::max(0.0f, mi));
                block[i] = (1.0f - r) * v + r * oi;
            }
            else
                block[i] = clamp01(clamp01(2.0f * mi) * oi + clamp01(2.0f * (1.0f - mi)) * v);
        }
        if (ownVaries && count >= 1)
            block[count] = block[count - 1];
        return;
    }
    case kNoise:
    {
        // The noise amount is read once per block. At 0 the output is a flat 0.5.
        const float a = otherEngine != nullptr ? otherEngine->block[0] : otherAbsent;
        for (int j = 0; j < count; ++j)
            block[j] = clamp01((noise.nextFloat() - 0.5f) * a + 0.5f);
        varies = 1;
        return;
    }
    case kPlayGate:
    {
        const float g = transport.isPlaying ? 1.0f : 0.0f;
        if (transport.isPlaying != lastPlaying)
        {
            // In the block where the transport changes state the gate is written out in full and
            // marked as varying; from the next block on it is a single constant.
            std::fill(block, block + count + 1, g);
            varies = 1;
        }
        else
        {
            block[0] = g;
            varies = 0;
        }
        lastPlaying = transport.isPlaying;
        return;
    }
    case kEcho:
        runEcho(count);
        return;
    case kParentGate:
    {
        const ShapeGeneratorEngine* child = slotEngines[SGC_OTHER];
        if (child == nullptr || parent == nullptr)
            return;
        const Operand p = operandOf(parent, 0.0f);
        // With a constant child the choice is made once for the block: at 0.5 or above the own
        // block stays, below it the parent's block is taken over together with its varies flag,
        // since the two only make sense as a pair.
        if (child->varies != 1)
        {
            if (!(child->block[0] < 0.5f))
                return;
            if (p.varies)
                std::copy(parent->block, parent->block + kBlockValues, block);
            else
                block[0] = parent->block[0];
            varies = parent->varies;
            return;
        }
        // Every value is read by the block convention: a constant block holds one.
        const float v0 = block[0];
        for (int j = 0; j <= count; ++j)
            block[j] = child->block[j] < 0.5f ? p.at(j) : (ownVaries ? block[j] : v0);
        varies = 1;
        return;
    }
    case kBeatRandom:
        runBeatRandom(transport, generator->data, count);
        return;
    default:
        return; // 21 changes the LFO's phase instead; 29 to 47 leave the block alone
    }
}

// Mixes the own signal with a delayed copy of itself, Other setting the delay time and Mixer the
// balance. The result collapses to a constant block when all its samples turn out equal.
void ShapeGeneratorEngine::runEcho(int count)
{
    if (delayBuffer == nullptr)
        fetchEchoBuffer();
    // Read before varies is overwritten. The loops below need to know whether the incoming block
    // had one value or many.
    const bool wasVarying = varies == 1;
    varies = 1;
    const Operand m = operandOf(slotEngine(SGC_MIXER), 0.5f);
    const ShapeGeneratorEngine* otherEngine = slotEngine(SGC_OTHER);
    const float v0 = block[0];

    // Until the buffer has come from the worker the echo is silent, as a new buffer would be.
    if (delayBuffer != nullptr && otherEngine != nullptr && otherEngine->block[0] != 0.0f)
    {
        // Up to two seconds, as long as the buffer allows; Other is clamped before it becomes a
        // sample count.
        const float samples =
            clamp01(otherEngine->block[0]) * 2.0f * static_cast<float>(sampleRate);
        // Other at 0.5 and a rate of 48000 ask for 48000 samples, which is one second, if the
        // buffer is long enough. The cap keeps the length below the size of the allocation.
        const int length = std::min(toIntSaturated(samples), kDelayLength - 1);
        delayRing.init(delayBuffer.get(), length);
        for (int j = 0; j < count; ++j)
        {
            const float mj = m.at(j);
            const float v = wasVarying ? block[j] : v0;
            // Mixer at 0.5 passes both echo and own signal at full level; towards 0 the echo fades
            // out, and towards 1 the own signal does.
            const float a = clamp01(2.0f * mj);
            const float b = clamp01(2.0f * (1.0f - mj));
            // The ring is fed the incoming signal and not the mix written to the block.
            const float e = delayRing.push(v);
            block[j] = clamp01(e * a + b * v);
        }
    }
    else
    {
        for (int j = 0; j < count; ++j)
        {
            // Keeps the same Mixer curve for the own signal as the branch above, so its level does
            // not jump when the buffer arrives.
            const float v = wasVarying ? block[j] : v0;
            block[j] = clamp01(clamp01(2.0f * (1.0f - m.at(j))) * v);
        }
    }

    if (wasVarying && count >= 1)
        block[count] = block[count - 1];
    // Lets engines that read this block take their shorter constant path. A count of 0 or 1 counts
    // as flat.
    bool flat = true;
    for (int j = 1; j < count && flat; ++j)
        flat = block[j] == block[0];
    if (flat)
        varies = 0;
}

// Gets the buffer over several calls, so that the allocation happens in the worker's job. The
// first call posts the job and returns; later calls try to collect it, and the ticket remembers
// which stage has been reached. Without a worker the buffer never comes and runEcho keeps to its
// silent branch.
void ShapeGeneratorEngine::fetchEchoBuffer()
{
    if (worker == nullptr)
        return;
    if (echoTicket == BackgroundWorker::kNoTicket)
    {
        WorkerJob job;
        job.work = makeEchoBuffer;
        job.release = releaseEchoBuffer;
        echoTicket = worker->post(job);
        return;
    }
    WorkerJob job;
    if (worker->collect(echoTicket, job))
    {
        echoTicket = BackgroundWorker::kNoTicket;
        // delayBuffer takes ownership of the payload here, which ends the calls from runEcho.
        delayBuffer.reset(static_cast<float*>(job.payload));
    }
}

// Draws a smooth random curve from half-cosine segments, each starting where the last one ended.
// Other switches on the tie to the beat and Mixer asks for a restart. The curve's state is kept in
// the data record, while the random source belongs to the engine.
void ShapeGeneratorEngine::runBeatRandom(const EngineTransport& transport, ShapeGeneratorData& d,
                                         int count)
{
    const ShapeGeneratorEngine* gateEngine = slotEngine(SGC_OTHER);
    const ShapeGeneratorEngine* restartEngine = slotEngine(SGC_MIXER);
    const bool gateOn = gateEngine != nullptr && gateEngine->block[0] > 0.5f;
    bool restart = restartEngine != nullptr && restartEngine->block[0] >= 0.5f;

    // The transport starting to play restarts the curve whatever the two slots say.
    if (!d.randomWasPlaying && transport.isPlaying)
        restart = true;
    d.randomWasPlaying = transport.isPlaying;
    // Beats far beyond any song (and no number at all) are kept within what the counter holds.
    constexpr double kFarthestBeat = 1e15;
    const double position = std::isfinite(transport.ppqPosition)
                                ? std::clamp(transport.ppqPosition, -kFarthestBeat, kFarthestBeat)
                                : 0.0;
    // Rounds to the nearest beat: position 3.6 gives 4 and 3.4 gives 3.
    const int64_t beat = static_cast<int64_t>(std::floor(position + 0.5));

    const bool jumpedBack = d.randomLastBeat > beat && transport.isLooping && gateOn;
    if (jumpedBack)
        restart = true;
    // Has to follow the comparison above, which needs the beat of the previous block.
    d.randomLastBeat = beat;
    if (!jumpedBack && gateOn && !transport.isPlaying)
    {
        block[0] = 0.0f;
        varies = 0;
        return;
    }

    // One cycle of the generator's rate, kept within what an int holds and at least a sample.
    const double cycle = std::floor(1.0 / d.phaseStep + 0.5);
    // A phase step of 0.0001 gives 10000 samples. A step of zero gives infinity, which saturates,
    // and NaN or a negative step ends up as one sample.
    const float period =
        static_cast<float>(std::max(1, toIntSaturated(std::isnan(cycle) ? 1.0 : cycle)));
    if (!beatRandomStarted)
    {
        beatRandom.setSeed(beat);
        beatRandomStarted = true;
    }

    if (restart)
    {
        // Samples since the beat; a tempo that gives no beat length gives none.
        const double bpm = transport.bpm;
        // At position 8.25, 120 bpm and 48000 samples per second this is 0.25 * 0.5 * 48000 = 6000
        // samples.
        const double sinceBeat = std::isfinite(bpm) && bpm > 0.0
                                     ? (position - std::floor(position)) * (60.0 / bpm) * sampleRate
                                     : 0.0;
        d.randomCountdown = toIntSaturated(sinceBeat);
        d.randomState = beat;
        d.randomOffset = 0.0f;
        d.randomValue = 0.0f;
    }

    constexpr float kHalfTurn = 3.14159274f;
    constexpr float kScale = 1.0f / 16384.0f;
    float last = 0.0f;
    for (int j = 0; j < count; ++j)
    {
        d.randomCounter += 1.0f;
        // A countdown of -1 means that no reseeding is waiting. A positive value loses one per
        // sample, and the sample that finds 0 reseeds from the stored beat.
        if (d.randomCountdown > -1)
        {
            if (d.randomCountdown > 0)
                --d.randomCountdown;
            else
            {
                // The curve from the beat on repeats whenever the same beat is replayed.
                d.randomCountdown = -1;
                // Setting the length to the counter makes the test below true, so a new segment is
                // drawn from the fresh seed at once.
                d.randomSegmentLength = d.randomCounter;
                beatRandom.setSeed(d.randomState);
            }
        }
        if (d.randomCounter >= d.randomSegmentLength)
        {
            // Each attempt draws a length first and an amplitude second. Changing that order or
            // the number of draws would change the curve that a given beat produces.
            for (int attempt = 1; attempt <= 10; ++attempt)
            {
                // A draw of 0 gives half a period and one of 16384 gives a whole one.
                d.randomSegmentLength =
                    (static_cast<float>(std::abs(beatRandom.nextInt(32768))) * kScale * 0.5f +
                     0.5f) *
                    period;
                d.randomCounter = 0.0f;
                d.randomAmplitude =
                    static_cast<float>(std::abs(beatRandom.nextInt(32768))) * kScale - 1.0f;
                // The cosine starts at 1, so amplitude plus offset equals the current value and
                // the curve has no jump at the join.
                d.randomOffset = d.randomValue - d.randomAmplitude;
                // At the end of the segment the cosine is -1, which leaves the start value minus
                // twice the amplitude. From 0.5, an amplitude of -0.4 would end at 1.3 and is
                // drawn again, while 0.3 ends at -0.1 and is kept.
                const float end = d.randomValue - 2.0f * d.randomAmplitude;
                if (attempt == 10)
                {
                    d.randomAmplitude = 0.0f; // a flat segment
                    d.randomOffset = d.randomValue;
                }
                else if (end >= -1.0f && end <= 1.0f)
                    break;
            }
        }
        d.randomValue = std::clamp(std::cos(d.randomCounter / d.randomSegmentLength * kHalfTurn) *
                                           d.randomAmplitude +
                                       d.randomOffset,
                                   -1.0f, 1.0f);
        d.randomCounter += 1.0f;
        // The curve is kept in -1 to 1, while blocks hold 0 to 1.
        last = clamp01(d.randomValue * 0.5f + 0.5f);
        block[j] = last;
    }
    block[count] = last;
    varies = 1;
}
