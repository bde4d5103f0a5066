// Small text helpers shared by the gift reader and the dialogs. Pure
// functions on std::string; they keep no state and never throw.
#pragma once
#include <string>

// The part of text before the first occurrence of separator; the whole text
// when separator does not occur or is empty.
std::string TextBefore(const std::string& separator, const std::string& text);
