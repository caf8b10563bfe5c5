#include "maps/html_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "maps/html_page.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

// The page of `header` converted in memory.
std::string page_of(const std::string& header, int cpu = 0) {
  testing::ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions o;
  o.cpu_type = cpu;
  o.file_name = "chip.h";
  o.format = OutputFormat::kHtml;
  std::string out;
  EXPECT_TRUE(convert_memory(*run, header, o, out));
  return out;
}

// The page of blocks told to the writer directly, for names no header
// reader lets through.
struct TestBlock {
  std::string name, tag;
  std::vector<RegisterLine> lines;
};
std::string page_of_blocks(const std::vector<TestBlock>& blocks, const MapDevice& device) {
  std::string out;
  MemorySink sink(out);
  TextOutput text(sink);
  std::unique_ptr<MapWriter> w = make_map_writer(OutputFormat::kHtml, text, device);
  // As write_definitions does: the preview is told of the list first.
  for (RegisterSink* sink :
       {static_cast<RegisterSink*>(w->preview()), static_cast<RegisterSink*>(w.get())}) {
    for (const TestBlock& tb : blocks) {
      RegisterBlock b;
      b.name = tb.name;
      b.tag = tb.tag;
      b.address = 0x1000;
      sink->block_begin(b);
      for (const RegisterLine& l : tb.lines) sink->line(l);
      sink->block_end();
    }
  }
  w->finish();
  EXPECT_TRUE(text.finish());
  return out;
}

std::vector<std::string> all_matches(const std::string& text, const std::string& pattern,
                                     int group = 1) {
  std::vector<std::string> out;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back((*it)[group].str());
  }
  return out;
}

// The part of the page that shows the register `name`: from its heading to
// the next register or the end of its block.
std::string register_part(const std::string& page, const std::string& name) {
  const size_t start = page.find("<h3>" + name + "<");
  if (start == std::string::npos) return {};
  size_t end = std::min(page.find("<div class=\"reg\"", start), page.find("</section>", start));
  return page.substr(start, end - start);
}

// The diagram of a register part: for each lane, its boxes as
// "KIND:LABEL:BITS" (KIND f = field, r = reserved, g = named in another
// lane, v = a register without fields), most significant first.
std::vector<std::vector<std::string>> lanes_of(const std::string& part) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& lane : all_matches(part, "<div class=\"lane\">(.*)</div>\r\n")) {
    std::vector<std::string> boxes;
    int bits = 0;
    const std::regex box("<div class=\"(\\w) s(\\d+)\"[^>]*>([^<]*)<i>([^<]*)</i></div>");
    for (auto it = std::sregex_iterator(lane.begin(), lane.end(), box);
         it != std::sregex_iterator(); ++it) {
      boxes.push_back((*it)[1].str() + ":" + (*it)[3].str() + ":" + (*it)[4].str());
      bits += std::stoi((*it)[2].str());
    }
    boxes.push_back("=" + std::to_string(bits));  // the spans of a lane cover the register
    out.push_back(boxes);
  }
  return out;
}

const std::string kDash = "\xE2\x80\x93";

constexpr const char* kTimer =
    "struct st_tmr {\n"                            // 1
    "  union {\n"                                  // 2
    "    unsigned short WORD;\n"                   // 3
    "    struct {\n"                               // 4
    "      unsigned short CCLR :3;\n"              // 5
    "      unsigned short      :5;\n"              // 6
    "      unsigned short CKEG :2;\n"              // 7
    "      unsigned short TPSC :3;\n"              // 8
    "      unsigned short      :3;\n"              // 9
    "    } BIT;\n"                                 // 10
    "  } TCR;\n"                                   // 11
    "  union {\n"                                  // 12
    "    unsigned long LONG;\n"                    // 13
    "    struct { unsigned short H, L; } WORD;\n"  // 14
    "    struct {\n"                               // 15
    "      unsigned long IRQ0 :4;\n"               // 16
    "      unsigned long IRQ1 :4;\n"               // 17
    "      unsigned long      :23;\n"              // 18
    "      unsigned long NMIE :1;\n"               // 19
    "    } BIT;\n"                                 // 20
    "    struct {\n"                               // 21
    "      unsigned long IRQL :8;\n"               // 22
    "      unsigned long      :24;\n"              // 23
    "    } SUM;\n"                                 // 24
    "  } IPR;\n"                                   // 25
    "  unsigned char DR[2];\n"                     // 26
    "};\n"                                         // 27
    "struct st_port {\n"                           // 28
    "  unsigned char    :4;\n"                     // 29
    "  unsigned char MD :2;\n"                     // 30
    "  unsigned char DR :2;\n"                     // 31
    "};\n"                                         // 32
    "#define TMR0 (*(volatile struct st_tmr *)0xFFFF8100)\n"
    "#define TMR1 (*(volatile struct st_tmr *)0xFFFF8200)\n"
    "#define PA (*(volatile struct st_port *)0xFFFF8300)\n";

TEST(HtmlPage, IndexLinksToOneSectionOfEachBlockInOrder) {
  const std::string page = page_of(kTimer);
  const std::vector<std::string> ids =
      all_matches(page, "<section class=\"block\" id=\"([^\"]*)\"");
  const std::vector<std::string> index = all_matches(page, "<li><a href=\"#([^\"]*)\">");
  EXPECT_EQ(index, ids);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(all_matches(page, "<li><a href=\"#[^\"]*\">([^<]*)</a>"),
            (std::vector<std::string>{"TMR0", "TMR1", "PA"}));
  // Every id in the page is unique, and every in-page link has its target.
  const std::vector<std::string> all_ids = all_matches(page, " id=\"([^\"]*)\"");
  const std::set<std::string> unique(all_ids.begin(), all_ids.end());
  EXPECT_EQ(unique.size(), all_ids.size());
  for (const std::string& target : all_matches(page, "href=\"#([^\"]*)\"")) {
    EXPECT_TRUE(unique.count(target)) << target;
  }
  // The second block of a tag links to the first.
  EXPECT_NE(page.find("same structure as <a href=\"#" + ids[0] + "\">TMR0</a>"), std::string::npos);
  EXPECT_NE(page.find("<title>chip.h</title>"), std::string::npos);
  EXPECT_NE(page.find("Device <b>chip</b> \xC2\xB7 CPU family <b>SH</b> \xC2\xB7 <b>3</b> blocks"),
            std::string::npos);
}

TEST(HtmlPage, SectionIdsAreUniqueAndSafeWhateverTheNames) {
  MapDevice device;
  device.name = "x";
  const std::string page = page_of_blocks(
      {{"P1", "st_p", {}}, {"P1", "st_q", {}}, {"\"><x onclick=y", "", {}}, {"", "", {}}}, device);
  const std::vector<std::string> ids =
      all_matches(page, "<section class=\"block\" id=\"([^\"]*)\"");
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 4u);
  for (const std::string& id : ids) {
    EXPECT_TRUE(std::regex_match(id, std::regex("b[0-9]+-[A-Za-z0-9_]*"))) << id;
  }
}

TEST(HtmlPage, RegisterShowsAddressWidthLineAndItsFieldsMostSignificantFirst) {
  const std::string page = page_of(kTimer);
  const std::string tcr = register_part(page, "TMR0_TCR");
  EXPECT_NE(tcr.find("<code>0xFFFF8100</code> \xC2\xB7 16 bits \xC2\xB7 line 2"), std::string::npos)
      << tcr;
  EXPECT_EQ(lanes_of(tcr), (std::vector<std::vector<std::string>>{{
                               "f:CCLR:15" + kDash + "13",
                               "r::12" + kDash + "8",
                               "f:CKEG:7" + kDash + "6",
                               "f:TPSC:5" + kDash + "3",
                               "r::2" + kDash + "0",
                               "=16",
                           }}));
  // The list of fields, in the diagram's order, with their header lines.
  EXPECT_EQ(all_matches(tcr, "<li data-s=\"([^\"]*)\"><b>[^<]*</b> ([^<]*) <i>line (\\d+)</i>", 3),
            (std::vector<std::string>{"5", "7", "8"}));
  EXPECT_EQ(all_matches(tcr, "<li data-s=\"([^\"]*)\">"),
            (std::vector<std::string>{"cclr", "ckeg", "tpsc"}));

  // A register without fields is one box; an element of an array is a
  // register of its own.
  EXPECT_EQ(lanes_of(register_part(page, "DR[1]")),
            (std::vector<std::vector<std::string>>{{"v:no bit fields:7" + kDash + "0", "=8"}}));
  EXPECT_FALSE(register_part(page, "DR[2]").empty());
}

TEST(HtmlPage, AnotherViewOfTheSameBitsGetsALaneOfItsOwn) {
  const std::string ipr = register_part(page_of(kTimer), "TMR0_IPR");
  // Bits that a field of the other lane names are blank, not reserved.
  EXPECT_EQ(lanes_of(ipr), (std::vector<std::vector<std::string>>{
                               {"f:IRQ0:31" + kDash + "28", "f:IRQ1:27" + kDash + "24",
                                "r::23" + kDash + "1", "f:NMIE:0", "=32"},
                               {"f:IRQL:31" + kDash + "24", "r::23" + kDash + "1", "g::0", "=32"},
                           }))
      << ipr;
}

TEST(HtmlPage, FieldsOutsideAnyRegisterAreShownInARegisterMarkedUnit) {
  const std::string page = page_of(kTimer);
  const std::string md = register_part(page, "MD");
  ASSERT_FALSE(md.empty()) << page;
  EXPECT_NE(md.find(">unit</span>"), std::string::npos);
  EXPECT_EQ(lanes_of(md),
            (std::vector<std::vector<std::string>>{
                {"r::7" + kDash + "4", "f:MD:3" + kDash + "2", "f:DR:1" + kDash + "0", "=8"}}));
  // Registers, halves and elements carry no mark.
  EXPECT_EQ(all_matches(page, "(>unit</span>)").size(), 1u);
}

TEST(HtmlPage, EscapesHostileNamesEverywhere) {
  MapDevice device;
  device.name = "<dev>";
  device.file_name = "</title><script>alert(1)</script>.h";
  RegisterLine reg;
  reg.name.tail = "R<img src=x onerror=alert(2)>";
  reg.address = 0x1000;
  reg.width = 8;
  reg.mask = 0xff;
  RegisterLine field;
  const std::string field_name("F'\x01\xFF\"&", 6);  // outlives the view below
  field.name.tail = field_name;
  field.address = 0x1000;
  field.width = 8;
  field.mask = 0x80;
  field.kind = LineKind::kBitField;
  field.form = LineForm::kBinaryMask;
  const std::string page =
      page_of_blocks({{"B</section><script>alert(3)</script>", "st_<b>", {reg, field}}}, device);
  // Only the page's own markup: one script, no element from a name.
  EXPECT_EQ(all_matches(page, "(<script)").size(), 1u);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<dev>"), std::string::npos);
  EXPECT_EQ(page.find("<b>\""), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;.h</title>"),
            std::string::npos);
  EXPECT_NE(page.find("R&lt;img src=x onerror=alert(2)&gt;"), std::string::npos);
  EXPECT_NE(page.find("data-s=\"r&lt;img src=x onerror=alert(2)&gt;\""), std::string::npos);
  EXPECT_NE(page.find("F&#39;\xE2\x90\x81\xEF\xBF\xBD&quot;&amp;"), std::string::npos);
}

TEST(HtmlPage, FetchesNothingAndItsPolicyNamesItsOwnStyleAndScript) {
  const std::string page = page_of(kTimer);
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("url("), std::string::npos);
  EXPECT_EQ(page.find("@import"), std::string::npos);
  EXPECT_EQ(page.find("<link"), std::string::npos);
  for (const std::string& href : all_matches(page, "href=\"([^\"]*)\"")) {
    EXPECT_EQ(href.rfind('#', 0), 0u) << href;
  }
  // Every line ends in CR LF.
  for (size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && page[at - 1] == '\r') << at;
  }
  // The policy forbids every fetch and lets only the style sheet and the
  // script the page holds apply, as a browser reads them (CR LF as LF).
  std::string lf = std::regex_replace(page, std::regex("\r\n"), "\n");
  const size_t style = lf.find("<style>") + 7;
  const size_t script = lf.find("<script>") + 8;
  const std::string policy = "default-src 'none'; style-src 'sha256-" +
                             sha256_base64(lf.substr(style, lf.find("</style>") - style)) +
                             "'; script-src 'sha256-" +
                             sha256_base64(lf.substr(script, lf.find("</script>") - script)) +
                             "'; base-uri 'none'; form-action 'none'";
  EXPECT_NE(lf.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">"),
            std::string::npos);
  EXPECT_LT(lf.find("Content-Security-Policy"), style);
  EXPECT_EQ(lf.find(" style=\""), std::string::npos);  // the policy would block it
}

TEST(HtmlPage, Sha256MatchesKnownDigests) {
  EXPECT_EQ(sha256_base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(sha256_base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // 56 bytes: the length goes into a second block.
  EXPECT_EQ(sha256_base64("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
  EXPECT_EQ(sha256_base64(std::string(1000, 'a')), "Qe3s5C1j6Nm/UVqbppMuHCDLyfWl0TRkWttdsblzfqM=");
}

}  // namespace
}  // namespace iodef
