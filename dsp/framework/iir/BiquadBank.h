#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/iir/Biquad4Simd.h"

#include <vector>

namespace mfx::dsp::iir
{

// Any number of stages on any number of channels over as many four-lane groups as needed,
// wired so that the lanes are kept busy. The coefficients and memories of every (stage,
// channel) pair survive a change of arrangement. Storage only grows: a user that reserves its
// largest arrangement with resize() never allocates afterwards.
class BiquadBank
{
public:
    enum Layout : int
    {
        Layout_PARALLEL = 0, // lane = channel within a quad of channels, one group per stage
        Layout_SERIAL,       // lane = stage within a run of four, one row of groups per channel
        Layout_2X2           // two stages on two channels in one group
    };

    struct Location
    {
        int group;
        int lane;
    };

    BiquadBank() = default;

    // Frames per interleaving pass and the scratch it needs (4 floats a frame).
    void setChunkLength(int frames);

    // Sizes storage, chooses the layout and makes every group in use neutral and cleared: all
    // coefficients are lost (reconfigure keeps them).
    void setLayout(int nbrStages, int nbrChn);
    // Grows storage for the arrangement; never shrinks, keeps counts and layout.
    void resize(int nbrStages, int nbrChn);
    // New counts, keeping the coefficients and memories of every pair that exists in both.
    void reconfigure(int nbrStages, int nbrChn);

    // One section, from the next sample on; its memories stay.
    void setBiquad(int stage, int chn, const float b[3], const float a[3]);
    void getBiquad(int stage, int chn, float b[3], float a[3]) const;
    void getMem(int stage, int chn, float mem[4]) const;
    void clearBuffers();

    // nbrChn pointers each; in place allowed.
    void processBlock(float* const dst[], const float* const src[], int nbrSpl);

    int getLayout() const { return layout; }
    int getNbrGroupsInUse() const { return nbrGroupsInUse; }
    int getGroupsPerRow() const { return groupsPerRow; }
    int getNbrStages() const { return nbrStages; }
    int getNbrChn() const { return nbrChn; }
    Location locate(int stage, int chn) const;

private:
    // The saved form of one section: coefficients, then x1, x2, y1, y2 (newest first).
    struct Slot
    {
        float b[3];
        float a[3];
        float mem[4];
    };

    void saveSlots();

    std::vector<Biquad4Simd, fstb::AllocAlign<Biquad4Simd, 16>> groups;
    std::vector<float, fstb::AllocAlign<float, 16>> scratch;
    int chunkLength = 256;
    int nbrStages = 0;
    int nbrChn = 0;
    int groupsPerRow = 0;
    int nbrGroupsInUse = 0;
    int layout = Layout_PARALLEL;
    std::vector<Slot> slots; // stage * nbrChn + channel
};

} // namespace mfx::dsp::iir
