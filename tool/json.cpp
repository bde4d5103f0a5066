#include "tool/json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "board/boxes.h"
#include "game/zodu_file.h"
#include "pieces/piece.h"
#include "util/error.h"
#include "util/jiginfo.h"

std::string JsonQuote(const std::string& value) {
  std::string out = "\"";
  for (char ch : value) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    default:
      if (c < 0x20 || c == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", c);
        out += escape;
      } else {
        out += ch;
      }
    }
  }
  return out + "\"";
}

void JsonWriter::NewLine() {
  if (FLayout == Compact) return;
  FText += '\n';
  FText.append(2 * FLevels.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (FLevels.empty()) {
    if (FDone) throw InternalError("JSON: a second top-level value");
    FDone = true;
    return;
  }
  Level& level = FLevels.back();
  if (level.IsObject) {
    if (!level.KeyGiven) throw InternalError("JSON: a value inside an object needs a key");
    level.KeyGiven = false;
    return;
  }
  if (!level.Empty) FText += ',';
  level.Empty = false;
  NewLine();
}

void JsonWriter::Key(const std::string& key) {
  if (FLevels.empty() || !FLevels.back().IsObject)
    throw InternalError("JSON: a key outside an object");
  Level& level = FLevels.back();
  if (level.KeyGiven) throw InternalError("JSON: two keys in a row");
  if (!level.Empty) FText += ',';
  level.Empty = false;
  level.KeyGiven = true;
  NewLine();
  FText += JsonQuote(key) + (FLayout == Compact ? ":" : ": ");
}

void JsonWriter::Open(char bracket, bool isObject) {
  BeforeValue();
  FText += bracket;
  FLevels.push_back({isObject});
}

void JsonWriter::Close(char bracket, bool isObject) {
  if (FLevels.empty() || FLevels.back().IsObject != isObject || FLevels.back().KeyGiven)
    throw InternalError(std::string("JSON: unbalanced ") + bracket);
  bool empty = FLevels.back().Empty;
  FLevels.pop_back();
  if (!empty) NewLine();
  FText += bracket;
}

void JsonWriter::BeginObject() {
  Open('{', true);
}
void JsonWriter::EndObject() {
  Close('}', true);
}
void JsonWriter::BeginArray() {
  Open('[', false);
}
void JsonWriter::EndArray() {
  Close(']', false);
}

void JsonWriter::String(const std::string& value) {
  BeforeValue();
  FText += JsonQuote(value);
}

void JsonWriter::Int(int64_t value) {
  BeforeValue();
  FText += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  FText += value ? "true" : "false";
}

void JsonWriter::Double(double value) {
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  FText += text;
}

void JsonWriter::Null() {
  BeforeValue();
  FText += "null";
}

std::string JsonWriter::Text() const {
  if (!FLevels.empty() || !FDone) throw InternalError("JSON: the document is not complete");
  return FLayout == Compact ? FText : FText + "\n";
}

namespace {

template <size_t N> std::string Hex(const std::array<uint8_t, N>& bytes) {
  static const char Digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * N);
  for (uint8_t b : bytes) {
    out += Digits[b >> 4];
    out += Digits[b & 15];
  }
  return out;
}

void Text(JsonWriter& json, const std::string& key, const std::string& ansi) {
  json.Field(key, AnsiToUtf8(ansi));
}

// Reserved fields: always with all, else only when a byte of theirs is not zero.
template <size_t N>
void ReservedBytes(JsonWriter& json, const char* key, const std::array<uint8_t, N>& bytes,
                   bool all) {
  if (all || std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }))
    json.Field(key, Hex(bytes));
}
template <typename T> void ReservedNumber(JsonWriter& json, const char* key, T value, bool all) {
  if (all || value != 0) json.Field(key, value);
}
void ReservedText(JsonWriter& json, const char* key, const std::string& ansi, bool all) {
  if (all || ansi.find_first_not_of('\0') != std::string::npos) Text(json, key, ansi);
}

} // namespace

void WriteJson(JsonWriter& json, const TZoduFont& f, bool allReserved) {
  json.BeginObject();
  json.Field("Color", f.Color);
  json.Field("Height", f.Height);
  json.Field("Pitch", f.Pitch);
  ReservedNumber(json, "Reserved", f.Reserved, allReserved);
  json.Field("Style", f.Style);
  Text(json, "Name", f.Name);
  json.EndObject();
}

void WriteJson(JsonWriter& json, const TZoduTrailer& t, bool allReserved) {
  json.BeginObject();
  json.Field("Size", t.Size);
  json.Field("PictureOffset", t.PictureOffset);
  json.Field("PictureLength", t.PictureLength);
  json.Field("MusicOffset", t.MusicOffset);
  json.Field("MusicLength", t.MusicLength);
  Text(json, "Version", t.Version);
  json.Field("Created", t.Created);
  Text(json, "Title", t.Title);
  Text(json, "Creator", t.Creator);
  Text(json, "InfoText", t.InfoText);
  json.Field("BackColor", t.BackColor);
  json.Field("PieceCount", t.PieceCount);
  json.Field("Oddness", t.Oddness);
  json.Field("Seed", t.Seed);
  Text(json, "StartText", t.StartText);
  Text(json, "CloseText", t.CloseText);
  json.Key("StartFont");
  WriteJson(json, t.StartFont, allReserved);
  json.Key("CloseFont");
  WriteJson(json, t.CloseFont, allReserved);
  Text(json, "StartColorName", t.StartColorName);
  Text(json, "CloseColorName", t.CloseColorName);
  json.Field("StartAlignment", t.StartAlignment);
  json.Field("CloseAlignment", t.CloseAlignment);
  json.Field("CutStyle", t.CutStyle);
  json.Field("OutlineStyle", t.OutlineStyle);
  json.Field("RotationOn", t.RotationOn);
  json.EndObject();
}

void WriteJson(JsonWriter& json, const TJigInfo& i, bool allReserved) {
  json.BeginObject();
  json.Field("FormatVersion", i.FormatVersion);
  ReservedBytes(json, "Reserved1", i.Reserved1, allReserved);
  json.Field("MaskBytes", i.MaskBytes);
  Text(json, "Version", i.Version);
  json.Field("Created", i.Created);
  Text(json, "Title", i.Title);
  Text(json, "Creator", i.Creator);
  Text(json, "InfoText", i.InfoText);
  ReservedBytes(json, "Reserved2", i.Reserved2, allReserved);
  json.Field("CutStyle", i.CutStyle);
  ReservedBytes(json, "Reserved3", i.Reserved3, allReserved);
  json.Field("RequestedPieces", i.RequestedPieces);
  json.Field("PieceCount", i.PieceCount);
  json.Field("Columns", i.Columns);
  json.Field("Rows", i.Rows);
  ReservedNumber(json, "Reserved4", i.Reserved4, allReserved);
  json.Field("Oddness", i.Oddness);
  json.Field("Seed", i.Seed);
  json.Field("NextGroupId", i.NextGroupId);
  json.Field("PictureWidth", i.PictureWidth);
  json.Field("PictureHeight", i.PictureHeight);
  json.Field("ScaledWidth", i.ScaledWidth);
  json.Field("ScaledHeight", i.ScaledHeight);
  json.Field("CellSize", i.CellSize);
  json.Field("PieceExtent", i.PieceExtent);
  json.Field("SheetWidth", i.SheetWidth);
  json.Field("SheetHeight", i.SheetHeight);
  json.Field("Solved", i.Solved);
  json.Field("SolvedCount", i.SolvedCount);
  json.Field("Seconds", i.Seconds);
  json.Field("CheatCount", i.CheatCount);
  json.Field("AutoSolveUsed", i.AutoSolveUsed);
  json.Field("ShowInfoText", i.ShowInfoText);
  ReservedText(json, "Reserved5", i.Reserved5, allReserved);
  ReservedText(json, "Reserved6", i.Reserved6, allReserved);
  json.Field("Scale", i.Scale);
  ReservedNumber(json, "Reserved7", i.Reserved7, allReserved);
  json.EndObject();
}

void WriteJson(JsonWriter& json, const TJigState& s, bool allReserved) {
  json.BeginObject();
  ReservedNumber(json, "Reserved1", s.Reserved1, allReserved);
  ReservedNumber(json, "Reserved2", s.Reserved2, allReserved);
  json.Field("TrayCount", s.TrayCount);
  json.Field("FirstTrayButton", s.FirstTrayButton);
  json.Field("TimerMode", s.TimerMode);
  json.Field("CountDown", s.CountDown);
  json.Field("FixedTime", s.FixedTime);
  json.Field("TimeLimit", s.TimeLimit);
  json.Field("BackColor", s.BackColor);
  json.Field("TrayStackCounter", s.TrayStackCounter);
  json.EndObject();
}

void WriteJson(JsonWriter& json, const TFormPiece& p) {
  json.BeginObject();
  json.Field("Index", p.Index);
  json.Field("HomeX", p.HomeX);
  json.Field("HomeY", p.HomeY);
  json.Field("Left", p.Left);
  json.Field("Top", p.Top);
  json.Field("RelX", p.RelX);
  json.Field("RelY", p.RelY);
  json.Field("Width", p.Width);
  json.Field("Height", p.Height);
  json.Field("Group", p.Group);
  json.Field("RandomKey", p.RandomKey);
  json.Field("Rotation", p.Rotation);
  json.Field("ShapeClass", p.ShapeClass);
  json.Field("ColorKey", p.ColorKey);
  json.Field("Tray", p.Tray);
  json.Field("Joined", p.Joined);
  json.Field("Placed", p.Placed);
  json.Field("Surrounded", p.Surrounded);
  json.Field("Hidden", p.Hidden);
  json.EndObject();
}

void WriteJson(JsonWriter& json, const TBox& t) {
  json.BeginObject();
  json.Field("Number", t.FNumber);
  json.Field("Left", t.FLeft);
  json.Field("Top", t.FTop);
  json.Field("Width", t.FWidth);
  json.Field("Height", t.FHeight);
  json.Field("Stamp", t.FStamp);
  json.Field("Color", t.FColor);
  json.Field("Open", t.FOpen);
  json.Field("Description", t.FDescription);
  json.Field("Pieces", t.PieceCount());
  json.EndObject();
}
