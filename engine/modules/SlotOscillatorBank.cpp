/*
 * Renders the selected wavetable per channel and sums it with those still fading out. run marks
 * the chosen slot active, sets its pitch, renders each audible slot into its own buffer and lets
 * mixSlot add the buffers up under their gains. With sync on, renderSynced takes the place of the
 * plain read and restarts the waveform at input crossings. Reader positions, slot gains and sync
 * states carry on from block to block.
 */
#include "engine/modules/SlotOscillatorBank.h"

#include "engine/modules/PitchScale.h"
#include "engine/modules/rsplold/InterpFlt.h"
#include "engine/modules/rsplold/MipMapFlt.h"
#include "engine/modules/rsplold/ResamplerFlt.h"

#include <algorithm>
#include <cstring>

namespace modules
{

SlotOscillatorBank::SlotOscillatorBank(double rate)
    : tables(size_t(2) * nbrSlots * tableLen), slotBufs(size_t(2) * nbrSlots * maxBlock, 0.0f),
      syncStates(size_t(nbrSlots) * 2)
{
    setSampleRate(rate);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t s = 0; s < nbrSlots; ++s)
            std::memcpy(&tables[(size_t(c) * nbrSlots + size_t(s)) * tableLen], wavetable(s),
                        sizeof(float) * tableLen);
    setUpResamplers();
}

// Defined here because the header only forward-declares the reader types, and deleting them needs
// their full definitions.
SlotOscillatorBank::~SlotOscillatorBank()
{
    releaseResamplers();
}

void SlotOscillatorBank::setSampleRate(double rate)
{
    slotFadeStep = float(50.0 / rate);
    // The sync crossfade lasts as long as 32 samples at 44100 Hz: step 1/32 and length 32 there,
    // 1/64 and 64 at 88200 Hz.
    syncFadeStep = float(44100.0 / (rate * 32.0));
    syncLen = int32_t(1.0f / syncFadeStep);
    if (syncLen > maxSyncLen)
    {
        syncLen = maxSyncLen;
        syncFadeStep = 1.0f / float(maxSyncLen);
    }
}

void SlotOscillatorBank::releaseResamplers()
{
    for (int32_t s = 0; s < nbrSlots; ++s)
        for (int32_t c = 0; c < 2; ++c)
        {
            interp[c][s].reset();
            // Null at the first call, which comes from the constructor before a reader exists.
            if (mip[c][s] != nullptr)
                mip[c][s]->clearSample();
            mip[c][s].reset();
            res[c][s].reset();
        }
}

void SlotOscillatorBank::setUpResamplers()
{
    releaseResamplers();
    float source[tableLen];
    for (int32_t s = 0; s < nbrSlots; ++s)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            interp[c][s] = std::make_unique<rsplold::InterpPack>();
            mip[c][s] = std::make_unique<rsplold::MipMapFlt>();
            res[c][s] = std::make_unique<rsplold::ResamplerFlt>();
        }
        // The right channel's copy serves both.
        std::memcpy(source, table(1, s), sizeof source);
        for (int32_t c = 0; c < 2; ++c)
        {
            rsplold::MipMapFlt& m = *mip[c][s];
            m.setLoop();
            m.prepareSample(rsplold::InterpPack::getLenPre(), rsplold::InterpPack::getLenPost());
            m.fillSample(source);
            rsplold::ResamplerFlt& r = *res[c][s];
            // The reader is bound to the map and interpolator owned by mip and interp, so these
            // must stay in place as long as it is used.
            r.setSample(m);
            r.setInterp(*interp[c][s]);
            r.clearBuffers();
        }
    }
}

// Renders a slot's block, restarting its waveform at a rising zero crossing of the input that
// comes at least 2 syncLen samples after the last one, with a syncLen crossfade from the
// waveform as it would have gone on.
void SlotOscillatorBank::renderSynced(int32_t c, int32_t slot, const float* in, int32_t n)
{
    // Sync states are indexed slot first, unlike the tables and slot buffers, which are indexed
    // channel first.
    SyncState& st = syncStates[size_t(slot) * 2 + size_t(c)];
    rsplold::ResamplerFlt& r = *res[c][slot];
    float* out = slotBuf(c, slot);

    int32_t point = -1;
    for (int32_t s = 0; s < n; ++s)
    {
        // A running crossfade blocks a new restart because its tail is still being read. prevIn
        // starts slightly negative, so a first sample of 0 or more already counts as a crossing.
        if (st.hold == 0 && !st.xfActive && in[s] >= 0.0f && st.prevIn < 0.0f)
        {
            st.hold = 2 * syncLen;
            point = s;
        }
        // Counted down on every sample of the block, also after a crossing, so that hold and
        // prevIn are right for the next block.
        st.hold = std::max(0, st.hold - 1);
        st.prevIn = in[s];
    }
    if (point >= 0)
    {
        if (point > 0)
        {
            r.interpolateBlock(out, point);
            std::fill(st.tail, st.tail + point, 0.0f);
        }
        // Lets the old waveform run on for syncLen samples before the reader is reset. The tail
        // uses the same indices as the block, so tail[point] belongs to out[point].
        r.interpolateBlock(st.tail + point, syncLen);
        st.xfPos = 0;
        st.xfStart = point;
        st.xfEnd = point + syncLen;
        st.xfGain = 0.0f;
        st.xfActive = true;
        // Both calls must follow the tail rendering, as they discard the position and history it
        // continues from.
        r.resetPosition();
        r.clearBuffers();
        r.interpolateBlock(out + point, n - point);
    }
    else
        r.interpolateBlock(out, n);

    if (!st.xfActive)
        return;
    // xfPos counts from the start of the restart block and runs on into later ones. With n = 64,
    // point = 50 and syncLen = 32, this block mixes tail 50 to 63 up to gain 14/32, and the next
    // one mixes 64 to 81 up to 1.
    for (int32_t k = 0; k < n && st.xfPos < st.xfEnd; ++k, ++st.xfPos)
        if (st.xfPos >= st.xfStart)
        {
            st.xfGain = std::min(1.0f, st.xfGain + syncFadeStep);
            out[k] = (1.0f - st.xfGain) * st.tail[st.xfPos] + st.xfGain * out[k];
        }
    if (st.xfPos >= st.xfEnd)
        st.xfActive = false;
}

void SlotOscillatorBank::mixSlot(int32_t slot, int32_t n)
{
    const float* l = slotBuf(0, slot);
    const float* r = slotBuf(1, slot);
    // The gain is kept per slot, so a slot that is reselected during its fade-out rises again from
    // where it stands. At 48000 Hz a full fade takes 960 samples.
    float g = slotGain[slot];
    if (g < 1.0f && slotActive[slot])
        for (int32_t k = 0; k < n; ++k)
        {
            sumL[k] += g * l[k];
            sumR[k] += g * r[k];
            g = std::min(1.0f, g + slotFadeStep);
        }
    else if (g > 0.0f && !slotActive[slot])
        for (int32_t k = 0; k < n; ++k)
        {
            sumL[k] += g * l[k];
            sumR[k] += g * r[k];
            g = std::max(0.0f, g - slotFadeStep);
        }
    else
        for (int32_t k = 0; k < n; ++k)
        {
            sumL[k] += l[k];
            sumR[k] += r[k];
        }
    slotGain[slot] = g;
}

void SlotOscillatorBank::run(const PitchTables& pt, int32_t slotChoice, double step, float spread,
                             float factorL, float factorR, bool sync, const float* inL,
                             const float* inR, int32_t n)
{
    const int32_t slot = std::min(std::max(slotChoice, 0), nbrSlots - 1);
    // The factors are not compared themselves, so a caller has to derive them from spread for a
    // change to be noticed.
    const bool pitchChanged = step != prevStep || slot != prevSlot || spread != prevLR;
    if (slot != prevSlot)
        for (int32_t i = 0; i < nbrSlots; ++i)
            slotActive[i] = i == slot;
    if (pitchChanged)
    {
        // Only the chosen slot is retuned; one that is fading out keeps its last pitch.
        res[0][slot]->setPitch(logFrequencyIndex(pt, double(factorL) * step));
        res[1][slot]->setPitch(logFrequencyIndex(pt, double(factorR) * step));
    }

    const float* in[2] = {inL, inR};
    for (int32_t i = 0; i < nbrSlots; ++i)
    {
        // Silent slots are not rendered, so their readers stand still and go on from the same
        // position when selected again.
        if (!(slotGain[i] > 0.0f || slotActive[i]))
            continue;
        for (int32_t c = 0; c < 2; ++c)
            if (sync)
                renderSynced(c, i, in[c], n);
            else
                res[c][i]->interpolateBlock(slotBuf(c, i), n);
    }
    prevSlot = slot;
    prevStep = step;
    prevLR = spread;

    std::fill(sumL, sumL + n, 0.0f);
    std::fill(sumR, sumR + n, 0.0f);
    for (int32_t i = 0; i < nbrSlots; ++i)
        if (slotGain[i] > 0.0f || slotActive[i])
            mixSlot(i, n);
}

} // namespace modules
