#include "maps/json_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

using Json = nlohmann::ordered_json;

struct Converted {
  bool ok = false;
  std::string text;
  Json doc;
};

Converted convert(std::string_view header, int cpu_type = 0, const std::string& file_name = "t.h") {
  testing::ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.file_name = file_name;
  options.cpu_type = cpu_type;
  options.format = OutputFormat::kJson;
  Converted c;
  c.ok = convert_memory(*run, header, options, c.text);
  c.doc = Json::parse(c.text, nullptr, false);
  EXPECT_FALSE(c.doc.is_discarded()) << c.text;
  return c;
}

RegisterLine register_line(std::string_view tail) {
  RegisterLine l;
  l.name.tail = tail;
  l.width = 8;
  l.mask = 0xff;
  return l;
}

// The document the writer gives for one block of one register, told to it
// directly.
Json write_one_block(const RegisterBlock& block, const RegisterLine& line) {
  std::string text;
  MemorySink sink(text);
  TextOutput out(sink);
  JsonWriter writer(out, MapDevice{"d", "d.h", false});
  writer.block_begin(block);
  writer.line(line);
  writer.block_end();
  writer.finish();
  EXPECT_TRUE(out.finish());
  Json doc = Json::parse(text, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << text;
  return doc;
}

// Line numbers matter: the expected documents below name them.
constexpr const char* kUnions =
    "struct st_t {\n"                                      // 1
    "  union {\n"                                          // 2
    "    unsigned short WORD;\n"                           // 3
    "    struct {\n"                                       // 4
    "      unsigned short MODE:3;\n"                       // 5
    "      unsigned short :5;\n"                           // 6
    "      unsigned short EN:1;\n"                         // 7
    "      unsigned short :7;\n"                           // 8
    "    } BIT;\n"                                         // 9
    "  } CR;\n"                                            // 10
    "  union {\n"                                          // 11
    "    unsigned short WORD;\n"                           // 12
    "    struct {\n"                                       // 13
    "      unsigned char H;\n"                             // 14
    "      unsigned char L;\n"                             // 15
    "    } BYTE;\n"                                        // 16
    "    struct {\n"                                       // 17
    "      unsigned char HI:4;\n"                          // 18
    "      unsigned char :4;\n"                            // 19
    "      unsigned char :6;\n"                            // 20
    "      unsigned char LO:2;\n"                          // 21
    "    } BIT;\n"                                         // 22
    "  } DR;\n"                                            // 23
    "};\n"                                                 // 24
    "#define T0 (*(volatile struct st_t *)0xFFFF8000)\n"   // 25
    "#define T1 (*(volatile struct st_t *)0xFFFF8010)\n";  // 26

TEST(JsonWriter, UnionRegisterWithBitFieldsAndHalves) {
  const Converted c = convert(kUnions);
  EXPECT_TRUE(c.ok);
  const Json expected_top = Json::parse(R"({
    "format": "iodefconv-register-map", "version": 1,
    "device": {"name": "t", "file": "t.h", "cpu": "SH", "int_width": 32}})");
  for (const auto& [key, value] : expected_top.items()) EXPECT_EQ(c.doc[key], value) << key;
  ASSERT_EQ(c.doc["blocks"].size(), 2u);

  // The union register holds its fields, counted from its value's least
  // significant bit; a union with halves gives the halves, each with its
  // own fields.
  const Json expected_t0 = Json::parse(R"({
    "name": "T0", "tag": "st_t", "address": 4294934528, "size": 4,
    "derived_from": null, "line": 25,
    "registers": [
      {"name": "T0_CR", "kind": "register", "address": 4294934528, "width": 16,
       "mask": 65535, "line": 2,
       "fields": [{"name": "MODE", "lsb": 13, "width": 3, "line": 5},
                  {"name": "EN", "lsb": 7, "width": 1, "line": 7}]},
      {"name": "DR_H", "kind": "half", "address": 4294934530, "width": 8,
       "mask": 255, "line": 14,
       "fields": [{"name": "HI", "lsb": 4, "width": 4, "line": 18}]},
      {"name": "DR_L", "kind": "half", "address": 4294934531, "width": 8,
       "mask": 255, "line": 15,
       "fields": [{"name": "LO", "lsb": 0, "width": 2, "line": 21}]}]})");
  EXPECT_EQ(c.doc["blocks"][0], expected_t0);

  // The second block of the tag names the first, and has its own
  // addresses and names.
  const Json& t1 = c.doc["blocks"][1];
  EXPECT_EQ(t1["name"], "T1");
  EXPECT_EQ(t1["derived_from"], "T0");
  EXPECT_EQ(t1["address"], 0xFFFF8010u);
  EXPECT_EQ(t1["line"], 26);
  ASSERT_EQ(t1["registers"].size(), 3u);
  EXPECT_EQ(t1["registers"][0]["name"], "T1_CR");
  EXPECT_EQ(t1["registers"][2]["address"], 0xFFFF8013u);
  EXPECT_EQ(t1["registers"][2]["fields"], expected_t0["registers"][2]["fields"]);
}

TEST(JsonWriter, ArraysGiveOneRegisterPerElement) {
  const Converted c = convert(
      "struct st_a {\n"
      "  unsigned char DR[3];\n"
      "  union {\n"
      "    unsigned char BYTE;\n"
      "    struct { unsigned char A:1; unsigned char :6; unsigned char B:1; } BIT;\n"
      "  } R[2];\n"
      "};\n"
      "#define A0 (*(volatile struct st_a *)0x1000)\n",
      1, "h8dev.h");
  EXPECT_TRUE(c.ok);
  EXPECT_EQ(c.doc["device"],
            Json::parse(R"({"name": "h8dev", "file": "h8dev.h", "cpu": "H8", "int_width": 16})"));
  const Json& regs = c.doc["blocks"][0]["registers"];
  struct Case {
    const char* name;
    const char* kind;
    uint32_t address;
    size_t fields;
  } cases[] = {
      {"DR[1]", "element", 0x1000, 0},      {"DR[2]", "element", 0x1001, 0},
      {"DR[3]", "element", 0x1002, 0},      {"A0_R", "register", 0x1003, 2},
      {"R[2]_A0_R", "register", 0x1004, 2},
  };
  ASSERT_EQ(regs.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    EXPECT_EQ(regs[i]["name"], k.name);
    EXPECT_EQ(regs[i]["kind"], k.kind) << k.name;
    EXPECT_EQ(regs[i]["address"], k.address) << k.name;
    EXPECT_EQ(regs[i]["width"], 8) << k.name;
    EXPECT_EQ(regs[i]["fields"].size(), k.fields) << k.name;
  }
  // Every element of the union array holds the same fields.
  EXPECT_EQ(regs[4]["fields"], regs[3]["fields"]);
  EXPECT_EQ(regs[4]["fields"][1], Json::parse(R"({"name": "B", "lsb": 0, "width": 1, "line": 5})"));
}

TEST(JsonWriter, BitFieldsOutsideAnyRegisterGetARegisterOfTheirUnit) {
  // Such a register has no line of its own in the .io; it is named after
  // its first field.
  const Converted c = convert(
      "struct st_b {\n"
      "  unsigned char A:1;\n"
      "  unsigned char :6;\n"
      "  unsigned char B:1;\n"
      "  unsigned char D;\n"
      "};\n"
      "#define B0 (*(volatile struct st_b *)0xFFFF9000)\n");
  EXPECT_EQ(c.doc["blocks"][0]["registers"], Json::parse(R"([
    {"name": "A", "kind": "unit", "address": 4294938624, "width": 8, "mask": 255, "line": 2,
     "fields": [{"name": "A", "lsb": 7, "width": 1, "line": 2},
                {"name": "B", "lsb": 0, "width": 1, "line": 4}]},
    {"name": "B0_D", "kind": "register", "address": 4294938625, "width": 8, "mask": 255,
     "line": 5, "fields": []}])"));
}

TEST(JsonWriter, DocumentIsPrettyPrintedWithCrLfLineEnds) {
  struct Case {
    const char* what;
    const char* header;
    bool ok;
    size_t blocks;
  } cases[] = {
      {"two blocks", kUnions, true, 2},
      // Nothing placed: the run fails, yet its output is a whole document.
      {"no block", "struct st_x { unsigned char A; };\n", false, 0},
  };
  for (const Case& k : cases) {
    const Converted c = convert(k.header);
    EXPECT_EQ(c.ok, k.ok) << k.what;
    ASSERT_TRUE(c.doc.is_object()) << k.what;
    EXPECT_EQ(c.doc["blocks"].size(), k.blocks) << k.what;
    EXPECT_EQ(c.doc["device"]["name"], "t") << k.what;
    // Every line ends in CR LF, the last one too.
    std::string lf;
    for (size_t i = 0; i < c.text.size(); ++i) {
      if (c.text[i] == '\r') {
        EXPECT_EQ(c.text.substr(i, 2), "\r\n") << k.what << " at " << i;
        continue;
      }
      if (c.text[i] == '\n') {
        EXPECT_TRUE(i > 0 && c.text[i - 1] == '\r') << k.what << " at " << i;
      }
      lf.push_back(c.text[i]);
    }
    EXPECT_TRUE(c.text.ends_with("}\r\n")) << k.what;
    // The streamed pieces join into exactly the document as printed whole
    // with an indent of two.
    EXPECT_EQ(lf, c.doc.dump(2) + "\n") << k.what;
  }
}

TEST(JsonWriter, BytesThatAreNotUtf8StillGiveValidJson) {
  // The device's names come from the file name, any bytes: Shift_JIS ones
  // are replaced by U+FFFD, UTF-8 ones are kept.
  const std::string replacement = "\xEF\xBF\xBD";
  const Converted sjis = convert(kUnions, 0, "ab\x83^\x83\x43\x83}\xff.h");
  const std::string name = sjis.doc["device"]["name"];
  EXPECT_TRUE(name.starts_with("ab")) << name;
  EXPECT_NE(name.find(replacement), std::string::npos) << name;
  EXPECT_EQ(name.find('\xff'), std::string::npos) << name;
  EXPECT_TRUE(sjis.doc["device"]["file"].get<std::string>().ends_with(".h"));

  const Converted utf8 = convert(kUnions, 0, "タイマ.h");
  EXPECT_EQ(utf8.doc["device"]["name"], "タイマ");
  EXPECT_NE(utf8.text.find("\"タイマ.h\""), std::string::npos);  // not as \u escapes

  // Names handed to the writer are bytes too, whatever the reader allows.
  RegisterBlock b;
  b.name = "P\x80";
  b.tag = "st_\xc3";
  const Json doc = write_one_block(b, register_line("R\xfe\xfe"));
  EXPECT_EQ(doc["blocks"][0]["name"], "P" + replacement);
  EXPECT_TRUE(doc["blocks"][0]["registers"][0]["name"].get<std::string>().starts_with("R"));
}

TEST(JsonWriter, WhatIsNotKnownIsNull) {
  // No header lines, a tag that names no aggregate (size 0).
  RegisterBlock b;
  b.name = "P";
  b.tag = "st_p";
  const Json doc = write_one_block(b, register_line("R"));
  const Json& block = doc["blocks"][0];
  EXPECT_TRUE(block["line"].is_null());
  EXPECT_TRUE(block["size"].is_null());
  EXPECT_TRUE(block["derived_from"].is_null());
  EXPECT_TRUE(block["registers"][0]["line"].is_null());
}

// A sink whose every write fails, as on a full disk.
class FailingSink : public ByteSink {
 public:
  bool write(const char*, size_t) override {
    ++writes;
    return false;
  }
  bool close() override { return true; }
  int writes = 0;
};

TEST(JsonWriter, StopsOnceTheOutputHasFailed) {
  FailingSink sink;
  TextOutput out(sink);
  JsonWriter writer(out, MapDevice{"d", "d.h", false});
  RegisterBlock b;
  b.name = "BLOCK";
  b.tag = "st_block";
  const RegisterLine l = register_line("A_REGISTER_WITH_A_LONG_NAME");
  // Enough blocks to fill the output's buffer many times over.
  int blocks = 0;
  for (; blocks < 100000 && !writer.stopped(); ++blocks) {
    writer.block_begin(b);
    for (int i = 0; i < 10; ++i) writer.line(l);
    writer.block_end();
  }
  EXPECT_TRUE(writer.stopped());
  EXPECT_LT(blocks, 100000);
  writer.finish();
  out.finish();
  EXPECT_EQ(sink.writes, 1);
}

}  // namespace
}  // namespace iodef
