#pragma once

namespace mfx::piapi
{
class PluginDescInterface;
} // namespace mfx::piapi

// Display text of the parameters of the framework effects (types 60 to 90), made by the effect's
// own descriptor so that the text agrees with the effect's parameter description.
namespace fxtext
{
constexpr int firstFxType = 60;
constexpr int lastFxType = 90;
// Bytes of the caller's text buffer, terminating zero included
constexpr int textBufferSize = 512;

// The descriptor of a framework effect type, or null for every other type. One descriptor per
// type is built for the life of the library, on the first call; after that the calls neither
// build nor allocate, so the audio thread may ask once prepareFxDescriptors has run.
const mfx::piapi::PluginDescInterface* findFxDescriptor(int fxType);

// Builds every descriptor now.
void prepareFxDescriptors();

// value then unit into out (textBufferSize bytes), cut before the first UTF-8 character that does
// not fit whole.
void joinValueAndUnit(char* out, const char* value, const char* unit);
} // namespace fxtext

// The text of parameter paramIndex of effect type fxType at a normalised value: the value text
// immediately followed by the unit. Returns the effect's parameter count, or -1 when the type has
// no descriptor or the index is not one of its parameters; out is then left untouched. out may be
// null (only the result is wanted); reserved is not used.
int formatFxParameterText(int fxType, int paramIndex, float normalised, int reserved, char* out);
