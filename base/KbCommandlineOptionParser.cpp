/*
 * Matches command line arguments against registered options and writes what it finds straight into
 * the callers' values. Options are registered first; parse() then walks the arguments, handing
 * each to parseArgument(), which sends anything without a leading dash to takePositional(), and
 * finally checks that the mandatory options were seen. The first failure leaves its message in
 * errorText_ and ends the walk. usage() describes the same option list, and takes the program name
 * from the last parse.
 */
#include "base/KbCommandlineOptionParser.h"

#include "base/KbString.h"

#include <algorithm>

namespace {

bool acceptAny(const KbIValue* value) { return value != nullptr; }

std::string lowered(std::string text) {
    kbToLower(text);
    return text;
}

}  // namespace

KbCommandlineOptionParser::KbCommandlineOptionParser() {
    addOption("-?", "--help", "displays this message", help_);
}

void KbCommandlineOptionParser::addOption(std::string shortName, std::string longName,
                                          std::string description, KbIValue& value,
                                          Validator validator) {
    add(std::move(shortName), std::move(longName), std::move(description), value,
        std::move(validator), false);
}

void KbCommandlineOptionParser::addMandatoryOption(std::string shortName, std::string longName,
                                                   std::string description, KbIValue& value,
                                                   Validator validator) {
    add(std::move(shortName), std::move(longName), std::move(description), value,
        std::move(validator), true);
}

// Both public registration methods end here. The value's type alone decides whether the option
// consumes a following argument, and only the value's address is kept.
void KbCommandlineOptionParser::add(std::string shortName, std::string longName,
                                    std::string description, KbIValue& value,
                                    Validator validator, bool mandatory) {
    Option option;
    option.shortName = std::move(shortName);
    option.longName = std::move(longName);
    option.description = std::move(description);
    option.mandatory = mandatory;
    option.takesArgument = value.type() != KbValueType::Bool;
    option.value = &value;
    option.validator = validator ? std::move(validator) : Validator(acceptAny);
    options_.push_back(std::move(option));
}

// A help request does not waive the mandatory options: with one missing, the result is false
// although helpRequested() is true. Callers that want to show help should test it in either case.
bool KbCommandlineOptionParser::parse(int argumentCount, const char* const* arguments) {
    errorText_.clear();
    help_.value = false;
    if (argumentCount < 1 || arguments == nullptr) {
        errorText_ = "No data to parse.";
        return false;
    }
    programName_ = arguments[0] ? arguments[0] : "";
    for (int index = 1; index < argumentCount; ++index)
        if (!parseArgument(index, argumentCount, arguments))
            return false;
    return checkMandatory();
}

// index is a reference so that an option can consume the argument after it; the loop in parse()
// then continues behind that argument.
bool KbCommandlineOptionParser::parseArgument(int& index, int argumentCount,
                                              const char* const* arguments) {
    const std::string argument = arguments[index] ? arguments[index] : "";
    if (!argument.starts_with('-'))
        return takePositional(argument);

    // The first match in list order wins, so an option registered later under the same name is not
    // reached.
    const auto option = std::find_if(options_.begin(), options_.end(), [&](const Option& o) {
        return o.shortName == argument || o.longName == argument;
    });
    if (option == options_.end()) {
        errorText_ = "Invalid command line option '" + argument + "'.";
        return false;
    }
    if (!option->takesArgument) {
        option->seen = true;
        option->value->assign(KbValue<bool>(true));
        return true;
    }
    if (index + 1 >= argumentCount) {
        errorText_ = "Missing argument for option '" + argument + "'.";
        return false;
    }
    // The next argument is taken whatever it looks like, so a value such as -5 works here, whereas
    // on its own it would be looked up as an option name.
    const std::string value = arguments[++index] ? arguments[index] : "";
    option->seen = true;
    option->value->assign(KbValue<std::string>(value));
    // The validator inspects the option's value object, not the text, so the assignment has to
    // come first.
    if (!option->validator(option->value)) {
        errorText_ = "Invalid argument '" + value + "' for option '" + argument + "'.";
        return false;
    }
    return true;
}

// An argument is an error only when no positional option is registered; otherwise each of them is
// marked as seen and assigned the same text.
bool KbCommandlineOptionParser::takePositional(const std::string& argument) {
    bool taken = false;
    for (Option& option : options_) {
        if (!option.shortName.empty())
            continue;
        option.seen = true;
        option.value->assign(KbValue<std::string>(argument));
        taken = true;
    }
    if (!taken)
        errorText_ = "Malformed command line option '" + argument + "'.";
    return taken;
}

bool KbCommandlineOptionParser::checkMandatory() {
    const auto missing = std::find_if(options_.begin(), options_.end(),
                                      [](const Option& o) { return o.mandatory && !o.seen; });
    if (missing == options_.end())
        return true;
    // A positional option has no short name to report, so its description stands in.
    errorText_ = missing->shortName.empty()
                     ? "Mandatory argument '" + missing->description + "' was not set."
                     : "Mandatory option '" + missing->shortName + "' was not set.";
    return false;
}

std::string KbCommandlineOptionParser::usage() {
    // An empty name sorts before any other, and the stable sort keeps options with equal names in
    // their registration order. The list itself is reordered, which is why this method is not
    // const.
    std::stable_sort(options_.begin(), options_.end(), [](const Option& a, const Option& b) {
        return lowered(a.shortName) < lowered(b.shortName);
    });
    std::string positionals;
    std::string lines;
    for (const Option& option : options_) {
        if (option.shortName.empty())
            positionals += option.description;
        else
            lines += "\t" + option.shortName + ", " + option.longName + " \t" +
                     option.description + "\n";
    }
    return "Syntax: " + programName_ + " [Options] [" + positionals + "]\nOptions:\n" + lines;
}
