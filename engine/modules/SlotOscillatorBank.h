#pragma once

#include "engine/modules/Wavetables.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rsplold
{
class InterpPack;
class MipMapFlt;
class ResamplerFlt;
} // namespace rsplold

namespace modules
{

struct PitchTables;

// The wavetable oscillator of the ring/amp modulation and Tandrel modules: the 39 wavetables,
// each read per channel by its own mip-mapped reader, of which one sounds at a time while the
// one selected before fades out over 20 ms. The oscillator can restart its waveform at the
// rising zero crossings of the module's input, crossfading from the free-running one.
//
// Everything is allocated at construction; run allocates nothing.
class SlotOscillatorBank
{
public:
    static constexpr int32_t nbrSlots = wavetableCount;
    static constexpr int32_t tableLen = wavetableLen;
    static constexpr int32_t maxBlock = 64;
    static constexpr int32_t tailLen = 256;
    // A sync point late in a block needs 63 + syncLen tail samples; above 264600 Hz the sync
    // crossfade keeps this length so that it stays within the tail.
    static constexpr int32_t maxSyncLen = tailLen - maxBlock;

    explicit SlotOscillatorBank(double rate);
    ~SlotOscillatorBank();
    SlotOscillatorBank(const SlotOscillatorBank&) = delete;
    SlotOscillatorBank& operator=(const SlotOscillatorBank&) = delete;

    // The slot and sync fade steps and the sync length; tables and readers stay.
    void setSampleRate(double rate);

    // Deletes every reader, then creates, fills and binds them anew at pitch 0, position 0.
    void setUpResamplers();
    void releaseResamplers();

    // One block of n samples (1 to 64) into sum(0) and sum(1): slot choice, table steps per
    // sample G, the spread value v and its left and right factors E and D, the sync switch and
    // the module's input channels, which the sync detector reads.
    void run(const PitchTables& tables, int32_t slot, double step, float spread, float factorL,
             float factorR, bool sync, const float* inL, const float* inR, int32_t n);

    const float* sum(int32_t c) const { return c == 0 ? sumL : sumR; }
    const float* table(int32_t c, int32_t slot) const
    {
        return &tables[(size_t(c) * nbrSlots + size_t(slot)) * tableLen];
    }
    float getSlotGain(int32_t slot) const { return slotGain[slot]; }
    bool isSlotActive(int32_t slot) const { return slotActive[slot]; }
    int32_t getSyncLen() const { return syncLen; }
    float getSyncFadeStep() const { return syncFadeStep; }
    float getSlotFadeStep() const { return slotFadeStep; }
    const rsplold::ResamplerFlt& reader(int32_t c, int32_t slot) const { return *res[c][slot]; }

private:
    struct SyncState
    {
        float prevIn = -1e-8f;
        int32_t hold = 0;
        int32_t xfPos = 0;
        int32_t xfStart = 0;
        int32_t xfEnd = 0;
        float xfGain = 0.0f;
        bool xfActive = false;
        float tail[tailLen] = {};
    };

    float* slotBuf(int32_t c, int32_t slot)
    {
        return &slotBufs[(size_t(c) * nbrSlots + size_t(slot)) * maxBlock];
    }
    void renderSynced(int32_t c, int32_t slot, const float* in, int32_t n);
    void mixSlot(int32_t slot, int32_t n);

    std::vector<float> tables; // [2][39][1024]
    std::unique_ptr<rsplold::InterpPack> interp[2][nbrSlots];
    std::unique_ptr<rsplold::MipMapFlt> mip[2][nbrSlots];
    std::unique_ptr<rsplold::ResamplerFlt> res[2][nbrSlots];
    std::vector<float> slotBufs;       // [2][39][64]
    std::vector<SyncState> syncStates; // [39][2]
    float slotGain[nbrSlots] = {};
    bool slotActive[nbrSlots] = {};
    int32_t prevSlot = -1;
    double prevStep = -10000000.0;
    float prevLR = -2.0f;
    float slotFadeStep = 0.0f;
    int32_t syncLen = 32;
    float syncFadeStep = 1.0f / 32.0f;
    float sumL[maxBlock] = {};
    float sumR[maxBlock] = {};
};

} // namespace modules
