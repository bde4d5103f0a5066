// The one JSON writer of zodu-tool's output: objects, arrays, strings,
// integers, Booleans and doubles, indented two blanks a level, or all on one
// line (a play session's state lines). Strings are taken as UTF-8 and escaped;
// doubles print with 17 significant digits so they read back exactly, and as
// null when not finite. Misuse is an InternalError.
// It also gives the stored records their JSON form, shared by the subcommands.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class JsonWriter {
public:
  enum Layout { Indented, Compact };
  explicit JsonWriter(Layout layout = Indented) : FLayout(layout) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Names the next value inside an object.
  void Key(const std::string& key);

  void String(const std::string& value);
  void Int(int64_t value);
  void Bool(bool value);
  void Double(double value);
  void Null();

  // Key and value in one call.
  void Field(const std::string& key, const std::string& value) {
    Key(key);
    String(value);
  }
  void Field(const std::string& key, const char* value) {
    Key(key);
    String(value);
  }
  void Field(const std::string& key, bool value) {
    Key(key);
    Bool(value);
  }
  void Field(const std::string& key, double value) {
    Key(key);
    Double(value);
  }
  // Every integer type of the records fits a signed 64-bit value.
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
           (sizeof(T) <= 4 || std::is_signed_v<T>)) void Field(const std::string& key, T value) {
    Key(key);
    Int(static_cast<int64_t>(value));
  }

  // The document, ending in a line feed when indented; only once every
  // object and array is closed.
  std::string Text() const;

private:
  struct Level {
    bool IsObject;
    bool Empty = true;
    bool KeyGiven = false;
  };
  void BeforeValue();
  void Open(char bracket, bool isObject);
  void Close(char bracket, bool isObject);
  void NewLine();

  Layout FLayout;
  std::string FText;
  std::vector<Level> FLevels;
  bool FDone = false;
};

// value as a JSON string literal, quotes included.
std::string JsonQuote(const std::string& value);

// The stored records as objects keyed by their field names, texts converted
// from the gift's ANSI code page, reserved byte blocks as hex strings. Reserved
// fields whose bytes are all zero are left out unless allReserved.
struct TZoduFont;
struct TZoduTrailer;
struct TJigInfo;
struct TJigState;
void WriteJson(JsonWriter& json, const TZoduFont& font, bool allReserved = true);
void WriteJson(JsonWriter& json, const TZoduTrailer& trailer, bool allReserved = true);
void WriteJson(JsonWriter& json, const TJigInfo& info, bool allReserved = true);
void WriteJson(JsonWriter& json, const TJigState& state, bool allReserved = true);
// A piece and a tray of the game as every subcommand shows them: the piece's
// home, place, relative place, size, group, keys, turn, tray and flags; the
// tray's number, frame, stacking number, colour, state, description and pieces.
class TFormPiece;
class TBox;
void WriteJson(JsonWriter& json, const TFormPiece& piece);
void WriteJson(JsonWriter& json, const TBox& tray);
