// Address definitions: every form of definition, function-like macros,
// names in expressions, and definitions inside bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/laid_out_header.h"

namespace iodef {
namespace {

using testing::Cpu;
using testing::ParsedHeader;
using Lines = std::vector<std::string>;

// A kept definition that follows every case: it lands right after the
// case's kept records, so a definition that is not kept leaves its record
// to it.
constexpr const char* kNext = "#define NEXT (*(volatile char *)0x99)\n";
const std::string kNextRecord = "NEXT - 0x99 8";

struct FormCase {
  std::string text;  // one or more "#define" lines
  Lines sh, h8;      // kept records ("name tag address width"), NEXT not shown
};

void check_forms(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) {
    for (Cpu cpu : {Cpu::kSh, Cpu::kH8}) {
      ParsedHeader p(c.text + kNext, cpu);
      SCOPED_TRACE(std::string(cpu_name(cpu)) + ": " + c.text);
      Lines want = cpu == Cpu::kSh ? c.sh : c.h8;
      want.push_back(kNextRecord);
      EXPECT_EQ(p.addresses(), want);
      EXPECT_TRUE(p.log().empty());
      // Definitions add no member records: the one separator only.
      EXPECT_EQ(p.tables().index_b, 1);
    }
  }
}

// Every form of address definition, row by row: what is kept, with which tag,
// address and width.
TEST(AddressDefinition, FormsTable) {
  check_forms({
      // Register blocks: struct or union, with or without "volatile", with
      // "__evenaccess".
      {"#define SCI0 (*(volatile struct st_sci *)0xFFFF81A0)\n",
       {"SCI0 st_sci 0xffff81a0 0"},
       {"SCI0 st_sci 0xffff81a0 0"}},
      {"#define SCI0 (*(volatile union un_sci *)0xFFFF81A0)\n",
       {"SCI0 un_sci 0xffff81a0 0"},
       {"SCI0 un_sci 0xffff81a0 0"}},
      {"#define SCI0 (*(struct st_sci *)0xFFFF81A0)\n",
       {"SCI0 st_sci 0xffff81a0 0"},
       {"SCI0 st_sci 0xffff81a0 0"}},
      {"#define BSC (*(volatile struct st_bsc __evenaccess *)0x81300)\n",
       {"BSC st_bsc 0x81300 0"},
       {"BSC st_bsc 0x81300 0"}},
      {"#define BSC (*(volatile __evenaccess struct st_bsc *)0x81300)\n",
       {"BSC st_bsc 0x81300 0"},
       {"BSC st_bsc 0x81300 0"}},
      // Single registers: the width of the type word; "int" by CPU.
      {"#define P1DR (*(volatile unsigned char *)0xFFFFD0)\n",
       {"P1DR - 0xffffd0 8"},
       {"P1DR - 0xffffd0 8"}},
      {"#define R (*(volatile unsigned short *)0xFFFE00)\n",
       {"R - 0xfffe00 16"},
       {"R - 0xfffe00 16"}},
      {"#define R (*(volatile unsigned int *)0xFFFE00)\n",
       {"R - 0xfffe00 32"},
       {"R - 0xfffe00 16"}},
      {"#define R (*(volatile unsigned long *)0xFFFE00)\n",
       {"R - 0xfffe00 32"},
       {"R - 0xfffe00 32"}},
      {"#define R (*(volatile signed char *)0xFFFE00)\n", {"R - 0xfffe00 8"}, {"R - 0xfffe00 8"}},
      {"#define R (*(volatile void *)0xFFFE00)\n", {"R - 0xfffe00 32"}, {"R - 0xfffe00 32"}},
      // A pointer, not dereferenced: width 32.
      {"#define P ((volatile struct st_p *)0x2000)\n", {"P st_p 0x2000 32"}, {"P st_p 0x2000 32"}},
      {"#define P ((volatile unsigned short *)0x2000)\n", {"P - 0x2000 32"}, {"P - 0x2000 32"}},
      // The maker's type names and qualifier words in the cast.
      {"#define X (*(volatile _UBYTE *)0x1000)\n", {"X - 0x1000 8"}, {"X - 0x1000 8"}},
      {"#define X (*(volatile __near unsigned char *)0x10)\n", {"X - 0x10 8"}, {"X - 0x10 8"}},
      {"#define X ((volatile _UBYTE *)0x1000)\n", {"X - 0x1000 32"}, {"X - 0x1000 32"}},
      // Not kept: values (also cast to an integer type: no pointer, no
      // object), empty definitions, text; NEXT then takes their record.
      {"#define V ((unsigned char)0x12)\n", {}, {}},
      {"#define V ((int)-1)\n", {}, {}},
      {"#define R ((void)0x10)\n", {}, {}},
      {"#define N 4\n", {}, {}},
      {"#define N 0x10+N\n", {}, {}},
      {"#define V (0x10+4)\n", {}, {}},
      {"#define V ((0x10)+(4))\n", {}, {}},
      {"#define E\n", {}, {}},
      {"#define\n", {}, {}},
      {"#define N \"text\"\n", {}, {}},
      // Function-like macros are ignored.
      {"#define SET(x) ((x)|1)\n", {}, {}},
      {"#define F() (*(volatile struct st_f *)0x10)\n", {}, {}},
      {"#define IR(x,y) (ICU.IR[x].y)\n", {}, {}},
      // ... but a blank before "(" makes an ordinary definition: TAB or
      // space.
      {"#define SCI0\t(*(volatile struct st_sci *)0xFFFF81A0)\n",
       {"SCI0 st_sci 0xffff81a0 0"},
       {"SCI0 st_sci 0xffff81a0 0"}},
      {"#define SCI0 \t (*(volatile struct st_sci *)0xFFFF81A0)\n",
       {"SCI0 st_sci 0xffff81a0 0"},
       {"SCI0 st_sci 0xffff81a0 0"}},
      {"#define F (x)\n", {}, {}},
      {"#define\tSCI0\t(*(volatile\tstruct\tst_sci\t*)0xFFFF81A0)\n",
       {"SCI0 st_sci 0xffff81a0 0"},
       {"SCI0 st_sci 0xffff81a0 0"}},
  });
}

// A definition that is not kept leaves its record at the run-start values.
TEST(AddressDefinition, RecordNotKeptReturnsToItsStartValues) {
  for (const char* text : {"#define N 4\n", "#define V (0x10+4)\n", "#define F (x)\n"}) {
    ParsedHeader p(text);
    EXPECT_EQ(p.tables().index_d, 0);
    const AddressRecord& a = p.tables().address(0);
    EXPECT_TRUE(a.name.empty() && a.tag.empty() && a.address == 0 && a.width == 0) << text;
  }
}

// The address may be any constant expression, with the names of earlier
// object-like macros and definitions standing for their values (the latest
// definition of a name, as the preprocessor has it).
TEST(AddressDefinition, ExpressionsAndEarlierNames) {
  check_forms({
      {"#define A (*(volatile char *)(0xFFFF8000+0x1A0))\n",
       {"A - 0xffff81a0 8"},
       {"A - 0xffff81a0 8"}},
      {"#define A (*(volatile char *)(0x10*4|1))\n", {"A - 0x41 8"}, {"A - 0x41 8"}},
      {"#define BASE (*(volatile struct st_b *)0x1000)\n"
       "#define B2 (*(volatile struct st_b *)(BASE+0x100))\n",
       {"BASE st_b 0x1000 0", "B2 st_b 0x1100 0"},
       {"BASE st_b 0x1000 0", "B2 st_b 0x1100 0"}},
      {"#define SCI0 (*(volatile struct st_sci *)0xFFFF81A0)\n"
       "#define SCI0_SSR (*(volatile unsigned char *)(SCI0+0x08))\n",
       {"SCI0 st_sci 0xffff81a0 0", "SCI0_SSR - 0xffff81a8 8"},
       {"SCI0 st_sci 0xffff81a0 0", "SCI0_SSR - 0xffff81a8 8"}},
      {"#define A (*(volatile char *)0x10)\n#define A (*(volatile char *)0x20)\n"
       "#define B (*(volatile char *)(A+1))\n",
       {"A - 0x10 8", "A - 0x20 8", "B - 0x21 8"},
       {"A - 0x10 8", "A - 0x20 8", "B - 0x21 8"}},
      // Macros with values, which may use one another.
      {"#define V (0x10+4)\n#define W (*(volatile char *)V)\n", {"W - 0x14 8"}, {"W - 0x14 8"}},
      {"#define N4 0x10\n#define N5 (N4+1)\n#define W (*(volatile char *)N5)\n",
       {"W - 0x11 8"},
       {"W - 0x11 8"}},
  });
}

// A definition is a statement wherever it stands: inside a body it adds no
// member record and does not move the running offset.
TEST(AddressDefinition, DefinitionsInsideBodies) {
  ParsedHeader p(
      "struct st_a {\nchar X;\n#define IN (*(volatile struct st_a *)0x10)\nchar Y;\n};\n"
      "union {\nunsigned short WORD;\n#define U (*(volatile char *)(IN+1))\nstruct {\n"
      "char B0:1;\n} BIT;\n} R;\n");
  EXPECT_EQ(p.addresses(), (Lines{"IN st_a 0x10 0", "U - 0x11 8"}));
  EXPECT_EQ(p.member("Y", "offset"), "offset=1");
  // After the union's first member the definition changes nothing.
  EXPECT_EQ(p.member("B0", "width mask"), "width=16 mask=0x8000");
  // A definition right after "union {" is no member: the member after it
  // is the union's first and classifies it.
  ParsedHeader q(
      "union {\n#define U (*(volatile char *)0x11)\nunsigned short WORD;\nstruct {\n"
      "char B0:1;\n} BIT;\n} R;\n");
  EXPECT_EQ(q.addresses(), (Lines{"U - 0x11 8"}));
  EXPECT_EQ(q.member("B0", "width mask"), "width=16 mask=0x8000");
}

}  // namespace
}  // namespace iodef
