#include "tool/arguments.h"

#include <charconv>

#include "util/error.h"

std::optional<int64_t> ParseWholeNumber(const std::string& text) {
  int64_t value = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  const std::optional<int64_t> value = ParseWholeNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

int NumberOption(const std::string& option, const std::string& text, int low, int high) {
  if (std::optional<int> value = WholeNumber(text, low, high)) return *value;
  throw ZoduError(option + ": expected a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", got \"" + text + "\"");
}

void BoardSizeOption(const std::string& option, const std::string& value, int& width, int& height) {
  const size_t x = value.find('x');
  std::optional<int> w, h;
  if (x != std::string::npos) {
    w = WholeNumber(value.substr(0, x), 1, MaxToolBoardSide);
    h = WholeNumber(value.substr(x + 1), 1, MaxToolBoardSide);
  }
  if (!w || !h)
    throw ZoduError(option + ": expected WxH with sides from 1 to " +
                    std::to_string(MaxToolBoardSide) + ", got \"" + value + "\"");
  width = *w;
  height = *h;
}
