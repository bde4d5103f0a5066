// A small reader for the JSON lines of zodu-tool play: objects, arrays,
// strings (with the escapes the tool writes), integers, Booleans and null.
// Malformed text throws std::runtime_error naming the position.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } Type = Null;
  bool Flag = false;
  int64_t Int = 0;
  std::string Text;
  std::vector<JsonValue> Items;
  std::map<std::string, JsonValue> Fields;

  const JsonValue& operator[](const std::string& key) const {
    auto it = Fields.find(key);
    if (Type != Object || it == Fields.end()) throw std::runtime_error("no field " + key);
    return it->second;
  }
  const JsonValue& operator[](size_t k) const {
    if (Type != Array || k >= Items.size())
      throw std::runtime_error("no item " + std::to_string(k));
    return Items[k];
  }
  int64_t AsInt() const { return Int; }
};

class JsonReader {
public:
  static JsonValue Parse(const std::string& text) {
    JsonReader reader(text);
    JsonValue value = reader.Value();
    reader.Blanks();
    if (reader.At != text.size()) reader.Fail("text after the value");
    return value;
  }

private:
  explicit JsonReader(const std::string& text) : Source(text) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(At));
  }
  void Blanks() {
    while (At < Source.size() &&
           (Source[At] == ' ' || Source[At] == '\n' || Source[At] == '\t' || Source[At] == '\r'))
      ++At;
  }
  bool Take(char c) {
    Blanks();
    if (At < Source.size() && Source[At] == c) {
      ++At;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail(std::string("expected ") + c);
  }
  bool Word(const char* word) {
    const std::string w(word);
    if (Source.compare(At, w.size(), w) != 0) return false;
    At += w.size();
    return true;
  }

  std::string StringBody() {
    Expect('"');
    std::string out;
    while (At < Source.size() && Source[At] != '"') {
      char c = Source[At++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (At >= Source.size()) Fail("a cut escape");
      const char e = Source[At++];
      switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u':
        if (At + 4 > Source.size()) Fail("a cut escape");
        out += static_cast<char>(std::stoi(Source.substr(At, 4), nullptr, 16));
        At += 4;
        break;
      default:
        out += e;
      }
    }
    Expect('"');
    return out;
  }

  JsonValue Value() {
    Blanks();
    JsonValue v;
    if (At >= Source.size()) Fail("no value");
    const char c = Source[At];
    if (c == '{') {
      v.Type = JsonValue::Object;
      ++At;
      if (Take('}')) return v;
      do {
        Blanks();
        const std::string key = StringBody();
        Expect(':');
        v.Fields[key] = Value();
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      v.Type = JsonValue::Array;
      ++At;
      if (Take(']')) return v;
      do
        v.Items.push_back(Value());
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      v.Type = JsonValue::String;
      v.Text = StringBody();
    } else if (Word("true")) {
      v.Type = JsonValue::Bool;
      v.Flag = true;
    } else if (Word("false")) {
      v.Type = JsonValue::Bool;
    } else if (Word("null")) {
      v.Type = JsonValue::Null;
    } else {
      size_t used = 0;
      v.Type = JsonValue::Number;
      try {
        v.Int = std::stoll(Source.substr(At), &used);
      } catch (const std::exception&) {
        Fail("not a value");
      }
      At += used;
    }
    return v;
  }

  const std::string& Source;
  size_t At = 0;
};
