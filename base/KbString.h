#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-string helpers. White space and letter case follow the current C locale.

// Appends the pieces of text cut at delimiter, as a line reader with that line end would
// deliver them: no piece for the empty text, none after a final delimiter.
void kbSplit(std::string_view text, char delimiter, std::vector<std::string>& pieces);
// Replaces pieces by the text cut at every non-overlapping separator, empty pieces included.
void kbSplitByString(std::string_view text, std::string_view separator,
                     std::vector<std::string>& pieces);

bool kbStartsWith(std::string_view text, std::string_view prefix);
bool kbEndsWith(std::string_view text, std::string_view suffix);

// Swaps the extension of the last path component, or appends one when it has none.
std::string kbReplaceExtension(std::string_view path, std::string_view extension);

void kbTrimLeft(std::string& text);
void kbTrimRight(std::string& text);
void kbTrim(std::string& text);
void kbToLower(std::string& text);

// Replaces at most count occurrences (a negative count means all), never rescanning an
// inserted replacement. An empty pattern replaces nothing.
void kbReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement,
                  int count);

// Whole-text match of an ECMAScript regular expression; false for an invalid pattern.
bool kbRegexMatch(const std::string& text, const char* pattern);
