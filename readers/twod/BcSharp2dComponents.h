#pragma once

#include <functional>
#include <memory>

class BcActiveSymbologyManager;
class BcIDirectPartMarkingStage;
class BcIDotCodeStage;
class BcIPostalCodeReader;
class BcIZXingReaderLinker;
struct BcEngineComponents;

// Where the libraries of the 2D symbologies plug their readers into the sharp 2D
// reader. Each fills its slot once at start-up (from kvInstallReaders), before the
// first reader is built; a reader takes the factories present when it is built. An
// empty slot leaves that symbology unread.
struct BcSharp2dComponents {
    using LinkerFactory = std::function<std::unique_ptr<BcIZXingReaderLinker>(const BcActiveSymbologyManager&)>;

    LinkerFactory qrLinker;
    LinkerFactory maxiCodeLinker;
    LinkerFactory aztecLinker;
    LinkerFactory dataMatrixLinker;
    std::function<std::unique_ptr<BcIDotCodeStage>(const BcActiveSymbologyManager&)> dotCodeStage;
    std::function<std::unique_ptr<BcIDirectPartMarkingStage>()> directPartMarkingStage;
    std::function<std::unique_ptr<BcIPostalCodeReader>(const BcActiveSymbologyManager&)> postalCodeReader;

    // The process-wide set.
    static BcSharp2dComponents& installed();
};

// Plugs the sharp 2D reader, built from the installed 2D components, into the engine.
void kbInstallSharp2dReading(BcEngineComponents& components);
