#include "model/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iodef {
namespace {

// What the parser said: "W<line>:<kind>:<first argument>" and
// "P<line>:<reason>", in order.
struct Recorder : ParseSink {
  std::vector<std::string> said;
  bool stop_at_problem = false;
  void warning(const Warning& w) override {
    said.push_back("W" + std::to_string(w.line) + ":" + std::to_string(static_cast<int>(w.kind)) +
                   ":" + w.args[0]);
  }
  bool problem(int32_t line, ProblemKind, std::string_view reason) override {
    said.push_back("P" + std::to_string(line) + ":" + std::string(reason));
    return stop_at_problem;
  }
  void table_full(int32_t line, TableKind) override { said.push_back("F" + std::to_string(line)); }
};

std::string type_text(const Declarations& d, const TypeRef& t) {
  std::string u = t.is_unsigned ? "u" : "";
  switch (t.base) {
    case BaseType::kNone:
      return "none";
    case BaseType::kVoid:
      return "void";
    case BaseType::kChar:
      return u + "char";
    case BaseType::kShort:
      return u + "short";
    case BaseType::kInt:
      return u + "int";
    case BaseType::kLong:
      return u + "long";
    case BaseType::kLongLong:
      return u + "llong";
    case BaseType::kFixed8:
      return u + "8";
    case BaseType::kFixed16:
      return u + "16";
    case BaseType::kFixed32:
      return u + "32";
    case BaseType::kStruct:
    case BaseType::kUnion:
      return std::string(t.base == BaseType::kStruct ? "struct " : "union ") +
             std::string(d.text(t.word)) + (t.aggregate < 0 ? "?" : "");
    case BaseType::kUnknown:
      return "?" + std::string(d.text(t.word));
  }
  return "";
}

std::string member_text(const Declarations& d, const Member& m);

std::string body_text(const Declarations& d, int32_t agg) {
  const Aggregate& a = d.aggregates[static_cast<size_t>(agg)];
  std::string out = "{";
  for (int32_t i = 0; i < a.member_count; ++i) {
    if (i > 0) out += ' ';
    out += member_text(d, d.members[static_cast<size_t>(a.first_member + i)]);
  }
  return out + (a.closed ? "}" : "...");
}

// "type *name:width[d1][d2]", the body after a type that defines one.
std::string member_text(const Declarations& d, const Member& m) {
  std::string out = type_text(d, m.type);
  if (m.defines_body) out += body_text(d, m.type.aggregate);
  out += ' ';
  out += std::string(m.pointers, '*');
  out += d.text(m.name);
  if (m.bit_width != kNoBitField) out += ":" + std::to_string(m.bit_width);
  for (int32_t k = 0; k < m.dim_count; ++k) {
    out += "[" + std::to_string(d.dims[static_cast<size_t>(m.first_dim + k)]) + "]";
  }
  return out;
}

// The items at file scope, separated by " | ".
std::string model_text(const Declarations& d) {
  std::string out;
  for (const Item& it : d.items) {
    if (!out.empty()) out += " | ";
    const size_t i = static_cast<size_t>(it.first);
    switch (it.kind) {
      case ItemKind::kDeclaration:
        for (int32_t k = 0; k < it.count; ++k) {
          if (k > 0) out += ", ";
          out += member_text(d, d.members[i + static_cast<size_t>(k)]);
        }
        break;
      case ItemKind::kTypedef: {
        const Typedef& t = d.typedefs[i];
        out += "typedef " + type_text(d, t.type) + " " + std::string(t.pointers, '*') +
               std::string(d.text(t.name));
        break;
      }
      case ItemKind::kMacro: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%x", d.macros[i].value);
        out += std::string(d.text(d.macros[i].name)) + "=" + buf;
        break;
      }
      case ItemKind::kPlacement: {
        const Placement& p = d.placements[i];
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%x", p.address);
        out += std::string(d.text(p.name)) + "@" + (p.address_known ? buf : "?") + ":" +
               type_text(d, p.type) + std::string(p.pointers, '*');
        break;
      }
    }
  }
  return out;
}

struct Parsed {
  Declarations d;
  Recorder sink;
  bool ok = false;
};

void parse(std::string_view text, Parsed& p, int32_t int_width = 32) {
  MemorySource src(text);
  TextInput in(src);
  p.ok = read_declarations(in, p.sink, p.d, {int_width});
}

std::string said(const Parsed& p) {
  std::string out;
  for (const std::string& s : p.sink.said) out += (out.empty() ? "" : " ") + s;
  return out;
}

struct Case {
  std::string_view header, model, said = "";
};

template <size_t N>
void check_all(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    Parsed p;
    parse(c.header, p);
    EXPECT_EQ(model_text(p.d), c.model) << c.header;
    EXPECT_EQ(said(p), c.said) << c.header;
  }
}

TEST(Parser, TypesAreReadAsCReadsThem) {
  const Case cases[] = {
      // typedef names have their type everywhere, a union's first member too.
      {"typedef unsigned short U16; typedef unsigned char U8;\n"
       "union un_r { U16 WORD; struct { U8 H; U8 L; } BYTE; };",
       "typedef ushort U16 | typedef uchar U8 | "
       "union un_r{ushort WORD struct {uchar H uchar L} BYTE} "},
      {"typedef struct st_x *PX; typedef unsigned char BUF[4]; PX P; BUF B[2];",
       "typedef struct st_x? *PX | typedef uchar BUF | struct st_x? *P | uchar B[2][4]"},
      // Qualifiers go; signed or unsigned alone is int; the full spellings.
      {"struct s { const unsigned short Y; unsigned Z; signed char W; unsigned long int L;"
       " short int S; long long Q; volatile __evenaccess int V; };",
       "struct s{ushort Y uint Z char W ulong L short S llong Q int V} ", "W1:10:__evenaccess"},
      // The maker's and <stdint.h> names of fixed widths.
      {"_UBYTE A; _UWORD B; uint32_t C; int8_t D;", "u8 A | u16 B | u32 C | 8 D"},
      // A word that is no type word: read as int, warned, its neighbour named.
      {"FOO A; unsinged char B;", "?FOO A | ?unsinged B", "W1:0:FOO W1:1:unsinged"},
      // The words most declarations begin with are told apart from words of
      // their length that differ in one byte.
      {"unsigned short int A; long B; unsigneD C; chaR D; shorT E; lonG F; char_ G;",
       "ushort A | long B | ?unsigneD C | ?chaR D | ?shorT E | ?lonG F | ?char_ G",
       "W1:1:unsigneD W1:1:chaR W1:1:shorT W1:1:lonG W1:1:char_"},
  };
  check_all(cases);
}

// Specifiers of several kinds in one declaration: a tag, a typedef name, a
// fixed-width word or an unknown word wins over the plain words, then void,
// char, short, long long, long and int, in that order.
TEST(Parser, SpecifiersOfSeveralKindsTakeTheirPrecedence) {
  const Case cases[] = {
      {"typedef unsigned char U8; struct s { struct t unsigned A; U8 short B; "
       "_SBYTE unsigned C; _UBYTE short D; char long E; short long F; long unsigned G; "
       "long int long H; long long long I; int signed J; enum e K; unsigned enum e L; };",
       "typedef uchar U8 | struct s{struct t? A uchar B 8 C u8 D char E short F ulong G "
       "llong H llong I int J int K uint L} "},
      {"FOO unsigned A; struct s { void char B; };", "?FOO A | struct s{} ",
       "W1:0:FOO P1:void型の「B」は宣言できません（void *と書いてください）"},
  };
  check_all(cases);
}

TEST(Parser, DeclarationsHoldEveryDeclarator) {
  const Case cases[] = {
      {"struct s { unsigned char X, Y:2, Z[4], *P; };",
       "struct s{uchar X uchar Y:2 uchar Z[4] uchar *P} "},
      {"struct s { unsigned char /* c */ X; unsigned char Z /* c */ : 3; "
       "unsigned char :0; unsigned short A[2][3]; };",
       "struct s{uchar X uchar Z:3 uchar :0 ushort A[2][3]} "},
      // Tags, anonymous bodies, later uses; the first declarator owns the body.
      {"union un_a { unsigned char BYTE; }; struct st_b { union un_a P, Q[2]; "
       "struct { char C; } R, S; struct st_z *N; };",
       "union un_a{uchar BYTE}  | struct st_b{union un_a P union un_a Q[2] struct {char C} R "
       "struct  S struct st_z? *N} "},
      {"struct st_a { char A; } A1, A2;", "struct st_a{char A} A1, struct st_a A2"},
      // Functions and initializers hold no register.
      {"extern void f(void); int g(int a), h = 3;", "int h"},
  };
  check_all(cases);
}

TEST(Parser, DefinitionsAreConstantExpressions) {
  const Case cases[] = {
      {"#define IO_BASE 0xFFFF8000\n"
       "#define A (*(volatile struct st_a *)(IO_BASE + 0x10))",
       "IO_BASE=0xffff8000 | A@0xffff8010:struct st_a?**"},
      {"#define G /* c */ (*(volatile struct st_a *)/* c */0xFFFF9100)",
       "G@0xffff9100:struct st_a?**"},
      {"#define B \\\n  (*(volatile union un_b *)0x1000)", "B@0x1000:union un_b?**"},
      {"#define O 010\n#define S ((1 << 4) | 0x3 ^ 1 & ~0 % 7)\n#define U 10UL",
       "O=0x8 | S=0x12 | U=0xa"},
      {"#define C ((unsigned char)0x1234)\n#define P ((volatile struct st_p *)0x2000)\n"
       "#define R (*(volatile unsigned short *)0xFFFE00)",
       "C=0x34 | P@0x2000:struct st_p?* | R@0xfffe00:ushort**"},
      // A placement's name stands for its address later on.
      {"#define X (*(volatile struct st *)0x100)\n#define Y (*(volatile struct st *)(X + 4))",
       "X@0x100:struct st?** | Y@0x104:struct st?**"},
      {"typedef struct { char A; } T;\n#define Q (*(volatile T *)0x10)",
       "typedef struct  T | Q@0x10:struct **"},
      // Function-like macros, text and empty definitions are no values.
      {"#define F(x) ((x) | 1)\n#define T \"text\"\n#define E\n#define H (F)", ""},
  };
  check_all(cases);
}

// Dimensions and widths: one or two digits alone are read without the
// expression reader; anything after them, or any other number, goes
// through it.
TEST(Parser, ConstantsInDeclarations) {
  const Case cases[] = {
      {"struct s { char A[9]; char B[10]; char C[07]; char D:1+2; char E[2*3+1]; "
       "char F[99]; char G[0x10]; char H[100]; char I:3 ; };",
       "struct s{char A[9] char B[10] char C[7] char D:3 char E[7] char F[99] char G[16] "
       "char H[100] char I:3} "},
      {"struct s {\n char A[08];\n char B[1 N];\n char C:2 + ;\n char D[12}; };", "struct s{} ",
       "P2:定数式があるべきところに「08」があります P3:「]」があるべきところに「N」があります "
       "P4:定数式があるべきところに「;」があります P5:「]」があるべきところに「}」があります"},
  };
  check_all(cases);
}

// What C rejects gets a problem at its line that says what is wrong;
// reading goes on after it when the user says so.
TEST(Parser, DeclarationsThatCRejectsAreReported) {
  const Case cases[] = {
      {"struct s {\n unsigned char P Q;\n char R; };", "struct s{uchar P char R} ",
       "P2:名前「P」の後に、二つ目の名前「Q」があります"},
      {"struct s {\n unsigned char P[-1];\n unsigned char N[0]; };", "struct s{uchar P uchar N} ",
       "P2:配列「P」の大きさ-1は1以上でなければなりません "
       "P3:配列「N」の大きさ0は1以上でなければなりません"},
      {"struct s {\n unsigned char *P:3; };", "struct s{uchar *P} ",
       "P2:ポインタ「P」はビットフィールドにできません"},
      {"struct s {\n unsigned char A:9;\n unsigned char B:2 C; };",
       "struct s{uchar A:9 uchar B:2} ", "W2:2:A P3:名前「B」の後に、二つ目の名前「C」があります"},
      {"struct s { char A[N]; char B; };", "struct s{char B} ",
       "P1:「N」は定義されていない名前です"},
      {"struct s { void V; };", "struct s{} ",
       "P1:void型の「V」は宣言できません（void *と書いてください）"},
      {"= 5; char A;", "char A", "P1:宣言の型があるべきところに「=」があります"},
  };
  check_all(cases);
}

// A member of a body is read on a direct path while it has the common form
// (the words unsigned, char, short, long, then a name or ":", then ";" or a
// width; or a body, a name and ";"). Whatever else follows hands the rest to
// the general path, which must read it as if it had read all of it.
TEST(Parser, MembersThatLeaveTheCommonFormPartWay) {
  const Case cases[] = {
      // Other specifiers after the common words.
      {"struct s { unsigned volatile char A; unsigned const B:3; long unsigned long C;"
       " short unsigned int D; char __evenaccess E; };",
       "struct s{uchar A uint B:3 ullong C ushort D char E} ", "W1:10:__evenaccess"},
      // More declarators, initializers and functions after a name or a width.
      {"struct s { unsigned char A:2, B, :3, C[2]; unsigned short D = 1, E:4 = 2, *F;"
       " unsigned char G(void), H; long I[2]:3; };",
       "struct s{uchar A:2 uchar B uchar :3 uchar C[2] ushort D ushort E:4 ushort *F uchar H "
       "long I[2]} ",
       "P1:配列「I」はビットフィールドにできません"},
      // A body with several declarators, a pointer, none, or a tag used again.
      {"struct s { union { char X; } A, B[2]; struct { char Y; } *P, Q; union { char Z; };"
       " struct t R; struct t; union { char W; } volatile V; };",
       "struct s{union {char X} A union  B[2] struct {char Y} *P struct  Q union {char Z}  "
       "struct t? R struct t?  union {char W} V} "},
      // No ";" before the "}" or the end, a stray ";".
      {"struct s { unsigned char A }; struct t { unsigned char :3 }; struct u { ; char B;;"
       " union { char C; } D }; struct v { unsigned char E",
       "struct s{uchar A}  | struct t{uchar :3}  | struct u{char B union {char C} D}  | "
       "struct v{uchar E... ",
       "W1:5:struct"},
      {"struct s {\n unsigned char A B;\n union { char X; } C D;\n unsigned char E:2 F;\n"
       " unsigned char ;\n unsigned * ;\n unsigned char G:99;\n struct { char H; } (I);\n"
       " char J; };",
       "struct s{uchar A union {char X} C uchar E:2 uint * uchar G:99 char J} ",
       "P2:名前「A」の後に、二つ目の名前「B」があります "
       "P3:名前「C」の後に、二つ目の名前「D」があります "
       "P4:名前「E」の後に、二つ目の名前「F」があります W7:2:G"},
  };
  check_all(cases);
}

// Widths at the edges of what is taken, and dimensions after one that was
// refused or that a typedef adds.
TEST(Parser, WidthsAndDimensionsAtTheirEdges) {
  const Case cases[] = {
      {"typedef char T4[4];\nstruct s {\n char A:8;\n char B:9;\n char :0;\n char C:0;\n"
       " char D:-1;\n struct t E:1;\n char F[0][3];\n T4 G;\n T4 H[2];\n char I[5-1]; };",
       "typedef char T4 | struct s{char A:8 char B:9 char :0 char C char D struct t? E "
       "char F[3] char G[4] char H[2][4] char I[4]} ",
       "W4:2:B P6:幅0のビットフィールド「C」には名前を付けられません "
       "P7:ビットフィールド「D」の幅-1が負です "
       "P8:ビットフィールド「E」の型が整数型ではありません "
       "P9:配列「F」の大きさ0は1以上でなければなりません"},
  };
  check_all(cases);
}

// Bodies inside bodies: each body's members stay together and in order,
// whether members come before, between or after the bodies in it, and
// also when each file-scope declaration is told of as soon as it is read.
TEST(Parser, BodiesInsideBodiesKeepTheirMembersTogether) {
  struct Told : ItemSink {
    std::string text;
    void item(const Declarations& d, size_t index) override {
      const Item& it = d.items[index];
      if (it.kind != ItemKind::kDeclaration) return;
      for (int32_t k = 0; k < it.count; ++k) {
        text += member_text(d, d.members[static_cast<size_t>(it.first + k)]) + ";";
      }
    }
  };
  const std::string_view header =
      "struct a { char A; union { short B; struct { char C; char D; } E; char F;\n"
      "  struct { struct { char G; } H; char I; } J; } K; char L; } M;\n"
      "struct { char N; } O; union u { char P; struct { char Q; } R; };";
  const std::string a =
      "struct a{char A union {short B struct {char C char D} E char F "
      "struct {struct {char G} H char I} J} K char L} M";
  const std::string o = "struct {char N} O", u = "union u{char P struct {char Q} R} ";

  Parsed whole;
  parse(header, whole);
  EXPECT_EQ(model_text(whole.d), a + " | " + o + " | " + u);

  Told told;
  Recorder sink;
  MemorySource src(header);
  TextInput in(src);
  Declarations d;
  ParseOptions options;
  options.items = &told;
  EXPECT_TRUE(read_declarations(in, sink, d, options));
  EXPECT_EQ(told.text, a + ";" + o + ";" + u + ";");
}

TEST(Parser, AddressesWithUnknownNamesAreNeverMadeUp) {
  const Case cases[] = {
      {"#define A (*(volatile struct st_a *)(NOPE + 0x10))", "A@?:struct st_a?**", "W1:16:A"},
      {"#define A (*(volatile struct st_a *)0x10 junk)", "A@?:struct st_a?**", "W1:17:A"},
      {"#define A (*(volatile struct st_a *)0x10)\n#define A (*(volatile struct st_a *)0x20)",
       "A@0x10:struct st_a?** | A@0x20:struct st_a?**", "W2:6:A"},
      // A macro and a placement of one name: no second placement, and the
      // last value known stands for the name.
      {"#define A 0x10\n#define A (*(volatile struct st_a *)0x20)\n"
       "#define B (*(volatile struct st_a *)(A + 1))\n#define A (*(volatile struct st_a *)(N + "
       "1))\n"
       "#define C (*(volatile struct st_a *)(A + 2))\n#define A 0x30\n"
       "#define D (*(volatile struct st_a *)(A + 3))",
       "A=0x10 | A@0x20:struct st_a?** | B@0x21:struct st_a?** | A@?:struct st_a?** | "
       "C@0x22:struct st_a?** | A=0x30 | D@0x33:struct st_a?**",
       "W4:16:A W4:6:A"},
      // An alias of a name, or a member of a register: no placement, no warning.
      {"#define T1 TCB1\n#define B (((volatile __near struct bits *)0x10)->no0)", "",
       "W2:10:__near"},
  };
  check_all(cases);
}

// The usual placement and the forms next to it: qualifiers on either side
// of the tag, a tag known or not, more pointers, a number too large, no tag,
// a word that is no qualifier after the tag (no placement, as for any cast
// that cannot be read to its ")").
TEST(Parser, PlacementsInTheUsualFormAndNextToIt) {
  const Case cases[] = {
      {"struct a { char X; };\n#define P (*(volatile struct a __evenaccess *)0x10)\n"
       "#define Q (*(const volatile union u volatile *)0x20)",
       "struct a{char X}  | P@0x10:struct a** | Q@0x20:union u?**", "W2:10:__evenaccess"},
      {"#define P (*(volatile struct a **)0x10)\n#define Q (*(volatile struct a *)0x123456789)\n"
       "#define R (*(struct a const *)0x30)\n#define S (*(volatile struct a *)(0x40))",
       "P@0x10:struct a?*** | Q@0x23456789:struct a?** | R@0x30:struct a?** | "
       "S@0x40:struct a?**",
       "W2:4:0x123456789"},
      {"#define P (*(volatile struct *)0x10)\n#define Q (*(volatile struct a b *)0x20)\n"
       "#define R (*(typedef struct a *)0x30)",
       "P@0x10:struct ?**", "P1:structの後にタグか「{」があるべきところに「*」があります"},
      // A sum of two numbers or values in the address; other operators,
      // unknown names and type words next to it.
      {"#define B 0x100\n#define P (*(volatile struct a *)(0x10+0x2))\n"
       "#define Q (*(volatile struct a *)(B + 4))\n#define R (*(volatile struct a *)(4 + B))\n"
       "#define S (*(volatile struct a *)(NOPE + 4))\n"
       "#define T (*(volatile struct a *)(0x123456789 + 1))\n"
       "#define U (*(volatile struct a *)(B - 4))\n#define V (*(volatile struct a *)(char + 4))\n"
       "#define W (*(volatile struct a *)(B + char))",
       "B=0x100 | P@0x12:struct a?** | Q@0x104:struct a?** | R@0x104:struct a?** | "
       "S@?:struct a?** | T@0x2345678a:struct a?** | U@0xfc:struct a?** | V@?:struct a?** | "
       "W@?:struct a?**",
       "W5:16:S W6:4:0x123456789 W8:17:V W9:16:W"},
  };
  check_all(cases);
}

// A definition's tokens are kept while the input moves on: over joined
// lines and comments that cross line ends (when the input is read a line at
// a time), and past the first room kept for them.
TEST(Parser, DefinitionsOverLinesAndLongOnes) {
  std::string sum;
  for (int i = 0; i < 200; ++i) sum += "A_VALUE_WITH_A_LONG_NAME + ";
  const std::string header =
      "#define A_VALUE_WITH_A_LONG_NAME 1\n"
      "#define L (*(volatile struct st_long_tag_name_of_a_block *)(" +
      sum +
      "0x1000))\n"
      "#define B \\\n (*(volatile \\\nunion un_b /* a\n b */ *)0x1\\\n000)\n"
      "#define C (0x10 /* c\n */ + A_VALUE_\\\nWITH_A_LONG_NAME)\n";
  const std::string model =
      "A_VALUE_WITH_A_LONG_NAME=0x1 | L@0x10c8:struct st_long_tag_name_of_a_block?** | "
      "B@0x1000:union un_b?** | C=0x11";
  for (const size_t window : {size_t{1}, TextInput::kWindowBytes}) {
    Parsed p;
    MemorySource src(header);
    TextInput in(src, window);
    p.ok = read_declarations(in, p.sink, p.d, {});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(model_text(p.d), model) << window;
    EXPECT_EQ(said(p), "") << window;
  }
}

TEST(Parser, DirectivesAreCountedButForTheIncludeGuard) {
  const Case cases[] = {
      {"#ifndef X_H\n#define X_H\nchar A;\n#endif\n", "char A"},
      {"#ifndef X_H\n#define X_H\n#ifdef F\nchar A;\n#endif\n#endif\n", "char A", "W3:9:#ifdef"},
      {"#pragma bit_order left\n", "", "W1:9:#pragma W1:10:bit_order"},
      {"struct s {\n#if 1\n char A;\n#define N 2\n char B[N];\n#endif\n};",
       "N=0x2 | struct s{char A char B[2]} ", "W2:9:#if"},
  };
  check_all(cases);
}

TEST(Parser, AnUnclosedBodyKeepsWhatWasRead) {
  Parsed p;
  parse("struct a { char A;\n struct { char B;\n", p);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(model_text(p.d), "struct a{char A struct {char B... ... ");
  EXPECT_EQ(said(p), "W1:5:struct");
}

TEST(Parser, AProblemTheUserStopsOnEndsTheReading) {
  Parsed p;
  p.sink.stop_at_problem = true;
  parse("char A B;\nchar C;\n#define D (*(volatile struct s *)0)", p);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(model_text(p.d), "char A");
}

// Nesting deeper than any header is reported once and read no deeper, so
// that no input exhausts the stack.
TEST(Parser, NestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "struct {";
  deep += "char A;";
  for (int i = 0; i < 5000; ++i) deep += "} X;";
  std::string parens = "#define A (*(volatile struct s *)" + std::string(5000, '(') + "1" +
                       std::string(5000, ')') + ")";
  for (const std::string& text : {deep, parens}) {
    Parsed p;
    parse(text, p);
    EXPECT_LE(p.sink.said.size(), 2u);
  }
}

TEST(IntegerConstant, HexOctalDecimalWithSuffixes) {
  struct Row {
    std::string_view text;
    bool ok;
    uint32_t value;
    bool too_large;
  } rows[] = {
      {"0x1F", true, 31, false},
      {"017", true, 15, false},
      {"0", true, 0, false},
      {"10UL", true, 10, false},
      {"0xffffffffu", true, 0xffffffff, false},
      {"4294967296", true, 0, true},
      {"0x123456789", true, 0x23456789, true},
      {"08", false, 0, false},
      {"0x", false, 0, false},
      {"1lL", false, 0, false},
      {"12a3", false, 0, false},
      {"1ull", true, 1, false},
      // Eight hex digits or fewer, without suffix, and the forms next to them.
      {"0XFFFFFFFF", true, 0xffffffff, false},
      {"0xaBc", true, 0xabc, false},
      {"0x1u", true, 1, false},
      {"0x1g", false, 0, false},
      {"0x0000000100", true, 0x100, false},
  };
  for (const Row& r : rows) {
    uint32_t v = 0;
    bool big = false;
    EXPECT_EQ(integer_constant(r.text, v, big), r.ok) << r.text;
    if (!r.ok) continue;
    EXPECT_EQ(v, r.value) << r.text;
    EXPECT_EQ(big, r.too_large) << r.text;
  }
}

}  // namespace
}  // namespace iodef
