#pragma once

#include "base/Waveform.h"
#include "readers/blurry/BcBlurryPatternMatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Json {
class Value;
}

class BcBlurrySymbologyGeometry;
class BcPatternTable;

// A development aid for judging the stage decoding on a code whose text is known: once an
// expected code is set, the decoding of that symbology writes what each stage cropped and
// what each position matched into one process-wide JSON document, which a stage's end hands
// to the sink and clears. Off until an expected code is set. The state takes no lock: one
// thread at a time.
class BcBlurryDebugRecorder {
public:
    // Records the decoding of this symbology bit from now on (bit 0: recording off).
    static void setExpectedCode(const std::string& text, int32_t symbology);
    // Where each stage's document goes before it is cleared; none by default.
    static void setDocumentSink(std::function<void(const Json::Value&)> sink);
    static bool isRecording(int32_t symbology);

    // The pattern the expected text renders at the position, in the table of the stage
    // recorded last; none for another symbology, a text that cannot fill the position, or
    // before a stage was recorded. A 12-digit EAN-13 or UPC-A text is taken with a leading 0.
    static std::optional<Waveform<unsigned char>> expectedWaveform(const BcBlurrySymbologyGeometry& symbology,
                                                                    int32_t position, int32_t symbolCount);
    // The expected pattern of the position and every match's row: values and pattern.
    static void recordPositionMatch(const BcBlurrySymbologyGeometry& symbology, int32_t position,
                                    int32_t symbolCount, const std::vector<BcBlurryPatternMatch>& matches);
    // The stage's waveform; its table becomes the one the next records read.
    static void recordCroppedStage(const KbVector<unsigned char>& waveform,
                                   std::shared_ptr<const BcPatternTable> table);
    // Ends a stage: writes where it stood, hands the document to the sink and clears it.
    static void recordStage(int32_t tableIndex, int32_t stageIndex, int32_t stageCount);

    // The document as it stands.
    static const Json::Value& document();
};
