/*
 * Filters each channel with the tone filter, feeds it to that channel's own reverb model and mixes
 * the result with the untouched input. process cuts a call into sub-blocks that fit the dry
 * buffers, and processChunk does the work on each. The filter settings are shared by both
 * channels, while filter state and reverb model are separate. Color and Size are compared with
 * remembered values, so the models and the filter are only reconfigured on a change.
 */
#include "engine/modules/ReverbModule.h"

#include <algorithm>

ReverbModule::ReverbModule(double sampleRate, float color, float size)
    : rate(sampleRate), leftModel(std::make_unique<ReverbModel>()),
      rightModel(std::make_unique<ReverbModel>()), lastSize(size), lastWidth(size)
{
    for (ReverbModel* m : {leftModel.get(), rightModel.get()})
    {
        m->setDamp(0.5f); // damping 0.2
        m->setRoomSize(size);
        m->setWidth(size);
        m->setWet(0.5f); // wet 1.5
        m->setDry(0.5f); // dry 1
    }
    setColor(color);
}

void ReverbModule::setSampleRate(double r)
{
    // The rate must be stored first, because setColor reads it. lastColor is written by
    // processChunk alone, so a colour passed straight to setColor is not the one restored here.
    rate = r;
    setColor(lastColor);
    mute();
}

void ReverbModule::setColor(float color)
{
    tone.setColor(color, float(rate));
}

void ReverbModule::setFilter(float colorTerm, float resonance, float r)
{
    tone.setFilter(colorTerm, resonance, r);
}

void ReverbModule::mute()
{
    leftModel->mute();
    rightModel->mute();
}

void ReverbModule::process(float* left, float* right, const float* dryWet, int32_t dryWetVaries,
                           const float* color, const float* size, bool on, int32_t count)
{
    for (int32_t done = 0; done < count; done += modules::maxModuleBlock)
    {
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        // The varies flag doubles as the stride: 0 keeps pointing at the single value, 1 moves on
        // with the samples. A count of 150 runs as 64, 64 and 22, all with the same Color and
        // Size.
        processChunk(left + done, right + done, dryWet + done * dryWetVaries, dryWetVaries,
                     color[0], size[0], on, n);
    }
}

void ReverbModule::filterChannel(float* buffer, modules::ToneFilterState& state,
                                 int32_t count) const
{
    for (int32_t k = 0; k < count; ++k)
        buffer[k] = tone.process(state, buffer[k]);
}

void ReverbModule::processChunk(float* left, float* right, const float* dryWet,
                                int32_t dryWetVaries, float color, float size, bool on,
                                int32_t count)
{
    // While idle the models do not run, so a remaining tail stands still, and a changed Color or
    // Size is picked up by the next chunk that is processed.
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    // Taken before the tone filter, so the dry part of the mix is unfiltered.
    std::copy(left, left + count, dryLeft);
    std::copy(right, right + count, dryRight);

    if (!(color == lastColor))
    {
        setColor(color);
        lastColor = color;
    }
    if (!(size == lastSize))
    {
        leftModel->setRoomSize(size);
        rightModel->setRoomSize(size);
        lastSize = size;
    }
    if (!(size == lastWidth))
    {
        leftModel->setWidth(size);
        rightModel->setWidth(size);
        lastWidth = size;
    }
    for (ReverbModel* m : {leftModel.get(), rightModel.get()})
    {
        // Replaces the constructor's levels. The models give wet signal only, since mixTwoSegment
        // adds the dry part; a model's own dry level would add the filtered input on top.
        m->setWet(1.0f);
        m->setDry(0.0f);
    }

    filterChannel(left, toneLeft, count);
    leftModel->processMono(left, count);
    filterChannel(right, toneRight, count);
    rightModel->processMono(right, count);

    modules::mixTwoSegment(left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);
    if (fading)
        fade.crossfade(left, right, dryLeft, dryRight, count, on);
}
