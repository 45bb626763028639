#pragma once

#include "base/KbValue.h"

#include <functional>
#include <string>
#include <vector>

// Parses an argument vector into caller-owned typed values. Options are matched by their
// exact short or long name; options with an empty short name are positional and all receive
// every argument that does not begin with "-".
class KbCommandlineOptionParser {
public:
    using Validator = std::function<bool(const KbIValue*)>;

    struct Option {
        std::string shortName;
        std::string longName;
        std::string description;  // for a positional option also the argument's name
        bool mandatory = false;
        bool takesArgument = false;  // every type but bool takes one
        bool seen = false;
        KbIValue* value = nullptr;   // not owned, never null
        Validator validator;
    };

    // Registers "-?"/"--help", bound to helpRequested().
    KbCommandlineOptionParser();
    // The help option points into the parser.
    KbCommandlineOptionParser(const KbCommandlineOptionParser&) = delete;
    KbCommandlineOptionParser& operator=(const KbCommandlineOptionParser&) = delete;

    // value must outlive the parser. An empty validator accepts every value.
    void addOption(std::string shortName, std::string longName, std::string description,
                   KbIValue& value, Validator validator = {});
    void addMandatoryOption(std::string shortName, std::string longName,
                            std::string description, KbIValue& value, Validator validator = {});

    // Stops at the first problem, which errorText() then describes; values assigned before
    // it keep what they got.
    bool parse(int argumentCount, const char* const* arguments);
    std::string errorText() const { return errorText_; }
    // Sorts the options by short name (positional ones first), then lists them.
    std::string usage();

    bool helpRequested() const { return help_.value; }

private:
    void add(std::string shortName, std::string longName, std::string description,
             KbIValue& value, Validator validator, bool mandatory);
    bool parseArgument(int& index, int argumentCount, const char* const* arguments);
    bool takePositional(const std::string& argument);
    bool checkMandatory();

    std::vector<Option> options_;
    std::string errorText_;
    std::string programName_;
    KbValue<bool> help_;
};
