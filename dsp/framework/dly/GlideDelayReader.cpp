#include "dsp/framework/dly/GlideDelayReader.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cassert>

namespace mfx::dsp::dly
{

void GlideDelayReader::setTmpBuffer(float* buf, int len)
{
    assert(buf != nullptr && len > 0);
    tmp = buf;
    tmpLen = len;
    mix::MixTable::ensureScalar();
}

void GlideDelayReader::setReadSpeedRange(double minSpeed, double maxSpeed)
{
    speedMin = minSpeed;
    speedMax = maxSpeed;
}

void GlideDelayReader::setCrossfadeLen(int len)
{
    xfadeLen = std::max(len, 1);
}

void GlideDelayReader::setDelayTime(double time, int len)
{
    timePrev = timeCur;
    timeTarget = time;
    transLen = len;
    pos = 0;
    pendingLen = -1;
    crossfade = true;
    const int m = len >> line->getOvrsplL2(); // at the line's base rate
    if (m > 0)
    {
        const double speed = (timePrev - timeTarget) * line->getSampleFreq() / double(m) + 1.0;
        crossfade = !(speed >= speedMin && speed <= speedMax);
    }
    if (crossfade)
        transLen = xfadeLen;
}

void GlideDelayReader::requestDelayTime(double time, int len)
{
    if (crossfade && pos > 0)
    {
        timePending = time;
        pendingLen = len;
    }
    else
        setDelayTime(time, len);
}

void GlideDelayReader::readBlock(float dst[], int nbrSpl)
{
    assert(line != nullptr);
    int done = 0;
    while (done < nbrSpl)
    {
        const int left = nbrSpl - done;
        if (pos < 0)
        {
            line->readBlock(dst + done, left, timeCur, timeCur, done);
            return;
        }
        int piece = std::min(transLen - pos, left);
        if (crossfade)
            piece = std::min(piece, tmpLen);
        const double inv = 1.0 / double(transLen);
        const double x = double(pos) * inv;
        const double j = double(pos + piece) * inv;
        if (crossfade)
        {
            line->readBlock(tmp, piece, timePrev, timePrev, done);
            line->readBlock(dst + done, piece, timeTarget, timeTarget, done);
            // dst = old + (new - old) g, g running from x towards j.
            mix::MixTable::gen.crossfadeRamped(dst + done, tmp, dst + done, piece, float(x),
                                               float(j));
        }
        else
        {
            const double end = timePrev + (timeTarget - timePrev) * j;
            line->readBlock(dst + done, piece, timeCur, end, done);
            timeCur = end;
        }
        pos += piece;
        done += piece;
        if (pos >= transLen)
        {
            pos = -1;
            timeCur = timePrev = timeTarget;
        }
        if (pendingLen >= 0)
        {
            pendingLen = std::max(pendingLen - piece, 0);
            if (pos < 0)
                setDelayTime(timePending, pendingLen);
        }
    }
}

void GlideDelayReader::clipTimes()
{
    const double lo = line->getMinDelayTime();
    const double hi = std::max(line->getMaxDelayTime(), lo);
    for (double* t : {&timeCur, &timePrev, &timeTarget, &timePending})
        *t = std::clamp(*t, lo, hi);
}

void GlideDelayReader::jumpToTarget()
{
    if (pendingLen >= 0)
        timeTarget = timePending;
    timeCur = timePrev = timeTarget;
    clipTimes();
    pos = -1;
    pendingLen = -1;
}

} // namespace mfx::dsp::dly
