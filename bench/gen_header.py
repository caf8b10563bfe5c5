#!/usr/bin/env python3
"""Writes a synthetic I/O header for the benchmarks.

The header looks like a chip maker's peripheral register header: one struct
per peripheral made of byte, word and long registers, most of them unions of
a whole-register view and bit-field views (with H/L halves and HH..LL
quarters), reserved fillers named wk..., arrays of registers and of register
blocks, nested unions, members declared with an earlier tag, top-level
unions of single registers, and "#define" lines that place every block at an
absolute address through a cast (plain numbers, sums and sums over an earlier
name). Comments carry code page 932 text, lines end in CR LF, and the file is
valid C: `gcc -fsyntax-only` accepts it on its own.

Two layouts alternate by peripheral: column-aligned blocks with a comment on
every line, and compact tab-indented blocks.

The output is a function of the arguments only (same seed, same bytes).

It also counts the member-table records that the converter's parser makes of
the header (one per member, bit field, struct or union, end-of-aggregate
marker and end-of-statement separator) and prints the count on stderr, so a
header can be made just under the table capacity with --records.

Usage:
  gen_header.py --size 10M -o big.h
  gen_header.py --records 1048000 --seed 7 -o max.h
"""

import argparse
import random
import sys

CAPACITY = 0x100000  # member-table capacity; a run keeps at most CAPACITY - 1

QUARTER_NAMES = ("HH", "HL", "LH", "LL")

# Japanese comment texts. Words whose code page 932 form holds a backslash
# byte (second byte 0x5C) are left out, so no comment can end in one.
JAPANESE = [
    "受信データレジスタ", "送信データレジスタ", "シリアルモードレジスタ",
    "シリアルコントロールレジスタ", "シリアルステータスレジスタ",
    "ビットレートレジスタ", "タイマカウンタ", "タイマコントロールレジスタ",
    "タイマステータスレジスタ", "コンペアマッチレジスタ", "割り込み許可",
    "割り込み要求フラグ", "ビットアクセス", "バイトアクセス", "ワードアクセス",
    "ロングワードアクセス", "予約領域", "ポートデータレジスタ",
    "ポート方向レジスタ", "制御レジスタ", "状態レジスタ", "アドレスレジスタ",
    "チャネル", "転送カウンタ", "変換結果", "モジュールストップ", "上位バイト",
    "下位バイト", "読み出し専用", "書き込み専用", "周辺モジュール",
]
JAPANESE = [w for w in JAPANESE if b"\\" not in w.encode("cp932")]

PERIPHERALS = [
    "SCI", "MTU", "TMR", "CMT", "AD", "DA", "DMAC", "DTC", "PORT", "RIIC",
    "RSPI", "CAN", "USB", "ETHER", "CRC", "WDT", "IWDT", "RTC", "BSC", "SYSTEM",
    "ICU", "POE", "GPT", "TPU", "PPG", "SCIF", "SSI", "MMC", "SDHI", "ELC",
]

REGISTERS = [
    "CR", "SR", "DR", "MR", "ER", "IER", "ISR", "CNT", "COR", "TCR", "TSR",
    "BRR", "SMR", "SCR", "SSR", "CSR", "ICR", "PCR", "DDR", "ODR", "TIER",
    "TCNT", "TGRA", "TGRB", "ADDR", "ADCSR", "CTL", "STS", "PRC", "FCR", "LSR",
    "MCR", "SEMR", "SNFR", "TMDR", "TIOR", "TBTM", "DMCNT", "DMSAR", "DMDAR",
]

BITS = [
    "EN", "IE", "IF", "ST", "MD", "CKS", "OVF", "TE", "RE", "ERR", "BSY",
    "RDY", "DIR", "SEL", "CLR", "INV", "PE", "OE", "FE", "TIE", "RIE", "TEND",
    "MPB", "CKE", "STOP", "CHR", "ACS", "TPSC", "CCLR", "IOA", "IOB", "DTS",
]

CHAR_TYPES = {8: "unsigned char", 16: "unsigned short", 32: "unsigned long"}
TYPEDEF_TYPES = {8: "_UBYTE", 16: "_UWORD", 32: "_UDWORD"}
VIEW_OF = {8: "BYTE", 16: "WORD", 32: "LONG"}


# ---------------------------------------------------------------------------
# Declarations as small trees.


class Member:
    """A plain member: 'TYPE NAME[d1][d2]'. type_ is a C type or 'void *'."""

    def __init__(self, type_, name, dims=(), note=""):
        self.type_, self.name, self.dims, self.note = type_, name, dims, note

    def records(self):
        # A quarter name with a byte or word unit is left out of the table.
        if self.name in QUARTER_NAMES and "long" not in self.type_ and "*" not in self.type_:
            return 0
        return 1


class BitField:
    def __init__(self, type_, name, width, note=""):
        self.type_, self.name, self.width, self.note = type_, name, width, note

    def records(self):
        return 1


class TagRef:
    """A member declared with a tag that was defined before."""

    def __init__(self, kind, tag, name, dims=(), note=""):
        self.kind, self.tag, self.name, self.dims, self.note = kind, tag, name, dims, note

    def records(self):
        return 1


class Aggregate:
    """struct or union with a body; `closing` is the name after the '}'."""

    def __init__(self, kind, tag, children, closing="", dims=(), note=""):
        self.kind, self.tag, self.children = kind, tag, children
        self.closing, self.dims, self.note = closing, dims, note

    def records(self):
        # The aggregate record, its members and its end-of-aggregate marker.
        return 2 + sum(c.records() for c in self.children)


# ---------------------------------------------------------------------------
# Rendering in the two layouts.

COMMENT_COL = 56


class Out:
    """Collects CR LF lines as code page 932 bytes and counts them."""

    def __init__(self):
        self.parts = []
        self.size = 0

    def line(self, text=""):
        data = text.encode("cp932") + b"\r\n"
        self.parts.append(data)
        self.size += len(data)


def dims_text(dims):
    return "".join("[%d]" % d for d in dims)


class AlignedStyle:
    """Column-aligned blocks with a comment closing every line."""

    def __init__(self, rng):
        self.rng = rng

    def comment(self, note):
        return "/* %-12s */" % note if note else "/*              */"

    def emit(self, out, text, note):
        out.line(text.ljust(COMMENT_COL) + self.comment(note))

    def render(self, out, node, col, top=False):
        pad = " " * col
        if isinstance(node, Aggregate):
            head = "%s %s{" % (node.kind, node.tag + " " if node.tag else "")
            self.emit(out, pad + head, node.note)
            inner = col + len(node.kind) + 1 + (len(node.tag) + 1 if node.tag else 0)
            for c in node.children:
                self.render(out, c, inner)
            close = "}" + (" " * 6 + node.closing + dims_text(node.dims) if node.closing else "")
            self.emit(out, ("" if top else " " * inner) + close + ";", "")
        elif isinstance(node, BitField):
            name = node.name or ""
            self.emit(out, "%s%s %-4s:%d;" % (pad, node.type_, name, node.width), node.note)
        elif isinstance(node, TagRef):
            self.emit(out, "%s%s %s %s%s;" % (pad, node.kind, node.tag, node.name,
                                              dims_text(node.dims)), node.note)
        else:
            if node.type_ == "void *":
                text = "%s%-16s *%s;" % (pad, "void", node.name)
            else:
                text = "%s%-16s %s%s;" % (pad, node.type_, node.name, dims_text(node.dims))
            self.emit(out, text, node.note)

    def top(self, out, node):
        self.render(out, node, 0, top=True)

    def define(self, name, cast, address, note):
        text = "#define %-6s (*(volatile %s *)%s)" % (name, cast, address)
        return text + "/* %s */" % note if note else text


class CompactStyle:
    """Tab-indented blocks; a few line comments."""

    def __init__(self, rng):
        self.rng = rng

    def render(self, out, node, depth):
        pad = "\t" * depth
        if isinstance(node, Aggregate):
            if node.note and self.rng.random() < 0.3:
                out.line(pad + "// " + node.note)
            out.line("%s%s %s{" % (pad, node.kind, node.tag + " " if node.tag else ""))
            for c in node.children:
                self.render(out, c, depth + 1)
            closing = " " + node.closing + dims_text(node.dims) if node.closing else ""
            out.line(pad + "}" + closing + ";")
        elif isinstance(node, BitField):
            out.line("%s%s %s:%d;" % (pad, node.type_, node.name or "", node.width))
        elif isinstance(node, TagRef):
            out.line("%s%s %s %s%s;" % (pad, node.kind, node.tag, node.name, dims_text(node.dims)))
        elif node.type_ == "void *":
            out.line("%svoid *%s;" % (pad, node.name))
        else:
            out.line("%s%s %s%s;" % (pad, node.type_, node.name, dims_text(node.dims)))

    def top(self, out, node):
        self.render(out, node, 0)
        out.line()

    def define(self, name, cast, address, note):
        return "#define\t%s\t(*(volatile %s __evenaccess *)%s)" % (name, cast, address)


# ---------------------------------------------------------------------------
# Building peripherals.


class Names:
    """Unique names inside one scope, drawn from a pool."""

    def __init__(self, rng, pool):
        self.rng, self.pool, self.used = rng, pool, set()

    def take(self, suffix=""):
        while True:
            base = self.rng.choice(self.pool)
            for n in range(0, 100):
                name = base + (str(n) if n else "") + suffix
                if name not in self.used and name not in QUARTER_NAMES and name not in VIEW_OF.values():
                    self.used.add(name)
                    return name


class Builder:
    def __init__(self, rng):
        self.rng = rng

    def note(self):
        r = self.rng.random()
        if r < 0.35:
            return self.rng.choice(JAPANESE)
        return ""

    def unit_type(self, width):
        if self.rng.random() < 0.1:
            return TYPEDEF_TYPES[width]
        return CHAR_TYPES[width]

    def bit_fields(self, width, names):
        """Fields filling one unit of `width` bits, from its top bit down."""
        type_ = CHAR_TYPES[width]
        fields, left = [], width
        while left > 0:
            w = min(left, self.rng.choice((1, 1, 1, 1, 2, 2, 3, 4)))
            if self.rng.random() < 0.15:
                fields.append(BitField(type_, None, w))
            else:
                fields.append(BitField(type_, names.take(), w, self.note()))
            left -= w
        return fields

    def register(self, width, name):
        """A register union of `width` bits with its views."""
        views = [Member(self.unit_type(width), VIEW_OF[width], note="Access")]
        if width == 16 and self.rng.random() < 0.5:
            views.append(Aggregate("struct", "", [Member("unsigned char", "H"),
                                                  Member("unsigned char", "L")], "BYTE"))
        if width == 32 and self.rng.random() < 0.4:
            views.append(Aggregate("struct", "", [Member("unsigned short", "H"),
                                                  Member("unsigned short", "L")], "WORD"))
            views.append(Aggregate("struct", "", [Member("unsigned char", q)
                                                  for q in QUARTER_NAMES], "BYTE"))
        # Byte-typed bit fields in wider registers are common in old headers.
        names = Names(self.rng, BITS)
        if width == 16 and self.rng.random() < 0.3:
            fields = self.bit_fields(8, names) + self.bit_fields(8, names)
        else:
            fields = self.bit_fields(width, names)
        views.append(Aggregate("struct", "", fields, "BIT", note="Bit Access"))
        return Aggregate("union", "", views, name, note=name)

    def block_members(self, size_hint, known_tags):
        """The members of one peripheral block; returns (members, bytes)."""
        rng = self.rng
        regs = Names(rng, REGISTERS)
        members, nbytes, wk = [], 0, 0
        for _ in range(size_hint):
            r = rng.random()
            if r < 0.45:
                width = rng.choice((8, 8, 16, 16, 32))
                members.append(self.register(width, regs.take()))
                nbytes += width // 8
            elif r < 0.62:
                width = rng.choice((8, 16, 32))
                members.append(Member(self.unit_type(width), regs.take(), note=self.note()))
                nbytes += width // 8
            elif r < 0.77:
                wk += 1
                n = rng.choice((1, 1, 2, 3, 4, 6, 8, 12))
                members.append(Member("char", "wk%d" % wk, (n,) if n > 1 else ()))
                nbytes += n
            elif r < 0.84:
                width = rng.choice((8, 16, 32))
                n = rng.choice((2, 3, 4, 8))
                dims = (n,) if rng.random() < 0.8 else (2, n)
                members.append(Member(CHAR_TYPES[width], regs.take(), dims, self.note()))
                count = dims[0] * (dims[1] if len(dims) > 1 else 1)
                nbytes += width // 8 * count
            elif r < 0.89:
                # A register array written as a union with a dimension.
                width = rng.choice((16, 32))
                reg = self.register(width, regs.take())
                reg.dims = (rng.choice((2, 4, 8)),)
                members.append(reg)
                nbytes += width // 8 * reg.dims[0]
            elif r < 0.93 and known_tags:
                kind, tag, tag_size = rng.choice(known_tags)
                members.append(TagRef(kind, tag, regs.take(), note=self.note()))
                nbytes += tag_size
            elif r < 0.96:
                # A union whose first member is itself a union.
                inner = self.register(16, "FULL")
                outer = Aggregate("union", "", [inner, Aggregate(
                    "struct", "", [Member("unsigned char", "UPPER"),
                                   Member("unsigned char", "LOWER")], "PART")], regs.take())
                members.append(outer)
                nbytes += 2
            elif r < 0.98:
                members.append(Member("void *", regs.take(), note="Address"))
                nbytes += 4
            else:
                # A block of channels: an anonymous struct with a dimension.
                chan = [self.register(32, "ID"), Member("unsigned short", "DLC"),
                        Member("unsigned char", "DATA", (8,)), Member("unsigned short", "TS")]
                members.append(Aggregate("struct", "", chan, regs.take(), (4,)))
                nbytes += 16 * 4
        return members, nbytes


# ---------------------------------------------------------------------------
# The header.


class Header:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.builder = Builder(self.rng)
        self.out = Out()
        self.defines = Out()
        self.records = 0
        self.last_was_separator = False
        self.known_tags = []  # (kind, tag, size) of small blocks for references
        self.address = 0x00080000
        self.kept_names = []
        self.module = 0

    # Top-level statements and their records ------------------------------

    def statement(self, records):
        """Counts the records of a top-level statement and its separator."""
        self.records += records
        if records or not self.last_was_separator:
            self.records += 1
        self.last_was_separator = True

    def prologue(self):
        o = self.out
        o.line("/" + "*" * 71 + "/")
        o.line("/*  FILE        :iodefine.h" + " " * 44 + "*/")
        o.line("/*  DESCRIPTION :Definition of I/O Register (synthetic)" + " " * 16 + "*/")
        o.line("/*  " + "ベンチマーク用に生成したヘッダファイルです。" + " " * 23 + "*/")
        o.line("/" + "*" * 71 + "/")
        o.line("#ifndef IODEFINE_SYNTHETIC_H")  # skipped with the next line's statement
        o.line("#define IODEFINE_SYNTHETIC_H")
        self.statement(0)
        o.line("")
        o.line("#ifndef __evenaccess")
        o.line("#define __evenaccess")
        self.statement(0)
        o.line("#endif")
        self.statement(1)
        for width in (8, 16, 32):
            o.line("typedef %-14s %s;" % (CHAR_TYPES[width], TYPEDEF_TYPES[width]))
            self.statement(1)
        o.line("")

    def epilogue(self):
        self.out.parts.extend(self.defines.parts)
        self.out.size += self.defines.size
        self.out.line("")
        self.out.line("#endif")
        self.statement(1)

    EPILOGUE_RECORDS = 2

    # Peripherals ------------------------------------------------------------

    def style(self):
        if self.rng.random() < 0.5:
            return AlignedStyle(self.rng)
        return CompactStyle(self.rng)

    def next_address(self, nbytes):
        here = self.address
        self.address = (self.address + max(nbytes, 1) + 0xFF) & ~0xFF
        return here

    def add_define(self, style, name, cast, nbytes):
        rng = self.rng
        here = self.next_address(nbytes)
        r = rng.random()
        if r < 0.75 or not self.kept_names:
            addr = "0x%08X" % here
        elif r < 0.9:
            base = here & ~0xFFFF
            addr = "(0x%08X+0x%X)" % (base, here - base)
        else:
            prev_name, prev_addr = self.kept_names[-1]
            addr = "(%s+0x%X)" % (prev_name, here - prev_addr)
        note = ("%-5s Address" % name)[:13]
        self.defines.line(style.define(name, cast, addr, note))
        self.kept_names.append((name, here))

    def peripheral(self):
        """One peripheral: its block and the definitions placing it."""
        rng, b = self.rng, self.builder
        self.module += 1
        stem = rng.choice(PERIPHERALS)
        label = "%s%d" % (stem, self.module)
        style = self.style()
        r = rng.random()
        if r < 0.12:
            # A single register declared as a top-level union.
            tag = "un_" + label.lower()
            width = rng.choice((8, 16))
            reg = b.register(width, "")
            node = Aggregate("union", tag, reg.children, note="union " + label)
            style.top(self.out, node)
            self.statement(node.records())
            self.add_define(style, label, "union " + tag, width // 8)
            return
        if r < 0.16:
            # A watchdog-like top-level union of read and write views.
            tag = "un_" + label.lower()
            read = Aggregate("struct", "", [b.register(8, "CSR"),
                                            Member("unsigned char", "CNT"),
                                            Member("char", "wk"),
                                            b.register(8, "RSTCSR")], "READ", note="Read")
            write = Aggregate("struct", "", [Member("unsigned short", "CSR"),
                                             Member("unsigned short", "RSTCSR")], "WRITE",
                              note="Write")
            node = Aggregate("union", tag, [read, write], note="union " + label)
            style.top(self.out, node)
            self.statement(node.records())
            self.add_define(style, label, "union " + tag, 4)
            return
        tag = "st_" + label.lower()
        members, nbytes = b.block_members(rng.choice((4, 6, 8, 12, 16, 24, 32)), self.known_tags)
        node = Aggregate("struct", tag, members, note="struct " + label)
        style.top(self.out, node)
        self.statement(node.records())
        if nbytes <= 16 and len(self.known_tags) < 64:
            self.known_tags.append(("struct", tag, nbytes))
        elif self.known_tags and rng.random() < 0.05:
            self.known_tags.pop(0)
        instances = rng.choice((1, 1, 1, 2, 2, 3, 4))
        for i in range(instances):
            name = label if instances == 1 else "%s_%d" % (label, i)
            self.add_define(style, name, "struct " + tag, nbytes)
        if rng.random() < 0.1:
            # Scalar registers, plain values and a function-like macro.
            width = rng.choice((8, 16, 32))
            here = self.next_address(width // 8)
            self.defines.line("#define %sDR (*(volatile %s *)0x%08X)"
                              % (label, CHAR_TYPES[width], here))
            self.defines.line("#define %s_CHANNELS %d" % (label, instances))
            self.defines.line("#define %s_REG(x) (%s.x)" % (label, name))

    def filler(self):
        """The smallest block: a struct of one byte register (4 records)."""
        self.module += 1
        tag = "st_pad%d" % self.module
        node = Aggregate("struct", tag, [Member("unsigned char", "R")])
        CompactStyle(self.rng).top(self.out, node)
        self.statement(node.records())

    def build(self, size=None, records=None):
        self.prologue()
        limit_records = records - self.EPILOGUE_RECORDS if records else None
        while True:
            if size is not None and self.out.size + self.defines.size >= size:
                break
            if limit_records is None:
                self.peripheral()
                continue
            # Try a peripheral; keep it only if it fits.
            saved = self.snapshot()
            self.peripheral()
            if self.records > limit_records:
                self.restore(saved)
                break
        if limit_records is not None:
            while self.records + 4 <= limit_records:
                self.filler()
        self.epilogue()

    def snapshot(self):
        return (len(self.out.parts), self.out.size, len(self.defines.parts), self.defines.size,
                self.records, self.last_was_separator, list(self.known_tags), self.address,
                len(self.kept_names), self.module, self.rng.getstate())

    def restore(self, s):
        (n_out, out_size, n_def, def_size, self.records, self.last_was_separator,
         self.known_tags, self.address, n_kept, self.module, state) = s
        del self.out.parts[n_out:]
        self.out.size = out_size
        del self.defines.parts[n_def:]
        self.defines.size = def_size
        del self.kept_names[n_kept:]
        self.rng.setstate(state)


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    text = text.strip().upper().rstrip("B")
    if text and text[-1] in units:
        return int(float(text[:-1]) * units[text[-1]])
    return int(text, 0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    group = ap.add_mutually_exclusive_group(required=True)
    group.add_argument("--size", type=parse_size,
                       help="approximate size in bytes (suffixes K, M allowed)")
    group.add_argument("--records", type=lambda s: int(s, 0),
                       help="member-table records to stay at or under (at most %d)"
                       % (CAPACITY - 1))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("-o", "--output", default="-", help="output file (default stdout)")
    args = ap.parse_args()
    if args.records is not None and not 0 < args.records < CAPACITY:
        ap.error("--records must be between 1 and %d" % (CAPACITY - 1))

    header = Header(args.seed)
    header.build(size=args.size, records=args.records)
    data = b"".join(header.out.parts)
    if args.output == "-":
        sys.stdout.buffer.write(data)
    else:
        with open(args.output, "wb") as f:
            f.write(data)
    print("%d bytes, %d member-table records (estimated)" % (len(data), header.records),
          file=sys.stderr)


if __name__ == "__main__":
    main()
