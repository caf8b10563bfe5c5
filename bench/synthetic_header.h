// A synthetic I/O header made in memory for the micro-benchmarks: the same
// kinds of declarations as bench/gen_header.py writes (register unions with
// bit, half and quarter views, fillers, arrays, nested unions, tag
// references, top-level unions, "#define" lines with casts and address
// expressions, code page 932 comments, CR LF line ends), built directly in
// C++ so that a benchmark needs no file. Deterministic for a given seed.
#ifndef IODEFCONV_BENCH_SYNTHETIC_HEADER_H_
#define IODEFCONV_BENCH_SYNTHETIC_HEADER_H_

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iodef_bench {

// Holds the generator's whole state: make() resets only text_ and defines_, so a second call on
// the same object continues where the first stopped. That covers the random sequence, module
// numbers, addresses and small tags, so the second header differs from the first.
class SyntheticHeader {
 public:
  // With seed 0 the state starts at 1 rather than 0, a state that xorshift never leaves.
  explicit SyntheticHeader(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

  // A header of about `bytes` bytes (it ends after the peripheral that
  // reaches the size, followed by the definitions).
  std::string make(size_t bytes) {
    // text_ was moved out by the previous make(), so it is cleared back to an empty string before
    // use.
    text_.clear();
    defines_.clear();
    prologue();
    while (text_.size() + defines_.size() < bytes) peripheral();
    text_ += defines_;
    line("#endif");
    return std::move(text_);
  }

 private:
  // --- randomness (xorshift64*, the same on every platform) -------------
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Takes the top 31 bits and reduces them modulo n, so n must not be 0; the result lies in
  // 0..n-1.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() >> 33) % n; }
  bool chance(uint32_t percent) { return below(100) < percent; }
  template <size_t N>
  const char* pick(const char* const (&list)[N]) {
    // N comes from the array's own length, so every entry can be drawn.
    return list[below(N)];
  }

  // --- output ----------------------------------------------------------
  void line(std::string_view s) {
    text_ += s;
    text_ += "\r\n";
  }
  // Aligned layout: pads the code to the comment column and closes the
  // line with a comment (Japanese text now and then).
  void aligned(std::string code, std::string_view note) {
    // Code of 56 characters or more gets no padding, and the comment follows it directly.
    if (code.size() < 56) code.append(56 - code.size(), ' ');
    code += "/* ";
    code += note;
    code += " */";
    line(code);
  }
  void emit(int depth, const std::string& code, std::string_view note = {}) {
    if (aligned_) {
      aligned(std::string(depth * 7, ' ') + code, note.empty() ? std::string_view("      ") : note);
    } else {
      line(std::string(depth, '\t') + code);
    }
  }
  std::string_view note() {
    // Code page 932: "受信データ", "制御レジスタ", "割り込み許可", "上位バイト".
    static const char* const kJapanese[] = {
        "\x8e\xf3\x90\x4d\x83\x66\x81\x5b\x83\x5e",
        "\x90\xa7\x8c\xe4\x83\x8c\x83\x57\x83\x58\x83\x5e",
        "\x8a\x84\x82\xe8\x8d\x9e\x82\xdd\x8b\x96\x89\xc2",
        "\x8f\xe3\x88\xca\x83\x6f\x83\x43\x83\x67",
    };
    // About one call in three gives a note; otherwise the note is empty.
    if (chance(35)) return pick(kJapanese);
    return {};
  }

  // --- names -------------------------------------------------------------
  // A name from `pool` not yet in `used` (a digit is appended when needed).
  template <size_t N>
  std::string unique(const char* const (&pool)[N], std::set<std::string>& used) {
    std::string base = pick(pool);
    std::string name = base;
    // With "CR" and "CR1" already taken, for example, a draw of "CR" gives "CR2".
    for (int n = 1; used.count(name); ++n) name = base + std::to_string(n);
    used.insert(name);
    return name;
  }
  static const char* unit_type(int width) {
    // Any width other than 8 or 16 is taken as 32 bits.
    return width == 8 ? "unsigned char" : width == 16 ? "unsigned short" : "unsigned long";
  }

  // --- declarations ------------------------------------------------------
  void bit_fields(int depth, int width, std::set<std::string>& used) {
    static const char* const kBits[] = {"EN", "IE",  "IF",  "ST",  "MD",  "CKS", "OVF", "TE",
                                        "RE", "ERR", "BSY", "RDY", "DIR", "SEL", "CLR", "PE",
                                        "OE", "FE",  "TIE", "RIE", "MPB", "CKE", "ACS", "DTS"};
    static const int kWidths[] = {1, 1, 1, 1, 2, 2, 3, 4};
    // The fields fill exactly `width` bits, because each drawn width is cut to what is left. For 8
    // bits, draws of 4, 3 and 4 give fields of 4, 3 and 1.
    for (int left = width; left > 0;) {
      int w = std::min(left, kWidths[below(8)]);
      // About 15 percent of the fields have no name, which makes an anonymous field such as
      // "unsigned char :2;". These fields get no note.
      std::string name = chance(15) ? std::string() : unique(kBits, used);
      emit(depth, std::string(unit_type(width)) + " " + name + ":" + std::to_string(w) + ";",
           name.empty() ? std::string_view() : note());
      left -= w;
    }
  }

  // A register union of `width` bits named `name`, with its views.
  void register_union(int depth, int width, const std::string& name, const char* dims = "") {
    // In aligned layout, the union's opening line carries the register name as its comment.
    emit(depth, "union {", name);
    const char* view = width == 8 ? "BYTE" : width == 16 ? "WORD" : "LONG";
    emit(depth + 1, std::string(unit_type(width)) + " " + view + ";", "Access");
    // Half the 16-bit registers get an H/L byte view. 40 percent of the 32-bit ones get both a
    // half-word view and a quarter view.
    if (width == 16 && chance(50)) {
      emit(depth + 1, "struct {");
      emit(depth + 2, "unsigned char H;");
      emit(depth + 2, "unsigned char L;");
      emit(depth + 1, "} BYTE;");
    }
    if (width == 32 && chance(40)) {
      emit(depth + 1, "struct {");
      emit(depth + 2, "unsigned short H;");
      emit(depth + 2, "unsigned short L;");
      emit(depth + 1, "} WORD;");
      emit(depth + 1, "struct {");
      for (const char* q : {"HH", "HL", "LH", "LL"})
        emit(depth + 2, std::string("unsigned char ") + q + ";");
      emit(depth + 1, "} BYTE;");
    }
    // Bit names are unique within one register only; the same name can recur in the next register.
    std::set<std::string> used;
    emit(depth + 1, "struct {", "Bit Access");
    if (width == 16 && chance(30)) {
      // Both byte groups share `used`, so their bit names never collide.
      bit_fields(depth + 2, 8, used);  // byte-typed fields of a word register
      bit_fields(depth + 2, 8, used);
    } else {
      bit_fields(depth + 2, width, used);
    }
    emit(depth + 1, "} BIT;");
    // `dims` follows the member name, so "[4]" gives "} TCR[4];".
    emit(depth, std::string("} ") + name + dims + ";");
  }

  // One peripheral block and the definitions placing it.
  void peripheral() {
    static const char* const kPeripherals[] = {"SCI",  "MTU",  "TMR", "CMT", "AD",  "DMAC",
                                               "PORT", "RIIC", "CAN", "USB", "WDT", "GPT"};
    static const char* const kRegisters[] = {
        "CR",  "SR",  "DR",  "MR",  "IER", "ISR",  "CNT",  "TCR",  "TSR",  "BRR", "SMR", "SCR",
        "CSR", "ICR", "PCR", "DDR", "ODR", "TIER", "TCNT", "TGRA", "TGRB", "CTL", "STS", "FCR"};
    ++module_;
    // Chosen once per peripheral, so the block and its definitions share one layout.
    aligned_ = chance(50);
    std::string label = std::string(pick(kPeripherals)) + std::to_string(module_);
    std::string lower = label;
    // Plain ASCII lowering by adding 32; every other byte stays as it is.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);

    // Taken by about one peripheral in eight. It is defined as a single 1-byte instance and never
    // enters small_tags_.
    if (chance(12)) {  // a single register as a top-level union
      std::string tag = "un_" + lower;
      emit(0, "union " + tag + " {", "union");
      emit(1, "unsigned char BYTE;");
      std::set<std::string> used;
      emit(1, "struct {");
      bit_fields(2, 8, used);
      emit(1, "} BIT;");
      line("};");
      define(label, "union " + tag, 1);
      return;
    }
    std::string tag = "st_" + lower;
    emit(0, "struct " + tag + " {", "struct");
    std::set<std::string> used;
    uint32_t bytes = 0;
    int wk = 0;
    static const int kCounts[] = {4, 6, 8, 12, 16, 24, 32};
    // r splits the slots into register unions 45 percent, plain registers 17, fillers 15, arrays
    // 7, arrays of register unions 5, tag references 4, nested unions 4 and pointers 3. While no
    // small tag exists, the tag-reference share falls to the nested unions.
    for (int n = kCounts[below(7)]; n > 0; --n) {
      uint32_t r = below(100);
      if (r < 45) {
        static const int kWidths[] = {8, 8, 16, 16, 32};
        int width = kWidths[below(5)];
        register_union(1, width, unique(kRegisters, used));
        // `bytes` sums the member sizes with no alignment padding.
        bytes += width / 8;
      } else if (r < 62) {
        // Gives a width of 8, 16 or 32.
        int width = 8 << below(3);
        emit(1, std::string(unit_type(width)) + " " + unique(kRegisters, used) + ";", note());
        bytes += width / 8;
      } else if (r < 77) {
        static const int kFill[] = {1, 1, 2, 3, 4, 6, 8, 12};
        int fill = kFill[below(8)];
        std::string name = "wk" + std::to_string(++wk);
        if (fill > 1) name += "[" + std::to_string(fill) + "]";
        emit(1, "char " + name + ";");
        bytes += fill;
      } else if (r < 84) {
        int width = 8 << below(3);
        // Gives 2, 4 or 8 elements.
        int count = 2 << below(3);
        emit(1,
             std::string(unit_type(width)) + " " + unique(kRegisters, used) + "[" +
                 std::to_string(count) + "];",
             note());
        bytes += width / 8 * count;
      } else if (r < 89) {
        int count = 2 << below(3);
        register_union(1, 16, unique(kRegisters, used),
                       count == 2   ? "[2]"
                       : count == 4 ? "[4]"
                                    : "[8]");
        bytes += 2 * count;
      } else if (r < 93 && !small_tags_.empty()) {
        // Only tags of earlier peripherals are listed, so each reference names a struct already
        // declared above it.
        const auto& [ref, size] = small_tags_[below(static_cast<uint32_t>(small_tags_.size()))];
        emit(1, "struct " + ref + " " + unique(kRegisters, used) + ";", note());
        bytes += size;
      } else if (r < 97) {  // a union whose first member is a union
        emit(1, "union {");
        register_union(2, 16, "FULL");
        emit(2, "struct {");
        emit(3, "unsigned char UPPER;");
        emit(3, "unsigned char LOWER;");
        emit(2, "} PART;");
        emit(1, "} " + unique(kRegisters, used) + ";");
        // The nested union is counted as wide as its 16-bit FULL member.
        bytes += 2;
      } else {
        emit(1, "void *" + unique(kRegisters, used) + ";", "Address");
        bytes += 4;
      }
    }
    line("};");
    // Up to 64 structs of at most 16 bytes become candidates for later tag references.
    if (bytes <= 16 && small_tags_.size() < 64) small_tags_.emplace_back(tag, bytes);
    static const int kInstances[] = {1, 1, 1, 2, 2, 3, 4};
    int instances = kInstances[below(7)];
    for (int i = 0; i < instances; ++i) {
      // A single instance is named by the label alone; several instances get the suffixes _0, _1
      // and so on.
      define(instances == 1 ? label : label + "_" + std::to_string(i), "struct " + tag, bytes);
    }
  }

  void define(const std::string& name, const std::string& cast, uint32_t bytes) {
    uint32_t here = address_;
    // The next block starts at the next 256-byte boundary past this one, taking at least one byte.
    // From 0x00080000, sizes of 0x14, 0 and 0x100 bytes all lead to 0x00080100.
    address_ = (address_ + std::max<uint32_t>(bytes, 1) + 0xFF) & ~0xFFu;
    char addr[64];
    uint32_t r = below(100);
    // Three quarters of the addresses, and always the first one, are absolute. 15 percent are
    // split at a 64 KiB boundary, so 0x00081200 gives "(0x00080000+0x1200)". The rest are an
    // offset from the previous definition, such as "(SCI1+0x100)".
    if (r < 75 || last_name_.empty()) {
      std::snprintf(addr, sizeof addr, "0x%08X", here);
    } else if (r < 90) {
      std::snprintf(addr, sizeof addr, "(0x%08X+0x%X)", here & ~0xFFFFu, here & 0xFFFFu);
    } else {
      std::snprintf(addr, sizeof addr, "(%s+0x%X)", last_name_.c_str(), here - last_address_);
    }
    // Aligned definitions end in a comment and have no __evenaccess. Tab-separated ones use
    // __evenaccess, which the prologue defines as empty when it is not already defined.
    if (aligned_) {
      defines_ += "#define " + name + " (*(volatile " + cast + " *)" + addr + ")/* " + name +
                  " Address */\r\n";
    } else {
      defines_ +=
          "#define\t" + name + "\t(*(volatile " + cast + " __evenaccess *)" + addr + ")\r\n";
    }
    last_name_ = name;
    last_address_ = here;
  }

  // Opens the include guard that make() closes with the final "#endif".
  void prologue() {
    line("/***********************************************************************/");
    // "ベンチマーク用ヘッダ" in code page 932.
    line(
        "/* iodefine.h: \x83\x78\x83\x93\x83\x60\x83\x7d\x81\x5b\x83\x4e\x97\x70"
        "\x83\x77\x83\x62\x83\x5f */");
    line("/***********************************************************************/");
    line("#ifndef IODEFINE_SYNTHETIC_H");
    line("#define IODEFINE_SYNTHETIC_H");
    line("#ifndef __evenaccess");
    line("#define __evenaccess");
    line("#endif");
  }

  // The xorshift state, advanced by every draw.
  uint64_t state_;
  std::string text_;
  std::string defines_;
  // Set for each peripheral by peripheral() and read by emit() and define().
  bool aligned_ = false;
  int module_ = 0;
  // Address of the next definition; define() keeps it on 256-byte boundaries.
  uint32_t address_ = 0x00080000;
  std::string last_name_;
  uint32_t last_address_ = 0;
  // Struct tags with their summed byte sizes, for tag-reference members.
  std::vector<std::pair<std::string, uint32_t>> small_tags_;
};

}  // namespace iodef_bench

#endif  // IODEFCONV_BENCH_SYNTHETIC_HEADER_H_
