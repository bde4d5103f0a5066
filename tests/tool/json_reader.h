// The JSON the tool commands print, read back strictly for the tests: every
// value with its kind, numbers with their text, strings unescaped.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A JSON value as the tests read it back; numbers keep their text too.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } Type = Null;
  bool Boolean = false;
  double Value = 0;
  std::string Text;
  std::vector<Json> Items;
  std::map<std::string, Json> Fields;

  // A missing key, or a value that is no object, throws instead of giving a default, so a
  // misspelled field name in a test cannot pass unnoticed.
  const Json& operator[](const std::string& key) const {
    auto found = Fields.find(key);
    if (Type != Object || found == Fields.end()) throw std::runtime_error("no key " + key);
    return found->second;
  }
  const Json& operator[](size_t k) const {
    if (Type != Array || k >= Items.size())
      throw std::runtime_error("no item " + std::to_string(k));
    return Items[k];
  }
  int64_t AsInt() const {
    if (Type != Number) throw std::runtime_error("not a number: " + Text);
    return std::stoll(Text);
  }
  // The integer comes from Text and not from Value, because a double loses digits above 2^53. A
  // value without text, such as null or a boolean, makes std::stoll throw.
  long long Int() const { return std::stoll(Text); }
};

// A recursive descent parser with FAt as its single cursor. Read picks the kind from the next
// character and calls itself for items and members, so nesting uses the call stack. Fail throws
// with the offset, and the test that met the bad output ends there.
class JsonReader {
public:
  explicit JsonReader(const std::string& text) : FText(text) {}
  static Json Parse(const std::string& text) { return JsonReader(text).Document(); }
  // One value and blanks are the whole document; a second value or stray output after it is an
  // error.
  Json Document() {
    Json value = Read();
    Blanks();
    if (FAt != FText.size()) Fail("text after the document");
    return value;
  }

private:
  [[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("JSON: " + why + " at " + std::to_string(FAt));
  }
  void Blanks() {
    while (FAt < FText.size() && std::string(" \n\r\t").find(FText[FAt]) != std::string::npos)
      ++FAt;
  }
  // Moves the cursor only on a full match, so callers can try one word after another. FAt must not
  // lie past the end of the text, where compare throws.
  bool Take(const std::string& word) {
    if (FText.compare(FAt, word.size(), word) != 0) return false;
    FAt += word.size();
    return true;
  }
  // Blanks are skipped first. For the closing quote of a string this skips nothing, since
  // ReadString stops exactly on the quote or at the end of the text.
  void Expect(char c) {
    Blanks();
    if (FAt >= FText.size() || FText[FAt] != c) Fail(std::string("expected ") + c);
    ++FAt;
  }
  // Code points below 0x80 take one byte, below 0x800 two, the rest three. For 0xE9 the two bytes
  // are 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
  static void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  std::string ReadString() {
    Expect('"');
    std::string out;
    while (FAt < FText.size() && FText[FAt] != '"') {
      char c = FText[FAt++];
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (FAt >= FText.size()) Fail("cut-off escape");
      char e = FText[FAt++];
      switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u':
        AppendUtf8(out, static_cast<uint32_t>(std::stoul(FText.substr(FAt, 4), nullptr, 16)));
        FAt += 4;
        break;
      default:
        Fail("unknown escape");
      }
    }
    Expect('"');
    return out;
  }
  Json Read() {
    Blanks();
    Json v;
    if (FAt >= FText.size()) Fail("no value");
    char c = FText[FAt];
    if (c == '{') {
      v.Type = Json::Object;
      ++FAt;
      Blanks();
      if (Take("}")) return v;
      // After a comma another member has to follow: ReadString then expects a quote, so a trailing
      // comma is an error.
      do {
        Blanks();
        std::string key = ReadString();
        Expect(':');
        // emplace does not overwrite; its false result is how a key written twice is caught.
        if (!v.Fields.emplace(key, Read()).second) Fail("duplicate key " + key);
        Blanks();
      } while (Take(","));
      Expect('}');
    } else if (c == '[') {
      v.Type = Json::Array;
      ++FAt;
      Blanks();
      if (Take("]")) return v;
      do
        v.Items.push_back(Read());
      while ((Blanks(), Take(",")));
      Expect(']');
    } else if (c == '"') {
      v.Type = Json::String;
      v.Text = ReadString();
    } else if (Take("true") || Take("false")) {
      v.Type = Json::Bool;
      // Both words end in e, so the letter before it decides: u in true, s in false.
      v.Boolean = FText[FAt - 1] == 'e' && FText[FAt - 2] == 'u';
    } else if (Take("null")) {
      v.Type = Json::Null;
    } else {
      size_t start = FAt;
      while (FAt < FText.size() &&
             std::string("+-0123456789.eE").find(FText[FAt]) != std::string::npos)
        ++FAt;
      if (start == FAt) Fail("unexpected character");
      v.Type = Json::Number;
      v.Text = FText.substr(start, FAt - start);
      v.Value = std::strtod(v.Text.c_str(), nullptr);
    }
    return v;
  }

  // A reference, not a copy: the caller's text has to outlive the reader.
  const std::string& FText;
  size_t FAt = 0;
};
