#pragma once

#include "parser/ITransformationStrategy.h"
#include "parser/Result.h"

#include <string>
#include <vector>

namespace korvane {

// Parses the byte value of the first local input with a new parser of one kind, in
// the state the parser interface creates it in, and hands on the text of one field,
// or of a value inside the field's parsed JSON reached through member names.
class ParserTransformationStrategy final : public ITransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    // An object with "parser", "field" (a name or a path of names) and "inputs".
    // Values are kept as they are read: a failure leaves those read before it.
    ConfigResult configure(const Json::Value& description) override;

    ResultStatus parserKind() const { return parserKind_; }
    const std::vector<std::string>& fieldPath() const { return fieldPath_; }

private:
    TransformationData childResult(const Json::Value& value) const;
    static std::string fieldText(const ResultField& field);
    static std::string valueText(const Json::Value& value);

    ResultStatus parserKind_ = ResultStatus::gs1Ai;
    std::vector<std::string> fieldPath_;
};

}  // namespace korvane
