#pragma once

#include <string>
#include <vector>

namespace mfx::piapi
{

// The identity of an effect.
class PluginInfo
{
public:
    std::string id;                // short lower-case identifier, e.g. "specfreeze"
    std::string name;              // name variants separated by '\n'
    std::vector<std::string> tags; // category words, e.g. "reverb"
    int chnPref = 0;               // channel preference; stored, read by nothing
};

} // namespace mfx::piapi
