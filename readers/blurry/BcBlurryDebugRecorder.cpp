/*
 * Gathers what the decoding stages cropped and matched into one JSON document held in process-wide
 * state. recordCroppedStage stores a waveform and its table, recordPositionMatch resolves row
 * indices against that table, and recordStage adds the stage's indices, delivers the document and
 * empties it. The expected text and symbology stay set across stages. recordCroppedStage and
 * recordStage do not test whether recording is on, so that check is left to their callers.
 */
#include "readers/blurry/BcBlurryDebugRecorder.h"

#include "engine/BcSymbology.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcIPatternTableAccessor.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableCache.h"

#include <json/value.h>

#include <utility>

namespace {

constexpr auto ean13 = static_cast<int32_t>(BcSymbology::ean13);
constexpr auto upca = static_cast<int32_t>(BcSymbology::upca);

struct RecorderState {
    // Kept across stages: recordStage clears the document but not the table, which stays until
    // recordCroppedStage replaces it.
    std::shared_ptr<const BcPatternTable> table;
    std::string expectedText;
    int32_t expectedSymbology = 0;
    Json::Value recorded;
    std::function<void(const Json::Value&)> sink;
};

// Made once and never destroyed: a reading that still runs while the process exits finds it intact.
RecorderState& state() {
    static RecorderState& made = *new RecorderState;
    return made;
}

// Each byte becomes a JSON number; a count of 0 gives an empty array, not a null value.
Json::Value samples(const unsigned char* data, size_t count) {
    Json::Value array(Json::arrayValue);
    for (size_t i = 0; i < count; ++i)
        array.append(data[i]);
    return array;
}

// Whether the expected text can render the position at all.
bool textFits(int32_t symbology, int32_t position, int32_t symbolCount) {
    switch (static_cast<BcSymbology>(symbology)) {
    case BcSymbology::ean13:
    // UPC-A is held in the same 13-digit form as EAN-13, so a 12-digit text has to be padded
    // before this test.
    case BcSymbology::upca: return state().expectedText.size() == 13;
    case BcSymbology::ean8:
    case BcSymbology::upce: return state().expectedText.size() == 8;
    // The last three positions have no pattern from the text: with a symbolCount of 10, positions
    // 0 to 6 pass and 7 to 9 do not.
    case BcSymbology::code93: return position < symbolCount - 3;
    // The text's own length is the limit here, not symbolCount: five digits cover positions 0 to
    // 4.
    case BcSymbology::msiPlessey: return position < static_cast<int32_t>(state().expectedText.size());
    default: return true;
    }
}

}  // namespace

void BcBlurryDebugRecorder::setExpectedCode(const std::string& text, int32_t symbology) {
    state().expectedText = text;
    state().expectedSymbology = symbology;
}

void BcBlurryDebugRecorder::setDocumentSink(std::function<void(const Json::Value&)> sink) {
    state().sink = std::move(sink);
}

bool BcBlurryDebugRecorder::isRecording(int32_t symbology) {
    // The test for 0 keeps a query for bit 0 from matching the switched-off state.
    return state().expectedSymbology != 0 && symbology == state().expectedSymbology;
}

std::optional<Waveform<unsigned char>> BcBlurryDebugRecorder::expectedWaveform(
    const BcBlurrySymbologyGeometry& symbology, int32_t position, int32_t symbolCount) {
    const auto bit = static_cast<int32_t>(symbology.getSymbology());
    if (!isRecording(bit))
        return std::nullopt;
    // The padded text is written back to the shared state, so later calls find 13 characters and
    // do not pad again.
    if ((bit == ean13 || bit == upca) && state().expectedText.size() == 12)
        state().expectedText.insert(0, 1, '0');
    if (!textFits(bit, position, symbolCount))
        return std::nullopt;
    const auto accessor = createPatternTableAccessor(static_cast<uint32_t>(bit), state().table);
    if (!accessor)
        return std::nullopt;
    return accessor->expectedPattern(position, symbolCount, state().expectedText);
}

void BcBlurryDebugRecorder::recordPositionMatch(const BcBlurrySymbologyGeometry& symbology, int32_t position,
                                                int32_t symbolCount, const std::vector<BcBlurryPatternMatch>& matches) {
    if (state().expectedSymbology == 0)
        return;
    const std::optional<Waveform<unsigned char>> expected = expectedWaveform(symbology, position, symbolCount);
    state().recorded["true_engine_waveform"] =
        expected ? samples(expected->data(), expected->size()) : Json::Value(Json::arrayValue);
    state().recorded["pre_matching_crop_size_start"] = symbology.leftMargin();
    Json::Value best(Json::arrayValue);
    Json::Value matching(Json::arrayValue);
    // Without a table there are no rows to read.
    const size_t rows = state().table ? state().table->rows().size() : 0;
    for (const BcBlurryPatternMatch& match : matches) {
        // Row indices default to -1 and are only meaningful for the stored table. Skipping a match
        // here leaves it out of both arrays, so best_matches and matching stay parallel, entry for
        // entry.
        if (match.rowIndex < 0 || static_cast<size_t>(match.rowIndex) >= rows)
            continue;
        const BcPatternRow& row = state().table->rows()[static_cast<size_t>(match.rowIndex)];
        Json::Value values(Json::arrayValue);
        values.append(row.values[0]);
        values.append(row.values[1]);
        best.append(values);
        Json::Value entry;
        entry["engine_stage_wave"] = samples(row.samples.data(), row.length);
        entry["index"] = match.rowIndex;
        entry["offset"] = match.shift;
        matching.append(entry);
    }
    state().recorded["best_matches"] = best;
    state().recorded["matching"] = matching;
}

void BcBlurryDebugRecorder::recordCroppedStage(const KbVector<unsigned char>& waveform,
                                               std::shared_ptr<const BcPatternTable> table) {
    state().recorded["cropped_stage_waveform"] = samples(waveform.data(), waveform.size());
    // Position records and expected patterns read this table, so this call has to precede those of
    // the same stage.
    state().table = std::move(table);
}

void BcBlurryDebugRecorder::recordStage(int32_t tableIndex, int32_t stageIndex, int32_t stageCount) {
    state().recorded["table_index"] = tableIndex;
    state().recorded["stage_index"] = stageIndex;
    state().recorded["stage_count"] = stageCount;
    // The sink receives a reference to a document that is cleared as soon as it returns, so a sink
    // that keeps the data must copy it. Without a sink the stage's document is dropped.
    if (state().sink)
        state().sink(state().recorded);
    state().recorded.clear();
}

const Json::Value& BcBlurryDebugRecorder::document() { return state().recorded; }
