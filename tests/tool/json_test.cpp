/*
 * Pins down the text JsonWriter and JsonQuote produce and the calls the writer refuses.
 * WriteSample sends one sequence of calls through both layouts, so a difference between the two
 * expected texts is a matter of layout alone. The remaining tests cover escaping, the limits of
 * numbers, and documents whose calls come in the wrong order or stop too early, which have to
 * throw InternalError.
 */
#include "tool/json.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "util/error.h"

namespace {

// The same document in both layouts.
void WriteSample(JsonWriter& json) {
  json.BeginObject();
  json.Field("a", 1);
  json.Key("list");
  json.BeginArray();
  json.Int(-2);
  json.Bool(true);
  json.BeginObject();
  json.EndObject();
  json.BeginArray();
  json.EndArray();
  json.Null();
  json.EndArray();
  json.Field("s", "x");
  json.EndObject();
}

TEST(JsonWriterTest, NestsObjectsAndArraysWithCommasAndIndentation) {
  JsonWriter json;
  WriteSample(json);
  // Empty objects and arrays stay on one line, and the indented text ends with a newline; the
  // compact one does not.
  EXPECT_EQ(json.Text(), "{\n"
                         "  \"a\": 1,\n"
                         "  \"list\": [\n"
                         "    -2,\n"
                         "    true,\n"
                         "    {},\n"
                         "    [],\n"
                         "    null\n"
                         "  ],\n"
                         "  \"s\": \"x\"\n"
                         "}\n");
}

TEST(JsonWriterTest, CompactLayoutIsOneLine) {
  JsonWriter json(JsonWriter::Compact);
  WriteSample(json);
  EXPECT_EQ(json.Text(), "{\"a\":1,\"list\":[-2,true,{},[],null],\"s\":\"x\"}");
}

TEST(JsonWriterTest, EscapesStrings) {
  EXPECT_EQ(JsonQuote("plain"), "\"plain\"");
  EXPECT_EQ(JsonQuote("q\"b\\s/"), "\"q\\\"b\\\\s/\"");
  EXPECT_EQ(JsonQuote("\n\r\t\b\f"), "\"\\n\\r\\t\\b\\f\"");
  // The byte 0x7F is escaped too, though JSON does not demand it, and the hex digits are capitals.
  EXPECT_EQ(JsonQuote(std::string("\x01\x1F\x7F", 3)), "\"\\u0001\\u001F\\u007F\"");
  // The length is given because the NUL would otherwise end the string after the a.
  EXPECT_EQ(JsonQuote(std::string("a\0b", 3)), "\"a\\u0000b\"");
  EXPECT_EQ(JsonQuote("caf\xC3\xA9"), "\"caf\xC3\xA9\""); // UTF-8 passes through
}

TEST(JsonWriterTest, DoublesReadBackExactly) {
  // The list includes the largest double and 5e-324, the smallest one above zero. strtod stops at
  // the newline that Text appends.
  for (double value :
       {0.1, 1.0 / 3.0, 38081.5, 46378.166446759256, -1e-300, 1.7976931348623157e308, 5e-324}) {
    JsonWriter json;
    json.Double(value);
    std::string text = json.Text();
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

TEST(JsonWriterTest, NumbersThatJsonCannotHoldBecomeNull) {
  for (double value :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    JsonWriter json;
    json.Double(value);
    EXPECT_EQ(json.Text(), "null\n");
  }
}

TEST(JsonWriterTest, IntegersKeepTheirFullRange) {
  JsonWriter json;
  json.BeginArray();
  json.Int(std::numeric_limits<int64_t>::min());
  json.Int(0xFFFFFFFFll);
  json.EndArray();
  EXPECT_EQ(json.Text(), "[\n  -9223372036854775808,\n  4294967295\n]\n");
}

TEST(JsonWriterTest, RefusesMalformedDocuments) {
  {
    JsonWriter json;
    json.BeginObject();
    EXPECT_THROW(json.Int(1), InternalError); // a value without a key
  }
  {
    JsonWriter json;
    json.BeginArray();
    EXPECT_THROW(json.Key("k"), InternalError);
    // The refused calls leave the array open, which the check on Text relies on.
    EXPECT_THROW(json.EndObject(), InternalError);
    EXPECT_THROW(json.Text(), InternalError); // still open
  }
  {
    JsonWriter json;
    json.BeginObject();
    json.Key("k");
    EXPECT_THROW(json.Key("again"), InternalError);
    EXPECT_THROW(json.EndObject(), InternalError); // the key has no value
  }
  {
    JsonWriter json;
    json.Int(1);
    EXPECT_THROW(json.Int(2), InternalError);
  }
  // A writer that was given no value has no document to return.
  EXPECT_THROW(JsonWriter().Text(), InternalError);
}

} // namespace
