// Warnings: what a run ignores in its input or doubts, gathered in one place
// with the line each one names, and handed to the front end once the run
// knows them all. A warning changes neither the output nor the result.
//
// The reader and the layout pass report through their sinks; the checks that
// need the whole header (overlapping blocks, unknown tags, the CPU family) run
// after the parse, in check_parsed_header.
#ifndef IODEFCONV_DRIVER_WARNINGS_H_
#define IODEFCONV_DRIVER_WARNINGS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/register_list.h"

namespace iodef {

struct Run;

enum class WarningKind : uint8_t {
  kUnknownTypeWord,    // {1}: the word, {2}: int's width
  kMisspeltTypeWord,   // {1}: the word, {2}: int's width, {3}: the type word it is close to
  kBitFieldTooWide,    // {1}: the field, {2}: its width, {3}: its type's width
  kBitFieldNoRoom,     // {1}: the field, {2}: its width, {3}: the bits left in the unit
  kNumberTooLarge,     // {1}: the number as written, {2}: the value taken
  kUnclosedAggregate,  // {1}: "struct" or "union"
  kDuplicateName,      // {1}: the name, {2}: the line of the first definition
  kOverlappingBlocks,  // {1}, {2}: the block and its range, {3}: the other block, {4}: its line
  kUnknownTag,         // {1}: the definition, {2}: its tag
  kDirectives,         // {1}: the first directive, {2}: how many
  kOtherFamily,        // {1}: the word that marks the family
  kH8UnderSh,          // {1}: the highest block address
  kNoBlockDefinition,  // {1}: the first definition, {2}: how many
  kStoppedAtMark,      // (none): a 0x1A ended the input at this line
  kSuppressed,         // {1}: how many more of the kind before it were left out
  kUnclosedComment,    // (none): the line where the comment starts
  kUnknownName,        // {1}: the definition, {2}: the name its address uses
  kUnreadableAddress,  // {1}: the definition, {2}: what was found where the address goes on
};

// The number of kinds, for the tables kept per kind.
inline constexpr size_t kWarningKinds = 24;

struct Warning {
  int32_t line = 0;  // 0: the warning is about the whole input
  WarningKind kind = WarningKind::kUnknownTypeWord;
  std::array<std::string, 4> args;
};

// The warning's text (UTF-8): what was found, what the run did, and a hint.
std::string warning_text(const Warning& warning);

// The warnings of one run and what the checks keep while the parse goes on.
// Everything here is touched only on lines that need a warning or are rare
// (typedefs, directives, definitions), never per token.
struct Warnings {
  // False: nothing is gathered (the user silenced the warnings).
  bool enabled = true;
  std::vector<Warning> entries;
  // Warnings of each kind gathered, and those beyond the first kMaxPerKind,
  // which are counted only (and summed up in one kSuppressed entry).
  std::array<int32_t, kWarningKinds> per_kind{};
  std::array<int32_t, kWarningKinds> left_out{};
  std::array<bool, kWarningKinds> summed_up{};
  // How many entries the front end has been handed.
  size_t delivered = 0;

  // The line of each kept address definition, by its index.
  std::vector<int32_t> definition_lines;
  // The first word that marks another CPU family (the reader warns of it).
  std::string family_word;

  // Back to the state of a run that has seen nothing.
  void clear();
  // All warnings of the run, those left out included (the entries that
  // sum them up do not count).
  size_t count() const;
};

inline constexpr size_t kMaxPerKind = 20;

// Adds a warning at `line`.
void warn(Run& run, int32_t line, WarningKind kind, std::string_view a1 = {},
          std::string_view a2 = {}, std::string_view a3 = {}, std::string_view a4 = {});

// The blocks of the register list, as the check for overlapping blocks
// reads them: told by the walk, read by check_parsed_header.
class BlockRanges : public RegisterSink {
 public:
  struct Block {
    uint64_t start, end;
    int32_t definition;
    int32_t source_line;
    uint32_t name_pos, name_size;  // in names
    int32_t aggregate;
  };
  BlockRanges() { takes_lines_ = false; }
  void block_begin(const RegisterBlock& block) override;
  void line(const RegisterLine&) override {}

  std::vector<Block> blocks;
  std::string names;
};

// The checks over the whole parsed header; `blocks` are those of its
// register list. Without them, the blocks are found first.
void check_parsed_header(Run& run, const BlockRanges& blocks);
void check_parsed_header(Run& run);
// The run wrote no line: why (the reason of the failure that follows; not
// a warning, so that it is shown also when warnings are not).
std::string_view nothing_written_reason(const Run& run);
// Hands the warnings not yet handed to the run's message service, in the
// order of their lines.
void deliver_warnings(Run& run);

// True when `word` (one token) is a number, decimal or 0x hexadecimal, too
// large for 32 bits.
bool number_too_large(std::string_view word);

// The type word within two edits of `word`, or empty.
std::string_view nearest_type_word(std::string_view word);

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_WARNINGS_H_
