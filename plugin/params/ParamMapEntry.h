#pragma once

// One exposed host parameter of the root node. The tree exposes none until host parameters are
// built from the content definition.
struct ParamMapEntry
{
};
