/*
 * Turns parameter changes into circuit values and runs the clipper over a block in chunks.
 * updateParams hands the values to the stages and starts a gain glide; render fits that glide to
 * the block and rebuilds the models marked dirty, then renderChunk takes each chunk through the
 * stages. The stages carry the signal state from chunk to chunk. A reset updates the parameters
 * before it clears the state, because clearing takes over the gain target they set.
 */
#include "dsp/shaping/dclip/DiodeClipper.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/iir/PhaseDelay.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dclip
{

namespace
{

// Fixed, so the cutoff parameter acts through the capacitor alone: 20480 Hz gives c = 1 / (2 pi *
// 2200 * 20480), about 3.5 nF.
constexpr float resistance = 2200;   // ohms
constexpr double openCutoff = 20480; // Hz, the top of the cutoff's range
constexpr float twoPi = 6.2831853f;

struct ShapeRow
{
    float isPos, nPos, isNeg, nNeg;
};
// Indexed by DiodeClipper::Shape and by the choices of the shape parameter, so the three orders
// must agree.
constexpr ShapeRow shapes[DiodeClipper::nbrShapes] = {
    {1e-16f, 1.3793103f, 1e-16f, 1.3793103f}, // "Sym-H"
    {1e-16f, 1.3793103f, 1e-7f, 5.517241f},   // "Asym-H"
    {8e-6f, 13.793102f, 8e-6f, 13.793102f},   // "Sym-S"
    {5e-6f, 13.793102f, 1e-5f, 27.586205f},   // "Asym-S"
};

// Below 1 the drive loses level, which the output gets back.
float postGain(float g)
{
    // The drive enters at 8 g, so the gains before and after the circuit multiply to 1 below g = 1
    // and to g from there up: 4 * 0.25 = 1 for g = 0.5, 32 * 0.125 = 4 for g = 4.
    return g < 1 ? 0.125f / g : 0.125f;
}

} // namespace

DiodeClipper::DiodeClipper(piapi::HostInterface& host) : EffectShell(host), stage(nbrChannels)
{
    setDefaultNat(paramGain, 1);
    setDefaultNat(paramCutoff, 20480);
    setDefaultNat(paramShape, Shape_SYM_H);
    setDefaultNat(paramPreclip, 100);
    for (int p = 0; p < DiodeClipperDesc::nbrParam; ++p)
        observe(p, flag);
    setRampTime(paramGain, 0.01);
    chunkBuf.assign(chunkLen, 0.0f);
    // Each channel has its own run of 4 * chunkLen samples: channel 0 from 0, channel 1 from 256.
    ovrsplBuf.assign(chunkLen * 4 * nbrChannels, 0.0f);
}

double DiodeClipper::delayAt(double sampleFreq)
{
    // The RC low-pass by the trapezoidal rule at 4 fs: (1 + z^-1) / ((1 + K RC) + (1 - K RC) z^-1).
    const double f4 = 4 * sampleFreq;
    const double kRc = 2 * f4 / (2 * M_PI * openCutoff);
    const double rc = dsp::iir::sectionPhaseDelay(1 / (1 + kRc), 1 / (1 + kRc), 0,
                                                  (1 - kRc) / (1 + kRc), 0, 1000.0 / f4);
    // Delays at the fourfold rate count a quarter here: the preclip's 3 samples make 0.75, and rc
    // is divided likewise.
    return dsp::iir::ovrspl4xDelay(dsp::iir::ovrspl4xCoefsSteep(), sampleFreq) + 0.75 + rc / 4;
}

int DiodeClipper::latencyAt(double sampleFreq)
{
    return int(std::lround(delayAt(sampleFreq)));
}

int DiodeClipper::resetDsp(int /*maxBlockLen*/)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsSteep();
    const float k = dsp::fastCot(5 * invFs);
    for (auto& s : stage)
    {
        s.upspl.setCoefs(hb.stage42.data(), hb.stage21.data());
        s.dwspl.setCoefs(hb.stage42.data(), hb.stage21.data());
        s.model.setRate(4 * fs);
        // b0 and b1 cancel, so a constant input adds nothing and the output decays to zero.
        s.dcB0 = k / (k + 1);
        s.dcB1 = -k / (k + 1);
        s.dcA1 = (1 - k) / (1 + k);
    }
    flag.set();
    updateParams(true);
    clearBuffers();
    outputDelay = delayAt(sampleFreq);
    return int(std::lround(outputDelay));
}

void DiodeClipper::updateParams(bool force)
{
    if (!force && !flag.isSet())
        return;
    flag.clear();
    // Laid out for the last block length known; render rescales it if the next block differs. The
    // step starts from gainCur, so a change during a glide goes on from the present gain without a
    // jump.
    glideRemaining = blockLen;
    gainTarget = float(nat(paramGain));
    gainStep = (gainTarget - gainCur) * invBlockLen;
    const float c = 1 / (twoPi * resistance * float(nat(paramCutoff)));
    const ShapeRow& sh = shapes[std::clamp(natInt(paramShape), 0, nbrShapes - 1)];
    const float level = float(nat(paramPreclip));
    for (auto& s : stage)
    {
        s.model.r = resistance;
        s.model.c = c;
        s.model.isPos = sh.isPos;
        s.model.nPos = sh.nPos;
        s.model.isNeg = sh.isNeg;
        s.model.nNeg = sh.nNeg;
        // process reads the derived coefficients without checking this flag, so render calls
        // design before its first chunk.
        s.model.dirty = true;
        s.preclip.setLevel(level);
    }
}

void DiodeClipper::clearBuffers()
{
    for (auto& s : stage)
    {
        s.upspl.clearBuffers();
        s.dwspl.clearBuffers();
        s.preclip.clearBuffers();
        s.model.s = 0;
        s.dcX1 = s.dcY1 = 0;
    }
    gainCur = gainChunkStart = gainTarget;
    glideRemaining = 0;
    gainStep = 0;
}

void DiodeClipper::render(const EffectBlock& b)
{
    // A requested jump takes the target gain at once. gainStep may keep its old value, as it is
    // used only while glide samples remain.
    if (b.first && isJumpRequested())
    {
        gainCur = gainChunkStart = gainTarget;
        glideRemaining = 0;
    }
    if (b.nbrSpl != blockLen)
    {
        blockLen = b.nbrSpl;
        invBlockLen = 1.0f / float(blockLen);
        // A pending glide is laid out anew to end with this block: from 1 to 2, a step of 1/64
        // becomes 1/128 for a block of 128.
        if (glideRemaining > 0 && gainStep != 0)
        {
            glideRemaining = blockLen;
            gainStep = (gainTarget - gainCur) * invBlockLen;
        }
    }
    for (auto& s : stage)
        if (s.model.dirty)
            s.model.design();

    for (int pos = 0; pos < b.nbrSpl; pos += chunkLen)
    {
        const int n = std::min(int(chunkLen), b.nbrSpl - pos);
        const float g0 = gainCur;
        float g1 = g0;
        if (glideRemaining > 0)
        {
            g1 = g0 + float(n) * gainStep;
            glideRemaining -= n;
            if (glideRemaining <= 0)
            {
                // Landing on the target itself drops the rounding error of the summed steps. A
                // 100-sample glide takes chunks of 64 and 36, and the second ends here.
                g1 = gainTarget;
                glideRemaining = 0;
            }
        }
        gainChunkStart = g0;
        gainCur = g1;
        renderChunk(b, pos, n, g0, g1);
    }
}

void DiodeClipper::renderChunk(const EffectBlock& b, int offset, int n, float g0, float g1)
{
    const float invN = 1.0f / float(n);
    // Both ramps stop one step short of their end values, at i = n - 1; the next chunk starts from
    // g1, so the gain stays continuous across chunks.
    const float pre0 = 8 * g0;
    const float preStep = (8 * g1 - pre0) * invN;
    const float post0 = postGain(g0);
    const float postStep = (postGain(g1) - post0) * invN;
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    float* x = chunkBuf.data();
    float* up[nbrChannels] = {ovrsplBuf.data(), ovrsplBuf.data() + 4 * chunkLen};
    for (int ci = 0; ci < nbrChn; ++ci)
    {
        const float* src = b.src[ci] + offset;
        for (int i = 0; i < n; ++i)
            x[i] = src[i] * (pre0 + preStep * float(i));
        stage[size_t(ci)].upspl.processBlock(up[ci], x, n);
    }
    // Both channels in one loop: each sample of the circuit waits on the one before, so two
    // independent channels side by side keep the processor busy.
    if (nbrChn == 2)
    {
        DiodeClipperStage& s0 = stage[0];
        DiodeClipperStage& s1 = stage[1];
        for (int i = 0; i < 4 * n; ++i)
        {
            up[0][i] = s0.model.process(s0.preclip.process(up[0][i]));
            up[1][i] = s1.model.process(s1.preclip.process(up[1][i]));
        }
    }
    else if (nbrChn == 1)
        for (int i = 0; i < 4 * n; ++i)
            up[0][i] = stage[0].model.process(stage[0].preclip.process(up[0][i]));
    for (int ci = 0; ci < nbrChn; ++ci)
    {
        DiodeClipperStage& s = stage[size_t(ci)];
        float* dst = b.dst[ci] + offset;
        s.dwspl.processBlock(dst, up[ci], n);
        float x1 = s.dcX1;
        float y1 = s.dcY1;
        for (int i = 0; i < n; ++i)
        {
            // v is kept for the next sample's x1, because dst[i] is overwritten in place.
            const float v = dst[i] * (post0 + postStep * float(i));
            const float y = s.dcB0 * v + s.dcB1 * x1 - s.dcA1 * y1;
            x1 = v;
            y1 = y;
            dst[i] = y;
        }
        s.dcX1 = x1;
        s.dcY1 = y1;
    }
}

} // namespace mfx::pi::dclip
