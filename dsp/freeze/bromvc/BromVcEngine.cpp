/*
 * Creates the voices once, then resets them all at each sample rate it is given.
 */
#include "dsp/freeze/bromvc/BromVcEngine.h"

BromVcEngine::BromVcEngine(double sampleRate)
{
    for (auto& v : voices)
    {
        v = std::make_unique<mfx::pi::sfreeze::SpectralFreeze>(host);
    }
    // Voices must be reset before their first process call.
    resetVoices(sampleRate);
}

void BromVcEngine::setSampleRate(double rate)
{
    resetVoices(rate);
}

void BromVcEngine::resetVoices(double rate)
{
    for (auto& v : voices)
    {
        int latency = 0; // the voices add none that anyone compensates
        v->reset(rate, blockLength, latency);
    }
}
