#include "util/strings.h"

std::string TextBefore(const std::string& separator, const std::string& text) {
  if (separator.empty()) return text;
  const std::size_t at = text.find(separator);
  return at == std::string::npos ? text : text.substr(0, at);
}
