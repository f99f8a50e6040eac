/*
 * Describes the echo's parameters as compile-time rows, which the constructor turns into
 * parameters at fixed indices. The two channels have parallel rows that differ in their labels, so
 * one loop can add them. The indices must agree with the constants by which the Delay class reads
 * its values.
 */
#include "dsp/modulation/dly1/DelayDesc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::dly1
{

namespace
{

using namespace row;

constexpr ParamRow mixRows[] = {
    mapped(Tpl::pseudoLog, "MixI\nMix In\nInput mix\nInput mix level", 0, 10, "dB", 4, "%+5.1f"),
    mapped(Tpl::pseudoLog, "MixD\nMix Dly\nDelay mix\nDelay mix level", 0, 10, "dB", 4, "%+5.1f"),
};

// Time (seconds, shown in milliseconds), feedback and filter of one channel
constexpr ParamRow channelRows[DelayDesc::nbrChannels][3] = {
    {
        mapped(Tpl::log, "TL\nTime L\nTime Left", 0.015625, 4, "ms", 2, "%6.1f"),
        lin("FbkL\nFdbk L\nFeedback L\nFeedback Left", 0, 1, "%", 1, "%5.1f"),
        lin("FltL\nFilter L\nFilter Left", -1, 1, "%", 1, "%+6.1f"),
    },
    {
        mapped(Tpl::log, "TR\nTime R\nTime Right", 0.015625, 4, "ms", 2, "%6.1f"),
        lin("FbkR\nFdbk R\nFeedback R\nFeedback Right", 0, 1, "%", 1, "%5.1f"),
        lin("FltR\nFilter R\nFilter Right", -1, 1, "%", 1, "%+6.1f"),
    },
};

constexpr ParamRow linkRow = choice("Link\nChn Link\nChannel Link", "Off\nOn");
constexpr ParamRow pingPongRow =
    mapped(Tpl::sCurve, "PP\nPiPo\nPing-pong\nPing-pong feedback", 0, 1, "%", 1, "%5.1f");

// The three rows of a channel fill consecutive indices: 2 to 4 for the left and 6 to 8 for the
// right. The mix levels take 0 and 1, the link 5 and the ping-pong 9, which covers all ten.
constexpr int channelBase[DelayDesc::nbrChannels] = {2, 6};
constexpr int linkIndex = 5;
constexpr int pingPongIndex = 9;

// A malformed mix or channel row stops the build here instead of showing up at run time.
static_assert(allValid(mixRows) && allValid(channelRows[0]) && allValid(channelRows[1]));

} // namespace

DelayDesc::DelayDesc() : EffectDesc(nbrParam, "delay1", "Delay", {"delay"}, 2)
{
    addRows(getDescSet(), 0, mixRows);
    for (int c = 0; c < nbrChannels; ++c)
        addRows(getDescSet(), channelBase[c], channelRows[c]);
    getDescSet().add(linkIndex, makeParam(linkRow, 0));
    getDescSet().add(pingPongIndex, makeParam(pingPongRow, 0));
}

} // namespace mfx::pi::dly1
