/*
 * Maps a parser kind to a function that creates the parser, through a constant table searched from
 * the front. Each successful call makes a new object, which the caller owns and can destroy
 * through the base class because its destructor is virtual.
 */
#include "parser/ParserFactory.h"

#include "parser/DLIDParser.h"
#include "parser/Gs1AiParser.h"
#include "parser/HIBCParser.h"
#include "parser/MrtdParser.h"
#include "parser/SwissQrParser.h"

#include <algorithm>
#include <iterator>

namespace korvane {

namespace {

// Gives the creation of every parser class the same signature, so that the table can hold plain
// function pointers.
template <typename ParserKind>
std::unique_ptr<Parser> make() {
    return std::make_unique<ParserKind>();
}

struct ParserRegistration {
    KpParserType kind;
    std::unique_ptr<Parser> (*create)();
};

// One line per kind of parser; a kind without a line has no parser.
constexpr ParserRegistration kParsers[] = {
    {KP_PARSER_TYPE_GS1_AI, make<Gs1AiParser>},
    {KP_PARSER_TYPE_HIBC, make<HIBCParser>},
    {KP_PARSER_TYPE_DLID, make<DLIDParser>},
    {KP_PARSER_TYPE_MRTD, make<MrtdParser>},
    {KP_PARSER_TYPE_SWISS_QR, make<SwissQRParser>},
};

}  // namespace

std::unique_ptr<Parser> createParser(KpParserType kind) {
    const auto found = std::find_if(std::begin(kParsers), std::end(kParsers),
                                    [kind](const ParserRegistration& parser) { return parser.kind == kind; });
    // For an unknown kind the search stops at the end of the table, where there is no entry to
    // call.
    return found == std::end(kParsers) ? nullptr : found->create();
}

}  // namespace korvane
