#pragma once

#include <array>
#include <cstdint>

// A mono Schroeder-Moorer reverberator: eight parallel comb filters with a one-pole low-pass in
// their feedback, then four all-passes in series. The lengths are fixed in samples and do not
// follow the rate, so the decay time in seconds falls as the rate rises. Every buffer lives inside
// the object: a model is one fixed-size block, allocated once with its owner.
//
// A second set of combs and all-passes, 23 samples longer each (a stereo spread), is kept up to
// date and cleared with the first, but the mono path never runs it.
class ReverbModel
{
public:
    static constexpr int32_t combCount = 8;
    static constexpr int32_t allPassCount = 4;
    static constexpr int32_t stereoSpread = 23;
    static constexpr std::array<int32_t, combCount> combLengths = {1116, 1188, 1277, 1356,
                                                                   1422, 1491, 1557, 1617};
    static constexpr std::array<int32_t, allPassCount> allPassLengths = {556, 441, 341, 225};
    static constexpr float inputGain = 0.015f;
    // Both sets' buffers in one block.
    static constexpr int32_t memorySize =
        2 * (1116 + 1188 + 1277 + 1356 + 1422 + 1491 + 1557 + 1617 + 556 + 441 + 341 + 225) +
        (combCount + allPassCount) * stereoSpread;

    // Wet 1/3, room 0.5, dry 0, damping 0.5 (caller values), width 1, normal mode, all buffers
    // silent.
    ReverbModel();
    ReverbModel(const ReverbModel&) = delete; // its combs point into its own memory
    ReverbModel& operator=(const ReverbModel&) = delete;

    // Caller values in [0, 1], stored scaled as the fields below; all but setDry update.
    void setRoomSize(float x); // x * 0.28 + 0.7
    void setDamp(float x);     // x * 0.4
    void setWet(float x);      // x * 3
    void setDry(float x);      // x * 2, no update
    void setWidth(float x);
    void setMode(float x); // 0.5 or more: frozen (no caller sets it)
    float getMode() const { return mode >= 0.5f ? 1.0f : 0.0f; }

    // Recomputes the derived values from the stored fields.
    void update();
    // In place, first sets only.
    void processMono(float* buffer, int32_t count);
    // Zeroes every buffer of both sets (not in frozen mode); filter stores and indices stay.
    void mute();

    float getRoomSize() const { return roomSize; }
    float getEffectiveRoomSize() const { return effectiveRoomSize; }
    float getWet1() const { return wet1; }
    float getWet2() const { return wet2; }
    float getDamping() const { return damping; }

private:
    struct Comb
    {
        float feedback = 0.0f;
        float filterStore = 0.0f;
        float damp1 = 0.0f;
        float damp2 = 1.0f;
        float* buffer = nullptr;
        int32_t length = 0;
        int32_t index = 0;
    };
    struct AllPass
    {
        float* buffer = nullptr;
        int32_t length = 0;
        int32_t index = 0;
    };
    float gain = inputGain;
    float roomSize = 0.0f;
    float effectiveRoomSize = 0.0f;
    float damping = 0.0f;
    float effectiveDamping = 0.0f;
    float wet = 0.0f;
    float wet1 = 0.0f;
    float wet2 = 0.0f;
    float dry = 0.0f;
    float width = 0.0f;
    float mode = 0.0f;

    Comb combs[2][combCount];
    AllPass allPasses[2][allPassCount];
    std::array<float, memorySize> memory{};
};
