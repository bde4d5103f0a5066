// The numbers the subcommands take on their command lines and in scripts:
// whole decimal numbers in a range, and board sizes "WxH". One parser for
// all of them, so every subcommand refuses the same texts the same way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The largest board the tool stands in for: a screen of 8192 x 8192 pixels.
inline constexpr int MaxToolBoardSide = 8192;

// Decimal digits with an optional leading sign; nothing for any other text or
// a number beyond 64 bits. Every number the tool reads goes through it.
std::optional<int64_t> ParseWholeNumber(const std::string& text);
// ParseWholeNumber's number when it lies within low .. high.
std::optional<int> WholeNumber(const std::string& text, int low, int high);
// The same, for an option's value: ZoduError naming the option and the range.
int NumberOption(const std::string& option, const std::string& text, int low, int high);
// "WxH" with sides 1 .. MaxToolBoardSide: ZoduError naming the option otherwise.
void BoardSizeOption(const std::string& option, const std::string& value, int& width, int& height);
