#pragma once

class BackgroundWorker;
struct ExportPlaces;

// What the processor lends the DSP objects of its tree beyond a block: the background worker,
// for work that must leave the audio thread (the slot recorder's), and where takes are exported
// (the volume module's and the slot recorder's files). Both outlive the tree; either may be null
// where a tree runs without a processor.
struct FxServices
{
    BackgroundWorker* worker = nullptr;
    const ExportPlaces* exports = nullptr;
};
