#pragma once

#include "plugin/commands/CommandIds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Tree address of the shape generator a record concerns.
struct GeneratorAddress
{
    int32_t rk = 0;
    int32_t lv = 0;
    int32_t fx = 0;
    int32_t sg = 0;

    static constexpr GeneratorAddress none() { return {-1, -1, -1, -1}; }
    static constexpr GeneratorAddress zero() { return {0, 0, 0, 0}; }

    bool operator==(const GeneratorAddress& o) const
    {
        return rk == o.rk && lv == o.lv && fx == o.fx && sg == o.sg;
    }
    bool operator!=(const GeneratorAddress& o) const { return !(*this == o); }
};

// One command (editor to processor) or reply (processor to editor). The poster allocates the
// record and its payloads; whoever takes it out of a ring owns it and everything it points to.
// A handler that keeps or frees a payload itself nulls the pointer first.
struct PostedCommand
{
    uint8_t kind = 0; // 1 command from the editor, 0 reply
    int32_t id = 0;
    uint8_t live = 1; // cleared when dropped by a flood guard or consumed by a handler
    GeneratorAddress address;
    float values[3] = {0.0f, 0.0f, 0.0f};
    int32_t reserved = 0;
    int32_t ints[4] = {0, 0, 0, 0};
    void* object = nullptr; // payload, typed by id
    char* block = nullptr;  // zero-terminated text, freed for every id
    void* extra = nullptr;  // trigger record, ReplyId::generatorDisplay only
};

static_assert(sizeof(void*) != 8 || sizeof(PostedCommand) == 88,
              "PostedCommand is an 88-byte record on 64-bit targets");

using CommandBatch = std::vector<PostedCommand*>;

// A payload whose type lives above the command road (a shape, the view snapshots, an edit
// snapshot): the road frees it through this base without knowing the type. Records of the ids
// that carry one (see PostedCommand.cpp) hold it as `object` through payloadObject().
class RecordPayload
{
public:
    virtual ~RecordPayload() = default;
    // For a record that no consumer saw: frees what the consumer would have taken out of it.
    virtual void discardTaken() {}
};

inline void* payloadObject(RecordPayload* payload)
{
    return payload;
}
inline RecordPayload* recordPayloadOf(void* object)
{
    return static_cast<RecordPayload*>(object);
}

// The trigger display of a generator that reply 511 carries as `extra`: the seven words the
// generator engine keeps, its trigger-input flag and whether the transport plays.
struct TriggerRecord
{
    float inputs[2] = {0.0f, 0.0f};
    float outputs[2] = {0.0f, 0.0f};
    float pulses[2] = {0.0f, 0.0f};
    int32_t slot = 0;
    uint8_t inputFlag = 0;
    uint8_t playing = 0;
};

static_assert(sizeof(TriggerRecord) == 32, "reply 511 carries a 32-byte trigger record");

// Payload allocation; the record owns what these return once they are attached to it.
float* makeValuePayload(float value);                           // ReplyId::valueReport
float* makeSpectrumPayload(const float bands[32]);              // ReplyId::spectrum
int32_t* makeIndexArray(const int32_t* indexes, int32_t count); // reorderShapes, count = int0
char* makeTextBlock(const char* text, size_t capacity = 512);   // zero-filled, truncated to fit
void freeTextBlock(char* block);

// Frees a record after it has been handled or consumed, with the payloads that belong to it by
// its id. Payloads that the consumer takes by contract (the value report, the spectrum, the view
// records of the node views, the header text of a preset load) are not freed here. A null record is
// ignored.
void deletePostedCommand(PostedCommand* record);

// Frees a record that no handler or consumer has seen: everything deletePostedCommand frees and
// also the payloads a consumer would have taken.
void discardUnseenCommand(PostedCommand* record);

// Discards every record of the batch as unseen and empties it (capacity is kept).
void discardUnseenBatch(CommandBatch& batch);

// Keeps only the newest records of a flooded batch: when it holds more than 16384 records, the
// oldest 16383 travelling ones are marked dead; then every dead travelling record is deleted and
// the survivors stay in posting order. `spill` is scratch space, empty on return.
void applyFloodGuard(CommandBatch& batch, CommandBatch& spill);

constexpr size_t floodLimit = 16384;
