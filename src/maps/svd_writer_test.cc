/*
 * Converts small C headers end to end with convert_memory in SVD format, parses the text with
 * pugixml and checks it by XPath. The cases cover the device header, register arrays as dim
 * registers, arrays of aggregates as nested clusters, union halves, derivedFrom between blocks of
 * one tag, names mapped to SVD identifiers with their clashes and alternates, and unit registers
 * for bit fields outside any register.
 */
#include "maps/svd_writer.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

// The SVD text and its parse; at gives an attribute's value or an element's text for the first
// node a path selects.
struct Svd {
  std::string text;
  pugi::xml_document doc;

  // The text of the one node `xpath` selects; "(none)" when it selects none.
  std::string at(const char* xpath) const {
    const pugi::xpath_node n = doc.select_node(xpath);
    if (!n) return "(none)";
    return n.attribute() ? n.attribute().value() : n.node().child_value();
  }
  size_t count(const char* xpath) const { return doc.select_nodes(xpath).size(); }
};

// cpu becomes options.cpu_type. A failed parse prints the whole text, so malformed output shows in
// the test log.
Svd convert(const std::string& header, int cpu = 0, const std::string& file_name = "t.h") {
  testing::ScriptedMessages messages;
  Run run(messages);
  RunOptions options;
  options.file_name = file_name;
  options.cpu_type = cpu;
  options.format = OutputFormat::kSvd;
  Svd svd;
  EXPECT_TRUE(convert_memory(run, header, options, svd.text));
  const pugi::xml_parse_result parsed = svd.doc.load_string(svd.text.c_str());
  EXPECT_TRUE(parsed) << parsed.description() << "\n" << svd.text;
  return svd;
}

// The device name is the file name without .h, through svd_identifier: 3664s gets a leading _, and
// each of &, - and the 0xff byte becomes _; an empty file name gives kFallbackDeviceName. cpu 1
// gives a 16-bit device width, 0 gives 32.
TEST(SvdWriter, DeviceIsNamedAfterTheInputAndWrittenInCrLfLines) {
  struct Case {
    std::string file_name;
    int cpu;
    std::string name, width;
  } cases[] = {
      {"iodefine.h", 0, "iodefine", "32"},
      {"3664s.h", 1, "_3664s", "16"},
      {"a&b-\xff.h", 0, "a_b__", "32"},
      {"", 0, "device", "32"},
  };
  for (const Case& c : cases) {
    const Svd svd = convert(
        "struct st_p { unsigned char DR; };\n"
        "#define P1 (*(volatile struct st_p *)0xF000)\n",
        c.cpu, c.file_name);
    EXPECT_EQ(svd.at("/device/name"), c.name) << c.file_name;
    EXPECT_EQ(svd.at("/device/width"), c.width) << c.file_name;
    EXPECT_EQ(svd.at("/device/addressUnitBits"), "8");
    EXPECT_EQ(svd.at("/device/cpu/name"), "other");
    EXPECT_EQ(svd.at("/device/cpu/endian"), "big");
    EXPECT_EQ(svd.at("/device/@schemaVersion"), "1.3");
    EXPECT_EQ(svd.at("//peripheral/name"), "P1");
    EXPECT_EQ(svd.at("//peripheral/baseAddress"), "0xF000");
    // Every line ends in CR LF, and the text is valid UTF-8 whatever the
    // file name's bytes.
    EXPECT_EQ(svd.text.find('\n'), svd.text.find("\r\n") + 1);
    // The first LF must follow a CR and no LF may double up; 11 is the length of </device> plus CR
    // LF.
    EXPECT_EQ(svd.text.find("\n\n"), std::string::npos);
    EXPECT_EQ(svd.text.substr(svd.text.size() - 11), "</device>\r\n");
    // The file name's 0xff byte must not reach the text.
    EXPECT_EQ(svd.text.find('\xff'), std::string::npos);
  }
}

// CR takes 0x0 and DR[3] 0x1 to 0x3, so X starts at 0x4; a row of four 2-byte elements is 8 bytes.
// The three dim registers are DR and X's two rows; ONE[1] is none.
TEST(SvdWriter, RegisterArraysBecomeDimRegisters) {
  const Svd svd = convert(
      "struct st_t {\n"
      "  unsigned char CR;\n"
      "  unsigned char DR[3];\n"
      "  unsigned short X[2][4];\n"
      "  unsigned char ONE[1];\n"
      "};\n"
      "#define T (*(volatile struct st_t *)0xFFFF0000)\n");
  EXPECT_EQ(svd.count("//register[dim]"), 3u);
  EXPECT_EQ(svd.at("//register[name='DR[%s]']/dim"), "3");
  EXPECT_EQ(svd.at("//register[name='DR[%s]']/dimIncrement"), "0x1");
  EXPECT_EQ(svd.at("//register[name='DR[%s]']/dimIndex"), "1-3");
  EXPECT_EQ(svd.at("//register[name='DR[%s]']/displayName"), "DR[%s]");
  EXPECT_EQ(svd.at("//register[name='DR[%s]']/addressOffset"), "0x1");
  // A two-dimensional array is one dim register for each row.
  EXPECT_EQ(svd.at("//register[name='X_1_[%s]']/displayName"), "X[1][%s]");
  EXPECT_EQ(svd.at("//register[name='X_1_[%s]']/dimIncrement"), "0x2");
  EXPECT_EQ(svd.at("//register[name='X_1_[%s]']/dimIndex"), "1-4");
  // 0x4 plus one 8-byte row gives 0xC, so the row named X[1] is the second.
  EXPECT_EQ(svd.at("//register[name='X_1_[%s]']/addressOffset"), "0xC");
  EXPECT_EQ(svd.at("//register[name='X_1_[%s]']/size"), "16");
  // An array of one element is a plain register, as in the .io.
  EXPECT_EQ(svd.at("//register[name='ONE']/displayName"), "T_ONE");
  // The name drops the block name T and its _; displayName keeps the .io name whole.
  EXPECT_EQ(svd.at("//register[name='CR']/displayName"), "T_CR");
}

// st_mb is CTRL and DATA[2], 3 bytes; st_grp is MB[2], 6 bytes, then ST at 0x6, 8 bytes in all; so
// GRP[3] fills 0x0 to 0x17, IER[2] sits at 0x18 and 0x19, and $MB[2] follows.
constexpr const char* kClusters =
    "struct st_mb {\n"
    "  unsigned char CTRL;\n"
    "  unsigned char DATA[2];\n"
    "};\n"
    "struct st_grp { struct st_mb MB[2]; unsigned short ST; };\n"
    "struct st_can {\n"
    "  struct st_grp GRP[3];\n"
    "  union {\n"
    "    unsigned char BYTE;\n"
    "    struct { unsigned char IE:1; unsigned char :7; } BIT;\n"
    "  } IER[2];\n"
    "  struct st_mb $MB[2];\n"
    "};\n"
    "#define CAN0 (*(volatile struct st_can *)0xFFFF1000)\n";

TEST(SvdWriter, ArraysOfAggregatesBecomeClusters) {
  const Svd svd = convert(kClusters);
  // GRP[3] holds MB[2]: clusters nest, numbered from 1 as the .io numbers
  // its elements.
  EXPECT_EQ(svd.at("//registers/cluster[name='GRP[%s]']/dim"), "3");
  // 0x8 is one st_grp; MB's stride 0x3 is one st_mb.
  EXPECT_EQ(svd.at("//registers/cluster[name='GRP[%s]']/dimIncrement"), "0x8");
  EXPECT_EQ(svd.at("//registers/cluster[name='GRP[%s]']/dimIndex"), "1-3");
  EXPECT_EQ(svd.at("//registers/cluster[name='GRP[%s]']/addressOffset"), "0x0");
  const char* mb = "//cluster[name='GRP[%s]']/cluster[name='MB[%s]']";
  EXPECT_EQ(svd.at((std::string(mb) + "/dimIncrement").c_str()), "0x3");
  // Inside, the first element's registers with their .io names.
  EXPECT_EQ(svd.at((std::string(mb) + "/register[name='CTRL']/displayName").c_str()), "CAN0_CTRL");
  // DATA's offset counts from its cluster, one byte after CTRL.
  EXPECT_EQ(svd.at((std::string(mb) + "/register[name='DATA[%s]']/addressOffset").c_str()), "0x1");
  // ST lies 0x6 from the start of a GRP element, past MB[2]'s 6 bytes.
  EXPECT_EQ(svd.at("//cluster[name='GRP[%s]']/register[name='ST']/addressOffset"), "0x6");
  // An array of unions is a cluster of one register.
  EXPECT_EQ(svd.at("//cluster[name='IER[%s]']/addressOffset"), "0x18");
  EXPECT_EQ(svd.at("//cluster[name='IER[%s]']/register/displayName"), "CAN0_IER");
  EXPECT_EQ(svd.at("//cluster[name='IER[%s]']/register//field/name"), "IE");
  // An array whose name is no identifier could not give back its .io
  // names: its elements stay plain registers.
  EXPECT_EQ(svd.count("//cluster"), 3u);
  // The three clusters are GRP, MB inside it and IER. $MB's second element keeps its .io prefix
  // $MB[2]_, mapped to _MB_2__ in its name; its DATA stays a dim register of two.
  EXPECT_EQ(svd.at("//registers/register[displayName='$MB[2]_CAN0_CTRL']/name"),
            "_MB_2__CAN0_CTRL");
  EXPECT_EQ(svd.at("//registers/register[displayName='$MB[2]_DATA[%s]']/dim"), "2");
}

TEST(SvdWriter, HalvesAreRegistersOfTheirOwnWidth) {
  const Svd svd = convert(
      "struct st_pa {\n"
      "  union {\n"
      "    unsigned short WORD;\n"
      "    struct { unsigned char H; unsigned char L; } BYTE;\n"
      "    struct {\n"
      "      unsigned char B15:1; unsigned char :6; unsigned char B8:1;\n"
      "      unsigned char B7:1; unsigned char :3; unsigned char B3_0:4;\n"
      "    } BIT;\n"
      "  } PADR;\n"
      "};\n"
      "#define PA (*(volatile struct st_pa *)0xFFFF8380)\n");
  // Only the two halves are written, so each bit goes to the half that holds its byte and counts
  // from that half's bit 0: B15 is bit 7 of PADR_H, B3_0 bits 0 to 3 of PADR_L.
  EXPECT_EQ(svd.count("//register"), 2u);
  EXPECT_EQ(svd.at("//register[name='PADR_H']/addressOffset"), "0x0");
  EXPECT_EQ(svd.at("//register[name='PADR_H']/size"), "8");
  EXPECT_EQ(svd.at("//register[name='PADR_L']/addressOffset"), "0x1");
  EXPECT_EQ(svd.at("//register[name='PADR_L']/displayName"), "PADR_L");
  // Each bit in its half, counted from the half's least significant bit.
  EXPECT_EQ(svd.at("//register[name='PADR_H']//field[name='B15']/bitOffset"), "7");
  EXPECT_EQ(svd.at("//register[name='PADR_H']//field[name='B8']/bitOffset"), "0");
  EXPECT_EQ(svd.at("//register[name='PADR_L']//field[name='B7']/bitOffset"), "7");
  EXPECT_EQ(svd.at("//register[name='PADR_L']//field[name='B3_0']/bitOffset"), "0");
  EXPECT_EQ(svd.at("//register[name='PADR_L']//field[name='B3_0']/bitWidth"), "4");
}

// SCI1 and SCI2 both name SCI0, the first st_sci block, not each other; P1 between them is the
// first of its own tag. Derived peripherals still carry their own registers and size, two bytes
// here.
TEST(SvdWriter, LaterBlocksOfATagDeriveFromTheFirstAndKeepTheirRegisters) {
  const Svd svd = convert(
      "struct st_sci { unsigned char SMR; unsigned char BRR; };\n"
      "struct st_p { unsigned char DR; };\n"
      "#define SCI0 (*(volatile struct st_sci *)0xFFFF81A0)\n"
      "#define P1 (*(volatile struct st_p *)0xFFFF8000)\n"
      "#define SCI1 (*(volatile struct st_sci *)0xFFFF81B0)\n"
      "#define SCI2 (*(volatile struct st_sci *)0xFFFF81C0)\n");
  EXPECT_EQ(svd.at("//peripheral[name='SCI0']/@derivedFrom"), "(none)");
  EXPECT_EQ(svd.at("//peripheral[name='P1']/@derivedFrom"), "(none)");
  EXPECT_EQ(svd.at("//peripheral[name='SCI1']/@derivedFrom"), "SCI0");
  EXPECT_EQ(svd.at("//peripheral[name='SCI2']/@derivedFrom"), "SCI0");
  EXPECT_EQ(svd.at("//peripheral[name='SCI2']/addressBlock/size"), "0x2");
  EXPECT_EQ(svd.at("//peripheral[name='SCI2']//register[name='BRR']/displayName"), "SCI2_BRR");
  EXPECT_EQ(svd.at("//peripheral[name='SCI2']//register[name='BRR']/addressOffset"), "0x1");
}

TEST(SvdWriter, NamesThatAreNoIdentifiersAreMapped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"SCSMR", "SCSMR"}, {"$A", "_A"}, {"A$B", "A_B"},          {"9Q", "_9Q"},
      {"MC[0]", "MC_0_"}, {"", "_"},    {"\xe5\xaf\x84", "___"}, {"_x9", "_x9"},
  };
  // An empty name gets a lone _; the three-byte UTF-8 character gives one _ per byte.
  for (const Case& c : cases) EXPECT_EQ(svd_identifier(c.in), c.out) << c.in;

  // Names met again in a peripheral or a register get "_2"; a register
  // over bytes already described names the first as its alternate; a field
  // whose name changed keeps its .io name as its description.
  const Svd svd = convert(
      "union un_wdt {\n"
      "  struct { unsigned char TCSR; unsigned char TCNT; } READ;\n"
      "  struct { unsigned short TCSR; } WRITE;\n"
      "};\n"
      "struct st_f {\n"
      "  union {\n"
      "    unsigned char BYTE;\n"
      "    struct { unsigned char $F:1; unsigned char F_:1; unsigned char F$:1;\n"
      "             unsigned char :5; } BIT;\n"
      "  } R;\n"
      "};\n"
      "#define $WDT (*(volatile union un_wdt *)0xFFA8)\n"
      "#define _WDT (*(volatile union un_wdt *)0xFFB8)\n"
      "#define F (*(volatile struct st_f *)0xFFC0)\n",
      1);
  // $WDT and _WDT both map to _WDT: the first block written keeps it, the second takes _WDT_2.
  // derivedFrom goes from the block name $WDT to the peripheral name written for it.
  EXPECT_EQ(svd.at("//peripheral[1]/name"), "_WDT");
  EXPECT_EQ(svd.at("//peripheral[2]/name"), "_WDT_2");
  EXPECT_EQ(svd.at("//peripheral[2]/@derivedFrom"), "_WDT");
  // READ.TCSR and WRITE.TCSR clash in one peripheral; the second, 16 bits wide, becomes TCSR_2.
  EXPECT_EQ(svd.at("//peripheral[1]//register[name='TCSR_2']/displayName"), "$WDT_TCSR");
  // The union as a whole comes first here (register WDT): the views over
  // its bytes name it.
  EXPECT_EQ(svd.at("//peripheral[1]//register[name='WDT']/alternateRegister"), "(none)");
  EXPECT_EQ(svd.at("//peripheral[1]//register[name='TCSR']/alternateRegister"), "WDT");
  EXPECT_EQ(svd.at("//peripheral[1]//register[name='TCSR_2']/alternateRegister"), "WDT");
  EXPECT_EQ(svd.at("//peripheral[1]//register[name='TCSR_2']/size"), "16");
  EXPECT_EQ(svd.at("//peripheral[2]//register[name='TCSR_2']/displayName"), "_WDT_TCSR");
  std::vector<std::string> fields;
  for (const auto& f : svd.doc.select_nodes("//peripheral[name='F']//field")) {
    fields.push_back(std::string(f.node().child_value("name")) + "/" +
                     f.node().child_value("description"));
  }
  // F$ maps to F_, already taken by the field F_, so it becomes F__2; F_ kept its name and so has
  // no description.
  EXPECT_EQ(fields, (std::vector<std::string>{"_F/$F", "F_/", "F__2/F$"}));
}

TEST(SvdWriter, BitFieldsOutsideRegistersGetAUnitRegister) {
  const Svd svd = convert(
      "struct st_l { unsigned char EN:1; unsigned char MODE:3; unsigned char :4;\n"
      "              unsigned char DR; };\n"
      "#define L (*(volatile struct st_l *)0xFFFF0000)\n");
  // EN and MODE lie in a byte that no register holds, so a unit register named after EN, the first
  // field, takes them without a displayName. MODE at bitOffset 4 with width 3 spans bits 4 to 6,
  // leaving bit 7 to EN.
  EXPECT_EQ(svd.at("//register[name='EN']/description"), "bit-field unit");
  EXPECT_EQ(svd.at("//register[name='EN']/displayName"), "(none)");
  EXPECT_EQ(svd.at("//register[name='EN']//field[name='MODE']/bitOffset"), "4");
  EXPECT_EQ(svd.at("//register[name='EN']//field[name='MODE']/bitWidth"), "3");
  // DR after the unit is an ordinary register again.
  EXPECT_EQ(svd.at("//register[name='DR']/displayName"), "L_DR");
}

}  // namespace
}  // namespace iodef
