#pragma once

struct BcDecoderContextCode128;

// The options of one Code 128 (or DotCode) decoding run.
struct BcDecoderSettingsCode128 {
    // The states of a run share this context.
    using Context = BcDecoderContextCode128;

    // Drop the group separator that FNC1 in first position would write.
    bool stripLeadingFnc1 = false;
    // Write the names of start, code-set and function characters into the text, in braces.
    bool debugControlCharacters = false;
};
