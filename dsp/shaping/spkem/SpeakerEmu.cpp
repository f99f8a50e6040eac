/*
 * Filters the signal through a cascade of second-order sections taken from one of three tables,
 * then adds a short feed-forward comb. Table 0 is partly rebuilt from the mid and treble
 * parameters, while the constructor sets tables 1 and 2 once. updateParams() takes in new values,
 * and a change of type resets arrangedChn to 0, which makes render() reconfigure and redesign the
 * bank before it filters. Channels outside the mask are still filtered, into side buffers, so that
 * their memories follow the signal.
 */
#include "dsp/shaping/spkem/SpeakerEmu.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::spkem
{

namespace
{

using Proto = SpeakerEmu::Proto;

// Sections run for each type; the table slots beyond these counts hold flat peaks.
constexpr int nbrSectionsOf[SpeakerEmu::nbrTypes] = {8, 16, 12};
constexpr double maxCombTime = 0.005; // s

// The section forms, x a linear gain and q the quality; with x = 1 all but the two pass filters
// are flat.
Proto peak(float f, float x, float q)
{
    // Coefficients go from the constant term up to s^2, numerator first, with s = j at f. There
    // the s^2 and constant terms cancel, leaving (r / q) / (1 / (r q)) = r^2 = x.
    const float r = std::sqrt(x);
    return {{1, r / q, 1}, {1, 1 / (r * q), 1}, f};
}
Proto lowShelf(float f, float x, float q)
{
    return {{x, std::sqrt(x) / q, 1}, {1, 1 / q, 1}, f};
}
Proto highShelf(float f, float x, float q)
{
    return {{1, std::sqrt(x) / q, x}, {1, 1 / q, 1}, f};
}
Proto rootHighShelf(float f, float x, float q)
{
    // The gain goes from 1 at the bottom to a / (1 / a) = x at the top and is a, the square root
    // of x, at f.
    const float a = std::sqrt(x);
    const float r = std::sqrt(a);
    return {{1, r / q, a}, {1, r / (q * a), 1 / a}, f};
}
Proto rootLowShelf(float f, float x, float q)
{
    const float a = std::sqrt(x);
    const float r = std::sqrt(a);
    return {{x, a * r / q, a}, {1, r / q, a}, f};
}
Proto highPass(float f, float q)
{
    return {{0, 0, 1}, {1, 1 / q, 1}, f};
}
Proto lowPass(float f, float q)
{
    // The gain at f equals q, as for highPass, so a high quality makes a resonance: 8.5 in table 1
    // is about +18.6 dB.
    return {{1, 0, 0}, {1, 1 / q, 1}, f};
}

float dbPow(double e)
{
    // e counts decades of amplitude, so one unit is 20 dB: dbPow(-0.06) is -1.2 dB.
    return float(std::pow(10.0, e));
}

} // namespace

SpeakerEmu::SpeakerEmu(piapi::HostInterface& host)
    : EffectShell(host,
                  []
                  {
                      // Every output is written here: an unprocessed channel copies its own input.
                      EffectForm f;
                      f.channels = EffectForm::Channels::own;
                      return f;
                  }())
{
    setDefaultNat(paramType, 0);
    setDefaultNat(paramMidLevel, std::pow(10.0, 0.35));
    setDefaultNat(paramMidFreq, 1700);
    setDefaultNat(paramTrebleLevel, std::pow(10.0, -1.65));
    setDefaultNat(paramTrebleFreq, 6500);
    setDefaultNat(paramCombLevel, 0.125);
    setDefaultNat(paramChannels, 0);
    for (int p = 0; p < SpeakerEmuDesc::nbrParam; ++p)
        observe(p, flag);

    Table& t0 = tables[0];
    t0[0] = peak(320, dbPow(-0.06), 3);
    t0[1] = peak(1050, dbPow(0.225), 2);
    t0[2] = peak(1500, dbPow(-0.2), 3);
    t0[4] = peak(10000, dbPow(-0.5), 3);
    // The adjustable sections need values before the first updateParams(), so they are read here,
    // once the defaults are set.
    midLevel = float(natTarget(paramMidLevel));
    midFreq = float(natTarget(paramMidFreq));
    trebleLevel = float(natTarget(paramTrebleLevel));
    trebleFreq = float(natTarget(paramTrebleFreq));
    rebuildAdjustable();

    tables[1] = {
        lowShelf(73, 0.34f, 1.3f), highPass(73, 1.25f),          peak(144, 0.5f, 2),
        peak(180, 1.5f, 2),        peak(300, 0.85f, 5),          peak(620, 0.65f, 7),
        highShelf(760, 0.98f, 20), peak(920, 1.6f, 10),          highShelf(1100, 1.02f, 15),
        peak(1580, 0.34f, 4),      highShelf(2200, 0.25f, 1.6f), rootHighShelf(3300, 0.75f, 0.707f),
        lowPass(3600, 8.5f),       peak(5000, 2.25f, 7),         rootHighShelf(7000, 1.05f, 18),
        peak(9700, 3.25f, 4)};
    tables[2] = {lowShelf(73, 0.34f, 1.3f),
                 highPass(73, 1.25f),
                 peak(130, 0.5f, 2),
                 peak(170, 2, 2.7f),
                 rootLowShelf(300, 0.8f, 0.5f),
                 rootHighShelf(870, 1.1f, 6),
                 rootHighShelf(1780, 1.4f, 4.7f),
                 lowPass(3750, 0.8f),
                 highShelf(3720, 0.94f, 20),
                 lowPass(6000, 0.8f),
                 highShelf(8500, 1.25f, 4),
                 highShelf(10000, 0.01f, 1),
                 peak(1000, 1, 1),
                 peak(1000, 1, 1),
                 peak(1000, 1, 1),
                 peak(1000, 1, 1)};
    for (int s = 8; s < maxSections; ++s)
        t0[size_t(s)] = peak(1000, 1, 1); // unused slots, flat

    // Storage for the largest arrangement, so that no rearrangement allocates.
    bank.resize(maxSections, nbrChannels);
    bank.setLayout(nbrSectionsOf[0], nbrChannels);
}

void SpeakerEmu::rebuildAdjustable()
{
    Table& t0 = tables[0];
    t0[3] = rootHighShelf(midFreq, midLevel, 1.5f);
    // Three equal shelves in series share the treble gain, so each takes its cube root: the
    // default of -33 dB becomes three times -11 dB.
    const float x = std::cbrt(trebleLevel);
    for (int s = 5; s < 8; ++s)
        t0[size_t(s)] = rootHighShelf(trebleFreq, x, 0.75f);
}

void SpeakerEmu::designBank()
{
    const Table& t = tables[type];
    const int nbrChn = bank.getNbrChn();
    for (int s = 0; s < bank.getNbrStages(); ++s)
    {
        const Proto& p = t[size_t(s)];
        // Bilinear transform, pre-warped at the section's frequency (kept below Nyquist).
        const float k = dsp::fastCot(std::min(p.f / fs, 0.49f));
        // Puts s = k (1 - z^-1) / (1 + z^-1) into the prototype; inv scales the result so that
        // a[0] is 1.
        const float k2 = k * k;
        const float inv = 1 / (p.a[2] * k2 + p.a[1] * k + p.a[0]);
        const float b[3] = {(p.b[2] * k2 + p.b[1] * k + p.b[0]) * inv,
                            2 * (p.b[0] - p.b[2] * k2) * inv,
                            (p.b[2] * k2 - p.b[1] * k + p.b[0]) * inv};
        const float a[3] = {1, 2 * (p.a[0] - p.a[2] * k2) * inv,
                            (p.a[2] * k2 - p.a[1] * k + p.a[0]) * inv};
        for (int c = 0; c < nbrChn; ++c)
            bank.setBiquad(s, c, b, a);
    }
}

int SpeakerEmu::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    // 0 marks the bank as not arranged, so the next render() designs it for the new rate.
    arrangedChn = 0;
    // The comb delay is fixed in time, 24 samples at 44100 Hz, so it becomes 26 at 48000 Hz.
    combDelay = int(std::lround(sampleFreq * 24 / 44100));
    // A power-of-two ring that holds the longest comb and a block.
    const int need = int(std::ceil(sampleFreq * maxCombTime)) + maxBlockLen + 1;
    // At 44100 Hz with blocks of 512, need is 221 + 512 + 1 = 734 and the ring gets 1024 samples.
    // The power of two lets a bitwise AND with ringMask wrap the positions.
    int len = 1;
    while (len < need)
        len *= 2;
    ringMask = len - 1;
    for (auto& r : ring)
        r.assign(size_t(len), 0.0f);
    for (auto& a : aside)
        a.assign(size_t(maxBlockLen), 0.0f);
    type = -1; // redesign for whatever type the parameters hold
    flag.set();
    updateParams(true);
    clearBuffers();
    return 0;
}

void SpeakerEmu::updateParams(bool force)
{
    if (!flag.isSet() && !force)
        return;
    flag.clear();
    const int t = std::clamp(int(std::lround(natTarget(paramType))), 0, nbrTypes - 1);
    midLevel = float(natTarget(paramMidLevel));
    midFreq = float(natTarget(paramMidFreq));
    trebleLevel = float(natTarget(paramTrebleLevel));
    trebleFreq = float(natTarget(paramTrebleFreq));
    combLevel = float(natTarget(paramCombLevel));
    if (t != type)
    {
        type = t;
        arrangedChn = 0;
    }
    if (type == 0)
    {
        // Type 0 is the one table that depends on parameters. If the bank is already arranged,
        // render() sees no change to act on, so the redesign has to happen here; otherwise
        // render() does it.
        rebuildAdjustable();
        if (arrangedChn != 0)
            designBank();
    }
    const int chn = int(std::lround(natTarget(paramChannels)));
    // Bit c selects channel c, so 5 means channels 0 and 2; 0 selects them all.
    mask = chn != 0 ? std::uint32_t(chn) : ~0u;
}

void SpeakerEmu::clearBuffers()
{
    writePos = 0;
    bank.clearBuffers();
    for (auto& r : ring)
        std::fill(r.begin(), r.end(), 0.0f);
}

void SpeakerEmu::comb(float* const dst[], int nbrChn, int n)
{
    const float g = -combLevel;
    for (int c = 0; c < nbrChn; ++c)
    {
        float* r = ring[c].data();
        float* y = dst[c];
        int w = writePos;
        for (int i = 0; i < n; ++i)
        {
            // The sample is stored before the echo is added, so the comb has no feedback and its
            // gain stays between 1 - combLevel and 1 + combLevel for levels from 0 to 1.
            r[w] = y[i];
            // The AND also wraps negative positions: w = 3 with a delay of 24 gives -21, which is
            // 1003 in a ring of 1024.
            y[i] += g * r[(w - combDelay) & ringMask];
            w = (w + 1) & ringMask;
        }
    }
    // Advanced once after all channels, because each of them starts from the same writePos.
    writePos = (writePos + n) & ringMask;
}

bool SpeakerEmu::isSelected(int c) const
{
    // Shifting a 32-bit mask by 32 or more is undefined, so the test on c comes first; channels
    // from 32 up count as not selected.
    return c < 32 && (mask >> c & 1u) != 0;
}

void SpeakerEmu::render(const EffectBlock& b)
{
    const int n = b.nbrSpl;
    if (b.nbrSrcChn <= 0)
    {
        for (int c = 0; c < b.nbrDstChn; ++c)
            std::fill(b.dst[c], b.dst[c] + n, 0.0f);
        return;
    }
    // The bank is arranged here, after this block's parameters, so that a type change takes
    // effect at once rather than on one block of mixed sections.
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    // Also true after a reset or a type change, since both set arrangedChn to 0.
    if (nbrChn != arrangedChn)
    {
        bank.reconfigure(nbrSectionsOf[type], nbrChn);
        arrangedChn = nbrChn;
        designBank();
    }
    float* out[nbrChannels];
    // A deselected channel runs into its aside buffer, so selecting it again doesn't resume from
    // outdated filter and comb memories.
    for (int c = 0; c < nbrChn; ++c)
        out[c] = isSelected(c) ? b.dst[c] : aside[c].data();
    bank.processBlock(out, b.src, n);
    comb(out, nbrChn, n);
    // Runs upward from channel 0, so dst[0] is already final when a selected channel beyond those
    // in the bank copies it.
    for (int c = 0; c < b.nbrDstChn; ++c)
    {
        if (!isSelected(c))
        {
            const float* s = b.src[c < b.nbrSrcChn ? c : 0];
            if (s != b.dst[c])
                std::copy(s, s + n, b.dst[c]);
        }
        else if (c >= nbrChn)
            std::copy(b.dst[0], b.dst[0] + n, b.dst[c]);
    }
}

} // namespace mfx::pi::spkem
