/*
 * Builds the run's warnings and turns them into text. warn records each warning with its line and
 * up to four arguments, keeps at most kMaxPerKind of each kind, and counts the rest. After the
 * parse, check_parsed_header goes through the address definitions for unknown tags, definitions of
 * no block and the 24-bit address case. check_overlaps sweeps the register list's blocks for pairs
 * whose registers share bytes. deliver_warnings adds one kSuppressed entry for each kind that lost
 * warnings, sorts the entries not yet handed on by line, and passes them to the run's message
 * service, while warning_text fills a kind's fixed text and hint with the arguments.
 */
#include "driver/warnings.h"

#include <algorithm>
#include <cstdio>

#include "driver/run.h"
#include "layout/walk.h"
#include "model/type_words.h"

namespace iodef {

namespace {

// The fixed texts: what was found and what the run did, then what to do.
// {1} to {4} are the warning's arguments.
struct WarningText {
  WarningKind kind;
  std::string_view text;
  std::string_view hint;
};

// Each kind has one entry here, and the order does not matter because text_of searches by kind.
constexpr WarningText kTexts[] = {
    {WarningKind::kUnknownTypeWord,
     "「{1}」は型の語ではありません。{2}ビットの型として読みました。",
     "型の語（char、short、long、int、uint8_t など）に直すか、typedef で定義してください。"},
    {WarningKind::kMisspeltTypeWord,
     "「{1}」は型の語ではありません。{2}ビットの型として読みました。",
     "「{3}」の書き誤りではありませんか。"},
    {WarningKind::kBitFieldTooWide,
     "ビットフィールド「{1}」の幅{2}ビットが、その型の幅{3}ビットを超えています。",
     "幅か型を確かめてください（Cコンパイラはこの宣言を受け付けません）。"},
    {WarningKind::kBitFieldNoRoom,
     "ビットフィールド「{1}」（{2}ビット）は単位の残り{3}"
     "ビットに収まらないので、次の単位の先頭に置きました。",
     "前のフィールドの幅を確かめてください。"},
    {WarningKind::kNumberTooLarge,
     "数「{1}」は32ビットに収まりません。下位32ビットの{2}として読みました。",
     "桁数を確かめてください。"},
    {WarningKind::kUnclosedAggregate, "この行で始まる{1}の本体が閉じないまま、入力が終わりました。",
     "「};」が抜けていないか確かめてください。"},
    {WarningKind::kDuplicateName,
     "「{1}」は{2}行目でも定義されています。どちらの定義も出力します。",
     "どちらかの#defineを消してください。"},
    {WarningKind::kOverlappingBlocks,
     "ブロック「{1}」（{2}）が{4}行目のブロック「{3}」と重なっています。",
     "アドレスと構造体の大きさを確かめてください。"},
    {WarningKind::kUnknownTag,
     "定義「{1}」のタグ「{2}」は宣言されていません。この定義は出力しません。",
     "structかunionのタグ名を確かめてください。"},
    {WarningKind::kDirectives,
     "前処理指令（この行の{1}から全部で{2}行）は評価しません。条件にかかわらず、どの行も読みます。",
     "プリプロセッサで条件を解いたヘッダを変換してください。"},
    {WarningKind::kOtherFamily,
     "「{1}」はRXやRL78のヘッダの語です。このツールが変換するのはSHとH8のヘッダです。",
     "SHかH8のI/Oヘッダファイルを指定してください。"},
    {WarningKind::kH8UnderSh,
     "ブロックのアドレスがすべて24ビット以内（最大{1}）です。H8のヘッダをSHとして読んでいるかもしれ"
     "ません（SHではintが32ビット、longが4バイト境界）。",
     "H8のヘッダなら--cpu h8を指定してください。"},
    {WarningKind::kNoBlockDefinition,
     "「{1}"
     "」はレジスタ一つの定義か、structやunion以外の型へのキャストなので、行を書きません（このような"
     "定義は全部で{2}個）。",
     "出力するレジスタは、structかunionのブロックとして定義してください。"},
    {WarningKind::kStoppedAtMark,
     "この行の0x1Aのバイトで入力が終わりました（テキストの終わりの印）。ファイルの残りは読んでいま"
     "せん"
     "。",
     "0x1Aのバイトを取り除いてください。"},
    {WarningKind::kSuppressed,
     "この前の警告と同じ種類の警告が、ほかに{1}件あります（表示を省きました）。", ""},
    {WarningKind::kUnclosedComment, "この行で始まるコメントが閉じないまま、入力が終わりました。",
     "「*/」が抜けていないか確かめてください。"},
    {WarningKind::kUnknownName,
     "定義「{1}」のアドレスが、定義されていない名前「{2}」を使っています。この定義は出力しません。",
     "その名前を前の行で#defineするか、アドレスを数で書いてください。"},
    {WarningKind::kUnreadableAddress,
     "定義「{1}」のアドレスを読めません（「{2}」のところ）。この定義は出力しません。",
     "アドレスをCの定数式（数、定義済みの名前、+ - * / % << >> | & ^ ~ "
     "とかっこ）で書いてください。"},
};

const WarningText& text_of(WarningKind kind) {
  for (const WarningText& t : kTexts) {
    if (t.kind == kind) return t;
  }
  // A kind with no entry gets the first entry's texts.
  return kTexts[0];
}

// Lowercase hex with a 0x prefix and no padding: 4096 gives "0x1000".
std::string hex_text(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

// One block definition's bytes [start, end), as computed from its address record, used for the
// 24-bit address check.
struct Block {
  uint64_t start, end;
  int32_t index;  // of the address record
};

// The bytes [start, end) of one register of a block.
struct Range {
  uint64_t start, end;
};

// The bytes of the block's own registers, in order.
void register_ranges(const Tables& t, const BlockRanges::Block& b, std::vector<RegisterSpan>& spans,
                     std::vector<Range>& out) {
  // spans and out are the caller's vectors, reused across calls so the sweep does not allocate for
  // each pair. Each span's offset is moved by the block's start, so a register at offset 4 of size
  // 2 in a block at 0x100 gives [0x104, 0x106).
  block_registers(t, b.aggregate, spans);
  out.clear();
  for (const RegisterSpan& s : spans) {
    const uint64_t at = b.start + s.start;
    out.push_back({at, at + s.size});
  }
  // collide relies on this order.
  std::sort(out.begin(), out.end(),
            [](const Range& x, const Range& y) { return x.start < y.start; });
}

// True when a range of `a` and one of `b` share a byte.
bool collide(const std::vector<Range>& a, const std::vector<Range>& b) {
  // Walks both sorted lists at once, dropping whichever range ends at or before the other starts,
  // so ranges that only touch do not collide. With a = [0,2),[4,6) and b = [2,4), a's first range
  // is dropped, then b's only range, and the result is false.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].end <= b[j].start) {
      ++i;
    } else if (b[j].end <= a[i].start) {
      ++j;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string warning_text(const Warning& w) {
  const WarningText& t = text_of(w.kind);
  std::string out;
  auto expand = [&](std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
      // Only {1} to {4} are replaced, by args[0] to args[3]; any other brace is copied as it
      // stands.
      if (s[i] == '{' && i + 2 < s.size() && s[i + 2] == '}' && s[i + 1] >= '1' &&
          s[i + 1] <= '4') {
        out += w.args[static_cast<size_t>(s[i + 1] - '1')];
        i += 2;
      } else {
        out += s[i];
      }
    }
  };
  expand(t.text);
  // The hint follows the text with nothing between them, and an empty hint, such as kSuppressed's,
  // adds nothing.
  expand(t.hint);
  return out;
}

void Warnings::clear() {
  // Everything is reset except enabled, so a silenced run stays silenced.
  const bool keep = enabled;
  *this = Warnings{};
  enabled = keep;
}

size_t Warnings::count() const {
  size_t n = 0;
  // per_kind also counts warnings that were left out, because warn increments it before checking
  // the limit.
  for (size_t k = 0; k < per_kind.size(); ++k) {
    if (k != static_cast<size_t>(WarningKind::kSuppressed)) n += static_cast<size_t>(per_kind[k]);
  }
  return n;
}

void warn(Run& run, int32_t line, WarningKind kind, std::string_view a1, std::string_view a2,
          std::string_view a3, std::string_view a4) {
  Warnings& w = run.warnings;
  if (!w.enabled) return;
  const size_t k = static_cast<size_t>(kind);
  // The post-increment keeps the first kMaxPerKind. With a limit of 20, a kind warned 25 times
  // ends with 20 entries, per_kind 25 and left_out 5.
  if (static_cast<size_t>(w.per_kind[k]++) >= kMaxPerKind) {
    ++w.left_out[k];
    return;
  }
  w.entries.push_back(
      Warning{line, kind, {std::string(a1), std::string(a2), std::string(a3), std::string(a4)}});
}

std::string_view nearest_type_word(std::string_view word) { return nearest_suggested_word(word); }

bool number_too_large(std::string_view w) {
  if (w.size() >= 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    // "0x" followed by at most eight digits always fits in 32 bits.
    if (w.size() <= 10) return false;
    size_t i = 2;
    while (i < w.size() && w[i] == '0') ++i;
    size_t digits = 0;
    // Counting stops at the first character that is not a hex digit, so a suffix such as U or L is
    // not counted. Leading zeros were skipped, so "0x000000001" has one digit and fits.
    for (; i < w.size(); ++i) {
      const char c = w[i];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) break;
      ++digits;
    }
    return digits > 8;
  }
  // Nine decimal characters or fewer always fit.
  if (w.size() < 10) return false;
  size_t i = 0;
  while (i < w.size() && w[i] == '0') ++i;
  std::string_view digits = w.substr(i);
  size_t n = 0;
  while (n < digits.size() && digits[n] >= '0' && digits[n] <= '9') ++n;
  digits = digits.substr(0, n);
  // When the lengths are equal, comparing the digit strings compares the values, so "4294967296"
  // is greater than "4294967295" and too large.
  return digits.size() > 10 || (digits.size() == 10 && digits > "4294967295");
}

void BlockRanges::block_begin(const RegisterBlock& b) {
  if (b.aggregate < 0) return;  // the tag names no aggregate: no block to check
  Block k{};
  k.start = b.address;
  k.end = b.address + b.size;
  k.definition = b.definition;
  k.source_line = b.source_line;
  // Names are appended to one shared string, and each block keeps its offset and length in it.
  k.name_pos = static_cast<uint32_t>(names.size());
  k.name_size = static_cast<uint32_t>(b.name.size());
  names += b.name;
  k.aggregate = b.aggregate;
  blocks.push_back(k);
}

namespace {

// Blocks that overlap in earnest, from the register list's blocks.
void check_overlaps(Run& run, const BlockRanges& list) {
  using ListBlock = BlockRanges::Block;
  std::vector<const ListBlock*> blocks;
  blocks.reserve(list.blocks.size());
  for (const ListBlock& b : list.blocks) blocks.push_back(&b);
  // Sorted by start, with ties kept in the walk's order. The sweep below depends on each earlier
  // block starting no later than the current one.
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const ListBlock* a, const ListBlock* b) { return a->start < b->start; });
  auto name_of = [&](const ListBlock& b) {
    return std::string_view(list.names).substr(b.name_pos, b.name_size);
  };
  // Makers' headers overlay blocks on purpose: a block and its parts
  // (DMAC0 and DMAC0A), or blocks that interleave, each one's registers
  // in the other's fillers (wk). Two blocks overlap in earnest when
  // neither holds the other and registers of both take the same bytes.
  std::vector<const ListBlock*> open;  // blocks that reach past the current start
  std::vector<Range> ranges_a, ranges_b;
  std::vector<RegisterSpan> spans;
  const Tables& t = run.tables;
  // Everything looked at (blocks in the open list, pairs, the declarations
  // of the blocks compared) counts against one budget, so that no input can
  // make this check slow; past it, no more overlaps are looked for.
  size_t budget = size_t{1} << 23;
  auto spend = [&](size_t n) {
    if (n > budget) {
      budget = 0;
      return false;
    }
    budget -= n;
    return true;
  };
  auto cost_of = [&](const ListBlock& b) {
    return static_cast<size_t>(declaration_size(t, b.aggregate));
  };
  for (const ListBlock* bp : blocks) {
    const ListBlock& b = *bp;
    // Each step costs the open list's size plus one, so a long open list uses up the budget too.
    if (!spend(open.size() + 1)) break;
    // A block that ends at or before b's start can overlap neither b nor any later block, because
    // later blocks start no earlier.
    std::erase_if(open, [&](const ListBlock* a) { return a->end <= b.start; });
    bool have_b = false;
    for (const ListBlock* a : open) {
      if (!spend(1)) break;
      // Since a starts no later than b, a->end >= b.end means a holds b, and equal starts with a
      // ending first mean b holds a. Neither case is reported. For example, a [0x100,0x110) and b
      // [0x108,0x120) go on to the register check.
      if (a->end >= b.end || b.start == a->start) continue;  // one holds the other
      // Computing a block's register ranges costs twice its declaration size. b's ranges are
      // computed once, for the first pair that needs them, and reused for the rest of the open
      // list.
      if (!spend(2 * cost_of(*a) + (have_b ? 0 : 2 * cost_of(b)))) break;
      register_ranges(t, *a, spans, ranges_a);
      if (!have_b) {
        register_ranges(t, b, spans, ranges_b);
        have_b = true;
      }
      if (!collide(ranges_a, ranges_b)) continue;
      // The warning goes on the block whose definition comes later and names the earlier block and
      // its line. The range is shown inclusive, from start to end minus one.
      const ListBlock& later = b.definition > a->definition ? b : *a;
      const ListBlock& earlier = b.definition > a->definition ? *a : b;
      warn(run, later.source_line, WarningKind::kOverlappingBlocks, name_of(later),
           hex_text(later.start) + "–" + hex_text(later.end - 1), name_of(earlier),
           std::to_string(earlier.source_line));
    }
    if (budget == 0) break;
    // A block of no bytes can overlap nothing, so it never enters the open list.
    if (b.end > b.start) open.push_back(&b);
  }
}

}  // namespace

void check_parsed_header(Run& run) {
  BlockRanges blocks;
  if (run.warnings.enabled) {
    WalkOptions options;
    options.definition_lines = run.warnings.definition_lines;
    // The walk fills the list only when warnings are on; otherwise the empty list goes to a call
    // that returns at once.
    options.lines = false;
    walk_definitions(run.tables, blocks, options);
  }
  check_parsed_header(run, blocks);
}

void check_parsed_header(Run& run, const BlockRanges& list) {
  Warnings& w = run.warnings;
  if (!w.enabled) return;
  const Tables& t = run.tables;
  // An index past the recorded lines gives 0, which makes the warning one about the whole input.
  auto line_of = [&](int32_t i) {
    return static_cast<size_t>(i) < w.definition_lines.size()
               ? w.definition_lines[static_cast<size_t>(i)]
               : 0;
  };

  // The definitions: unknown tags, definitions of no block, the blocks'
  // address ranges.
  std::vector<Block> blocks;
  int32_t no_block = 0, first_no_block = -1;
  for (int32_t i = 0; i < t.index_d; ++i) {
    const AddressRecord& a = t.address(i);
    // A nonzero width marks a definition that is not a block. These are counted, and one
    // kNoBlockDefinition warning covers them all, naming the first.
    if (a.width != 0) {
      if (no_block++ == 0) first_no_block = i;
      continue;
    }
    const int32_t e = t.find_tag(t.text(a.tag));
    if (e < 0) {
      warn(run, line_of(i), WarningKind::kUnknownTag, t.text(a.name), t.text(a.tag));
      continue;
    }
    const int32_t r = t.type(e).member_index;
    const MemberRecord& agg = t.member(r);
    // A tag that names something other than a struct or union is skipped without a warning.
    if (agg.kind() != kKindStruct && agg.kind() != kKindUnion) continue;
    // Width times element count, both widened to 64 bits, so a large array cannot wrap the block's
    // end.
    const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(agg.width)) *
                          static_cast<uint64_t>(t.elements(r));
    blocks.push_back({a.address, a.address + size, i});
  }
  if (no_block > 0) {
    warn(run, line_of(first_no_block), WarningKind::kNoBlockDefinition,
         t.text(t.address(first_no_block).name), std::to_string(no_block));
  }
  // With no block, neither the overlap check nor the address-space check runs.
  if (blocks.empty()) return;

  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const Block& a, const Block& b) { return a.start < b.start; });
  // The overlap check reads the register list, not the blocks gathered above; those serve the
  // address check below.
  check_overlaps(run, list);

  // An H8 header read as SH: every block within the H8's 24-bit space.
  if (run.int_width == 32 && w.family_word.empty() && blocks.back().start <= 0xFFFFFF) {
    // The warning is given when int is 32 bits wide, no other family's word was seen, and the
    // highest block start (the last after the sort) is at most 0xFFFFFF. It goes on the line of
    // the earliest definition, found by index because the sort is by address.
    int32_t first_block = blocks[0].index;
    for (const Block& b : blocks) first_block = std::min(first_block, b.index);
    warn(run, line_of(first_block), WarningKind::kH8UnderSh, hex_text(blocks.back().start));
  }
}

std::string_view nothing_written_reason(const Run& run) {
  const Tables& t = run.tables;
  int32_t blocks = 0, known = 0;
  for (int32_t i = 0; i < t.index_d; ++i) {
    const AddressRecord& a = t.address(i);
    if (a.width != 0) continue;
    ++blocks;
    if (t.find_tag(t.text(a.tag)) >= 0) ++known;
  }
  std::string_view why = "ブロックに行を書くメンバがありません";
  // No block definitions at all is reported first, then blocks whose tags are all unknown.
  // Otherwise blocks exist but none yields a line.
  if (blocks == 0) {
    why =
        "struct・unionのブロックをアドレスに置く定義（#define NAME (*(volatile struct st_x "
        "*)0x…)）がありません";
  } else if (known == 0) {
    why = "どのブロックの定義も、宣言されていないタグを指しています";
  }
  return why;
}

void deliver_warnings(Run& run) {
  Warnings& w = run.warnings;
  // delivered is clamped in case entries were emptied since the last call.
  if (w.delivered > w.entries.size()) w.delivered = w.entries.size();
  // A kind with warnings left out gets one more, after the last one shown.
  for (size_t k = 0; k < w.left_out.size(); ++k) {
    if (w.left_out[k] == 0 || w.summed_up[k]) continue;
    w.summed_up[k] = true;
    int32_t line = 0;
    for (const Warning& e : w.entries) {
      if (static_cast<size_t>(e.kind) == k && (line == 0 || e.line > line)) line = e.line;
    }
    w.entries.push_back(
        Warning{line, WarningKind::kSuppressed, {std::to_string(w.left_out[k]), {}, {}, {}}});
  }
  // Warnings about a line in the order of their lines, then those about
  // the whole input.
  auto by_line = [](const Warning& a, const Warning& b) {
    const uint32_t la = a.line == 0 ? UINT32_MAX : static_cast<uint32_t>(a.line);
    const uint32_t lb = b.line == 0 ? UINT32_MAX : static_cast<uint32_t>(b.line);
    return la < lb;
  };
  // Only entries not yet handed on are sorted, so those already delivered keep their place and a
  // later call hands on just the new ones.
  std::stable_sort(w.entries.begin() + static_cast<std::ptrdiff_t>(w.delivered), w.entries.end(),
                   by_line);
  for (; w.delivered < w.entries.size(); ++w.delivered) run.messages->warn(w.entries[w.delivered]);
}

}  // namespace iodef
