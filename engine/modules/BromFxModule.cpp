/*
 * Stores the sample rate, the one value this class updates.
 */
#include "engine/modules/BromFxModule.h"

BromFxModule::BromFxModule(double sampleRate) : rate(sampleRate) {}

void BromFxModule::setSampleRate(double r)
{
    rate = r < 2000.0 ? 44100.0 : r;
}
