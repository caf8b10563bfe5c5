// The layout pass beside the statement parser, which laid headers out while
// reading them: for the same header both give the same records.
#include "layout/lay_out_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "driver/conversion.h"
#include "layout/lay_out.h"
#include "layout/lay_out_test_util.h"
#include "model/parser.h"
#include "parser/parser_test_util.h"

namespace iodef::testing {
namespace {

// One hand-written check: a header text for the statement parser and the same declarations built
// by hand for the layout pass, on one CPU.
struct Case {
  const char* what;
  Cpu cpu;
  const char* header;
  std::vector<Decl> decls;
  // Each entry becomes one address record: the placed name, the tag it points to and its address.
  std::vector<std::tuple<std::string, std::string, uint32_t>> places;  // name, tag, address
};

// Builds the layout pass's input from a case: every declaration in order, then every placement. A
// tag that starts with "un_" is placed as a union and any other tag as a struct, so the case tags
// follow that prefix.
Declarations model_of(const Case& c) {
  ModelBuilder b;
  for (const Decl& d : c.decls) b.declare(d);
  for (const auto& [name, tag, address] : c.places) {
    b.place(name, tag.rfind("un_", 0) == 0 ? "union" : "struct", tag, address);
  }
  return b.take();
}

TEST(LayOutAgainstParser, HandWrittenModelsGiveTheParsersRecords) {
  // A two-byte struct with members H and L, named BYTE. The halves of the first case's register
  // union are shared as one value.
  const Decl byte_halves = body("struct", "", {scalar("char", "H"), scalar("char", "L")}, "BYTE");
  // The cases cover halves with bit fields, a 32-bit union with 16-bit halves and a straddling
  // field, byte fields in a 16-bit union with arrays of aggregates, and unions named by tag with
  // pointers to tags.
  const Case cases[] = {
      {"register union with halves and bits",
       Cpu::kSh,
       "struct st_pa {\nunion {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned "
       "char L;\n} BYTE;\nstruct {\nunsigned char B15:1;\nunsigned char :6;\nunsigned char "
       "B8:1;\nunsigned char B7:4;\nunsigned char B3:4;\n} BIT;\n} PADRL;\nunsigned short "
       "X;\n};\n#define PA (*(volatile struct st_pa *)0xFFFF8380)\n",
       {body("struct", "st_pa",
             {body("union", "",
                   {scalar("short", "WORD"), byte_halves,
                    body("struct", "",
                         {scalar("char", "B15", 1), scalar("char", "", 6), scalar("char", "B8", 1),
                          scalar("char", "B7", 4), scalar("char", "B3", 4)},
                         "BIT")},
                   "PADRL"),
              scalar("short", "X")})},
       {{"PA", "st_pa", 0xFFFF8380}}},
      {"32-bit union with 16-bit halves, straddling field",
       Cpu::kSh,
       "union un_r {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short L;\n} "
       "WORD;\nstruct {\nunsigned int :14;\nunsigned int EXDID:18;\n} BIT;\n};\n"
       "struct st_b {\nunion un_r R;\nunsigned char S[3];\nvoid *BAR;\nunion un_r T[2];\n};\n"
       "#define B (*(volatile struct st_b *)0xFFFF0000)\n",
       {body("union", "un_r",
             {scalar("long", "LONG"),
              body("struct", "", {scalar("short", "H"), scalar("short", "L")}, "WORD"),
              body("struct", "", {scalar("int", "", 14), scalar("int", "EXDID", 18)}, "BIT")}),
        body("struct", "st_b",
             {use("union", "un_r", "R"), with_dims(scalar("char", "S"), {3}),
              with_pointer(scalar("void", "BAR")), with_dims(use("union", "un_r", "T"), {2})})},
       {{"B", "st_b", 0xFFFF0000}}},
      {"byte fields in a 16-bit union, arrays of aggregates",
       Cpu::kH8,
       "struct st_t {\nunion {\nunsigned short WORD;\nstruct {\nunsigned char A:4;\nunsigned "
       "char B:6;\n} BIT;\n} TCR;\nstruct {\nunsigned char X;\nunsigned long Y;\n} MB[4][2];\n"
       "unsigned char HH;\nunsigned char Z;\n};\n"
       "#define T (*(volatile struct st_t *)0xFF00)\n",
       {body(
           "struct", "st_t",
           {body("union", "",
                 {scalar("short", "WORD"),
                  body("struct", "", {scalar("char", "A", 4), scalar("char", "B", 6)}, "BIT")},
                 "TCR"),
            with_dims(body("struct", "", {scalar("char", "X"), scalar("long", "Y")}, "MB"), {4, 2}),
            scalar("char", "HH"), scalar("char", "Z")})},
       {{"T", "st_t", 0xFF00}}},
      {"top-level unions named by their tags, inner tags, pointers to tags",
       Cpu::kSh,
       "union un_a {\nunsigned char BYTE;\nstruct {\nunsigned char B7:1;\nunsigned char "
       "B6:7;\n} BIT;\n};\nstruct st_y {\nunion un_b {\nunsigned short WORD;\n} Q;\nstruct st_y "
       "*NEXT;\nunion un_b S;\n};\n#define A (*(volatile union un_a *)0xFFFF1000)\n"
       "#define Y (*(volatile struct st_y *)0xFFFF2000)\n",
       {body("union", "un_a",
             {scalar("char", "BYTE"),
              body("struct", "", {scalar("char", "B7", 1), scalar("char", "B6", 7)}, "BIT")}),
        body("struct", "st_y",
             {body("union", "un_b", {scalar("short", "WORD")}, "Q"),
              use("struct", "st_y", "NEXT", 1), use("union", "un_b", "S")})},
       {{"A", "un_a", 0xFFFF1000}, {"Y", "st_y", 0xFFFF2000}}},
  };
  // Each case is traced by its description, so a failing comparison names the case it came from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parses the header text with the statement parser, which lays it out while reading.
    ParsedHeader old(c.header, c.cpu);
    const Declarations d = model_of(c);
    Tables t;
    // SH cases get the SH target. H8 cases get the H8 target with a pointer width of 32.
    lay_out(d, c.cpu == Cpu::kSh ? sh_target() : h8_target(32), t);
    // Both sides go through the same listing, and an empty string means every line agreed.
    // Otherwise the failure shows the first differing line from each side.
    EXPECT_EQ(first_difference(comparable_records(old.tables()), comparable_records(t)), "");
  }
}

}  // namespace
}  // namespace iodef::testing

// Every golden header (on both CPUs) and every SH and H8 header of the shared
// corpus: the statement parser's records beside the layout of the new
// reading. Lines that differ on purpose are listed in kChanged.
namespace iodef::testing {
namespace {

// Shows no message and answers no to every question, so the parse-only run needs no input.
class Quiet : public MessageService {
 public:
  void show_message(std::string_view) override {}
  bool ask_yes_no(std::string_view) override { return false; }
};

// Drops every warning and table-full report and answers false to every problem, so the reading
// runs without output.
class QuietSink : public ParseSink {
 public:
  void warning(const Warning&) override {}
  bool problem(int32_t, ProblemKind, std::string_view) override { return false; }
  void table_full(int32_t, TableKind) override {}
};

// Runs the full driver in parse-only mode for one header and CPU. Its tables, from the statement
// parser, are the expected listing.
std::vector<std::string> old_records(const std::string& path, int cpu) {
  Quiet quiet;
  auto run = std::make_unique<Run>(quiet);
  RunOptions o;
  o.input_path = path;
  o.cpu_type = cpu;
  o.file_name = "io.h";
  parse_only(*run, o);
  return comparable_records(run->tables);
}

// Reads the same header into declarations and lays them out. CPU 0 reads with a 32-bit int and the
// SH target. CPU 1 reads with a 16-bit int and the H8 target at the pointer width chosen from the
// declarations.
std::vector<std::string> new_records(const std::string& path, int cpu) {
  std::unique_ptr<FileSource> source = open_input_file(path);
  // A file that cannot be opened yields a one-line listing, which then differs from the expected
  // listing and fails the comparison.
  if (!source) return {"cannot open " + path};
  TextInput in(*source);
  QuietSink sink;
  Declarations d;
  ParseOptions po;
  po.int_width = cpu == 0 ? 32 : 16;
  read_declarations(in, sink, d, po);
  const int32_t pw = choose_pointer_width(d, po.int_width, 0);
  auto t = std::make_unique<Tables>();
  lay_out(d, cpu == 0 ? sh_target() : h8_target(pw), *t);
  return comparable_records(*t);
}

// Lists each golden header twice, once for CPU 0 and once for CPU 1, then each corpus header
// marked SH or H8 with its own CPU.
std::vector<std::pair<std::string, int>> headers() {
  std::vector<std::pair<std::string, int>> out;
  const std::string root = std::string(IODEF_TEST_DATA) + "/..";
  for (const char* name :
       {"arrays", "example_lines", "options", "p1dr", "padrl", "regroup_split", "timer0"}) {
    for (int cpu : {0, 1}) out.emplace_back(root + "/golden/" + name + ".h", cpu);
  }
  const char* env = std::getenv("LAYOUT_CORPUS");
  // The environment variable overrides the corpus directory. An unreadable manifest adds no corpus
  // headers.
  const std::string corpus = env != nullptr ? env : root + "/../../shared/corpus";
  std::ifstream manifest(corpus + "/MANIFEST.tsv");
  std::string line;
  // The manifest's first line is skipped as its heading row.
  std::getline(manifest, line);
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string name, field;
    std::getline(fields, name, '\t');
    // Reads five fields past the name, leaving the sixth tab-separated column in field. Rows whose
    // column is neither SH nor H8 are skipped.
    for (int k = 0; k < 5; ++k) std::getline(fields, field, '\t');
    if (field == "SH") out.emplace_back(corpus + "/" + name + ".h", 0);
    if (field == "H8") out.emplace_back(corpus + "/" + name + ".h", 1);
  }
  return out;
}

TEST(LayOutAgainstParser, HeadersGiveTheParsersRecords) {
  for (const auto& [path, cpu] : headers()) {
    SCOPED_TRACE(path + (cpu == 0 ? " (SH)" : " (H8)"));
    const std::vector<std::string> want = old_records(path, cpu);
    const std::vector<std::string> got = new_records(path, cpu);
    // Requires more than five expected lines, so a header both sides failed to read cannot pass by
    // giving two equal empty listings.
    EXPECT_GT(want.size(), 5u);
    EXPECT_EQ(first_difference(want, got), "");
  }
}

}  // namespace
}  // namespace iodef::testing
