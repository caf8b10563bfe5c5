#!/usr/bin/env python3
"""Checks an I/O definition file against the layout a real C compiler gives.

Usage: check_layout.py --cpu sh|h8 [--clang CLANG] HEADER FILE.io

clang lays HEADER out (-fdump-record-layouts) for a target with the
register layout of the chip family: big-endian, bit fields allocated from
the most significant bit. SH: powerpc (int 32 bits, members aligned to
their size). H8: m68k with int as short and the 4-byte types aligned to
2 (nothing is aligned beyond 2); in a header whose address definitions all lie below
0x10000 (normal mode) pointer members are laid out as 16-bit members.

Every IoAdd line then names an object of a placed block, and the bits its
address, width and mask select (big-endian unit) must be the bits of that
object:
  - register lines (hex mask) are found by name: BLOCK_MEMBER, a half as
    UNION_H / UNION_L (BLOCK_A / BLOCK_B), a union block by its own name,
    a scalar array element as NAME[i]..[j] (last index from 1, outer ones
    from 0), and a line inside element k >= 2 of an array of aggregates as
    NAME[k]_ followed by the name of the same line in the first element
    (k counts all dimensions as one row);
  - bit lines (binary mask) name a bit field of the register written last;
    the same bits in another unit (a byte field in a 16-bit unit) are right.
Every named bit field and every named register of a placed block must have
a line; a register inside a union also counts when lines of the same union
(its halves, another view) cover its bytes, and a union when a line names
it or anything inside it. Members named wk..., reserved... and unnamed ones
are padding; BYTE, WORD, LONG and BIT inside a union are its views.

Prints one line per problem and a summary; exits 1 if there is a problem,
2 if the check could not run.
  WRONG    line N NAME: the line's bits differ from the object it names
  ORDER    line N NAME: right bits, but the field is not in the register
           written before it
  UNKNOWN  line N NAME: no object of that name
  MISSING  BLOCK.path: no line for a register or bit field
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

PADDING = re.compile(r"^(wk|reserved)")
VIEWS = {"BYTE", "WORD", "LONG", "BIT"}
HALVES = {"H", "L", "A", "B"}
QUARTERS = {"HH", "HL", "LH", "LL"}
SCALAR_SIZES = {"layout_ulong": 4, "layout_slong": 4, "layout_ptr": 4, "char": 1, "short": 2, "long": 4, "long long": 8, "float": 4,
                "double": 8, "long double": 8, "_Bool": 1}

DEFINE = re.compile(
    r"^[ \t]*#[ \t]*define[ \t]+(\w+)[ \t]+\([ \t]*\*[ \t]*\([ \t]*volatile[ \t]+"
    r"(struct|union)[ \t]+(\w+)[ \t]*\*[ \t]*\)[ \t]*([^)]+?)[ \t]*\)", re.M)
ANY_ADDRESS_DEFINE = re.compile(
    r"^[ \t]*#[ \t]*define[ \t]+\w+[ \t]+\([ \t]*\*[ \t]*\([^()]*\*[ \t]*\)[ \t]*([^)]+?)[ \t]*\)",
    re.M)
POINTER_MEMBER = re.compile(
    r"^([ \t]*)(?:[A-Za-z_]\w*[ \t]+)*[A-Za-z_]\w*[ \t]*\*[ \t]*([A-Za-z_]\w*)[ \t]*((?:\[[^\]]*\])*)[ \t]*;",
    re.M)
IO_LINE = re.compile(
    r"^IoAdd\(([^,]*), *,0x([0-9a-f]{8}),(0x[0-9a-f]{8}|0n[01]{32}), ?(\d+),")


# ---------------------------------------------------------------- compiler

@dataclass
class Field:
    """One member of a record as the compiler laid it out."""
    name: str
    type: str
    offset: int                      # bytes from the start of the record
    bits: tuple = None               # (first, last) bit from the MSB of offset
    children: list = field(default_factory=list)


@dataclass
class Record:
    kind: str                        # "struct" or "union"
    size: int
    fields: list


def eval_address(text):
    """The value of an address in a definition: numbers joined by + and -."""
    text = re.sub(r"\b(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\b", r"\1", text.strip())
    if not re.fullmatch(r"[0-9a-fA-FxX+\-() \t]+", text):
        raise ValueError("address not understood: " + text)
    # The definition's pattern may take an opening parenthesis of the cast
    # with the address; drop the ones that are never closed.
    while text.count("(") > text.count(")"):
        text = text.replace("(", "", 1)
    return eval(text, {"__builtins__": {}}) & 0xFFFFFFFF


def read_blocks(header_text):
    """The placed blocks: (name, 'struct'|'union', tag, address) in order."""
    return [(m.group(1), m.group(2), m.group(3), eval_address(m.group(4)))
            for m in DEFINE.finditer(header_text)]


def normal_mode(header_text):
    """True when every address definition lies below 0x10000 (H8 normal mode)."""
    addresses = []
    for m in ANY_ADDRESS_DEFINE.finditer(header_text):
        try:
            addresses.append(eval_address(m.group(1)))
        except ValueError:
            pass
    return bool(addresses) and all(a < 0x10000 for a in addresses)


# H8: nothing is aligned beyond 2 bytes. Typedefs may lower an alignment, so
# the 4-byte types of the header are given as such typedefs. (#pragma pack
# would do it too, but it also lets bit fields cross their units.)
H8_TYPEDEFS = """typedef unsigned long __attribute__((aligned(2))) layout_ulong;
typedef signed long __attribute__((aligned(2))) layout_slong;
typedef void *__attribute__((aligned(2))) layout_ptr;
"""
LONG_TYPE = re.compile(r"\b(?:(unsigned)[ \t]+|signed[ \t]+)?long\b(?![ \t]+long)(?:[ \t]+int\b)?")


def h8_header(header_text):
    """The header with the sizes and alignments of the H8 made explicit."""
    pointer = r"\1unsigned short \2\3;" if normal_mode(header_text) else r"\1layout_ptr \2\3;"
    header_text = POINTER_MEMBER.sub(pointer, header_text)
    header_text = LONG_TYPE.sub(
        lambda m: "layout_ulong" if m.group(1) else "layout_slong", header_text)
    return H8_TYPEDEFS + header_text


def clang_dump(clang, header_text, cpu, blocks):
    """Runs clang on the header and returns its record layout dump."""
    with tempfile.TemporaryDirectory() as tmp:
        if cpu == "h8":
            header_text = h8_header(header_text)
        with open(os.path.join(tmp, "io.h"), "w", encoding="latin-1") as f:
            f.write(header_text)
        lines = ['#include "io.h"']
        for i, (kind, tag) in enumerate(sorted({(b[1], b[2]) for b in blocks})):
            lines.append(f"int layout_check_{i} = sizeof({kind} {tag});")
        src = os.path.join(tmp, "check.c")
        with open(src, "w") as f:
            f.write("\n".join(lines) + "\n")
        target = (["-target", "powerpc-linux-gnu"] if cpu == "sh"
                  else ["-target", "m68k-linux-gnu", "-Dint=short"])
        run = subprocess.run(
            [clang, "-x", "c", "-fsyntax-only", "-w", "-Xclang", "-fdump-record-layouts",
             *target, src], capture_output=True, text=True, errors="replace")
        if run.returncode != 0:
            raise RuntimeError("clang failed:\n" + run.stderr[:2000])
        return run.stdout


def record_key(type_text):
    """The key of a record type: its tag, or the place of an unnamed one."""
    m = re.search(r"\(unnamed(?: struct| union)? at ([^)]*)\)", type_text)
    if m:
        return m.group(1)
    m = re.fullmatch(r"(?:(?:volatile|const) )*(?:struct|union) (\w+)", type_text.strip())
    return m.group(1) if m else None


def parse_dump(text):
    """Every record of the dump by its key."""
    records = {}
    for chunk in text.split("*** Dumping AST Record Layout")[1:]:
        rows = [r for r in chunk.splitlines() if "|" in r]
        head = rows[0].split("|", 1)[1].strip()
        size = int(re.search(r"sizeof=(\d+)", rows[-1]).group(1))
        root = Field("", head, 0)
        stack = [(0, root)]
        for row in rows[1:-1]:
            left, right = row.split("|", 1)
            depth = (len(right) - len(right.lstrip(" ")) - 1) // 2
            f = parse_row(left.strip(), right.lstrip(" "))
            while stack[-1][0] >= depth:
                stack.pop()
            stack[-1][1].children.append(f)
            stack.append((depth, f))
        make_relative(root)
        key = record_key(head)
        if key and key not in records:
            records[key] = Record(head.split()[0], size, root.children)
    return records


def make_relative(parent):
    """The dump gives nested members offsets from the dumped record; make
    them offsets from their own parent."""
    for child in parent.children:
        make_relative(child)
        for grandchild in child.children:
            grandchild.offset -= child.offset


def parse_row(offsets, text):
    """A field from one row of the dump: 'off[:first-last]' and 'type name'."""
    bits = None
    # A zero-width field shows "off:-": it has no bits.
    m = re.fullmatch(r"(\d+)(?::(\d+)-(\d+)|:-)?", offsets)
    if m.group(2) is not None:
        bits = (int(m.group(2)), int(m.group(3)))
    if text.endswith(" ") or " " not in text:
        return Field("", text.strip(), int(m.group(1)), bits)
    type_text, name = text.rsplit(" ", 1)
    if not re.fullmatch(r"[A-Za-z_]\w*", name):
        type_text, name = text, ""
    return Field(name, type_text.strip(), int(m.group(1)), bits)


def strip_qualifiers(type_text):
    return re.sub(r"\b(volatile|const)\b\s*", "", type_text).strip()


def scalar_size(type_text):
    t = strip_qualifiers(type_text)
    if "*" in t:
        return 4
    t = re.sub(r"\b(unsigned|signed)\b\s*", "", t).strip() or "int"
    if t == "int":
        return 4
    if t not in SCALAR_SIZES:
        raise ValueError("a member of type " + t)
    return SCALAR_SIZES[t]


def split_array(type_text):
    """(element type, [dimensions]) of a type; no dimensions for a non-array."""
    m = re.fullmatch(r"(.*?)\s*((?:\[\d+\])+)", type_text)
    if not m:
        return type_text, []
    return m.group(1), [int(d) for d in re.findall(r"\d+", m.group(2))]


def aggregate_kind(type_text):
    t = strip_qualifiers(type_text)
    return t.split()[0] if t.split()[0] in ("struct", "union") and "*" not in t else None


# ---------------------------------------------------------------- expected objects

@dataclass
class Item:
    """A register or bit field the output must show."""
    kind: str                        # "reg", "union" or "bit"
    names: set
    bits: frozenset                  # {(byte address, bit 0..7)}
    path: str
    block: int
    unions: tuple                    # ids of the enclosing unions, outermost first
    uid: int = None                  # id of a union item
    view: bool = False               # a view member of a union (never needs a line)
    loose: bool = False              # a half name outside a union view: any prefix
    matched: list = field(default_factory=list)   # io line numbers naming it


def byte_bits(address, size):
    return frozenset((address + i, b) for i in range(size) for b in range(8))


def field_bits(address, first, last):
    return frozenset((address + p // 8, 7 - p % 8) for p in range(first, last + 1))


class Layout:
    """Turns the compiler's records of the placed blocks into Items."""

    def __init__(self, records, blocks):
        self.records = records
        self.items = []
        self.next_uid = 0
        for index, (name, kind, tag, address) in enumerate(blocks):
            record = records.get(tag)
            if record is None:
                continue
            self.block = index
            self.block_name = name
            unions = ()
            if record.kind == "union":
                names = {name}
                if tag.lower().startswith("un_"):
                    names.add(name + "_" + tag[3:].upper())
                unions = (self.add_union(names, address, record.size, name),)
            self.walk(record, address, name, "", unions, name,
                      record.kind == "union")

    def add(self, kind, names, bits, path, unions, view=False):
        item = Item(kind, set(names), bits, path, self.block, unions, view=view)
        self.items.append(item)
        return item

    def add_union(self, names, address, size, path):
        """A union register, shown by a line of 8, 16 or 32 bits (32 for a
        larger one)."""
        unit = 1 if size <= 1 else 2 if size == 2 else 4
        item = self.add("union", names, byte_bits(address, unit), path, ())
        item.uid = self.next_uid
        self.next_uid += 1
        return item.uid

    def walk(self, record, base, path, prefix, unions, union_name, in_union):
        """The members of one record at address base."""
        for f in record.fields:
            self.member(f, base, path, prefix, unions, union_name,
                        record.kind == "union", in_union)

    def member(self, f, base, path, prefix, unions, union_name, parent_is_union, in_union):
        d = self.block_name
        address = base + f.offset
        fpath = f"{path}.{f.name or '?'}"
        if f.bits is not None:
            if f.name and not PADDING.match(f.name):
                self.add("bit", {f.name}, field_bits(address, *f.bits), fpath, unions)
            return
        if f.name and PADDING.match(f.name):
            return
        element, dims = split_array(f.type)
        if dims:
            self.array(f, element, dims, address, fpath, prefix, unions, union_name, in_union)
            return
        kind = aggregate_kind(f.type)
        if kind is not None:
            self.aggregate(f, kind, f.children, address, fpath, prefix, unions, union_name,
                           in_union)
            return
        if not f.name:
            return
        view = in_union and f.name in VIEWS
        names = {prefix + d + "_" + f.name}
        half = f.name in HALVES | QUARTERS
        if half:
            names |= {prefix + u + "_" + f.name for u in [union_name] if u}
        item = self.add("reg", names, byte_bits(address, scalar_size(f.type)), fpath, unions, view)
        item.loose = half and not (in_union and not parent_is_union)

    def aggregate(self, f, kind, children, address, fpath, prefix, unions, union_name,
                  in_union):
        record = self.records.get(record_key(f.type))
        if record is None:
            record = Record(kind, 0, children)
        if kind == "union":
            if f.name and f.name not in VIEWS:
                unions = unions + (self.add_union({prefix + self.block_name + "_" + f.name},
                                                  address, record.size, fpath),)
                union_name = f.name
            self.walk(Record(kind, record.size, children or record.fields), address, fpath,
                      prefix, unions, union_name, True)
        else:
            self.walk(Record(kind, record.size, children or record.fields), address, fpath,
                      prefix, unions, union_name, in_union)

    def array(self, f, element, dims, address, fpath, prefix, unions, union_name, in_union):
        count = 1
        for n in dims:
            count *= n
        kind = aggregate_kind(element)
        if kind is not None:
            record = self.records[record_key(element)]
            for k in range(1, count + 1):
                inner = prefix if k == 1 else prefix + f"{f.name}[{k}]_"
                sub = Field(f.name, element, 0, None, record.fields)
                self.aggregate(sub, kind, record.fields, address + (k - 1) * record.size,
                               f"{fpath}[{k}]", inner, unions, union_name, in_union)
            return
        size = scalar_size(element)
        for flat in range(count):
            index, rest = [], flat
            for n in reversed(dims):
                index.insert(0, rest % n)
                rest //= n
            index[-1] += 1
            name = f.name + "".join(f"[{i}]" for i in index)
            self.add("reg", {prefix + name}, byte_bits(address + flat * size, size),
                     f"{fpath}{''.join(f'[{i}]' for i in index)}", unions)


# ---------------------------------------------------------------- the .io file

def line_bits(address, mask, width):
    """The (byte, bit) pairs a mask selects in a big-endian unit of width bits."""
    size = width // 8
    return frozenset((address + size - 1 - i // 8, i % 8)
                     for i in range(width) if mask >> i & 1)


def describe(bits):
    """address/width/mask of the smallest unit that shows the bits."""
    if not bits:
        return "no bits"
    first = min(a for a, _ in bits)
    last = max(a for a, _ in bits)
    width = 8 if last == first else 16 if last <= first + 1 else 32
    size = width // 8
    mask = 0
    for a, b in bits:
        if a - first < size:
            mask |= 1 << ((size - 1 - (a - first)) * 8 + b)
    return f"0x{first:08x}/{width}/0x{mask:0{size * 2}x}" + ("+" if last >= first + 4 else "")


def read_io(path):
    """(line number, name, bits, is_bit_line, text) of every line."""
    out = []
    with open(path, encoding="latin-1") as f:
        for number, text in enumerate(f, 1):
            text = text.rstrip("\r\n")
            m = IO_LINE.match(text)
            if not m:
                out.append((number, None, None, None, text))
                continue
            name, address, mask, width = m.group(1), int(m.group(2), 16), m.group(3), int(m.group(4))
            value = int(mask[2:], 2) if mask.startswith("0n") else int(mask, 16)
            if width not in (8, 16, 32) or value >> width:
                out.append((number, name, None, mask.startswith("0n"), text))
                continue
            out.append((number, name, line_bits(address, value, width), mask.startswith("0n"), text))
    return out


# ---------------------------------------------------------------- matching

class Checker:
    def __init__(self, items):
        self.items = items
        self.by_name = {}
        for item in items:
            for n in item.names:
                self.by_name.setdefault(n, []).append(item)
        self.problems = []
        self.block = 0
        self.scope = None            # the register written last

    def check(self, lines):
        for number, name, bits, is_bit, text in lines:
            if name is None or bits is None:
                self.problems.append(f"WRONG    line {number}: not a readable line: {text.strip()}")
            elif is_bit:
                self.bit_line(number, name, bits)
            else:
                self.register_line(number, name, bits)

    def nearest(self, candidates):
        """Candidates ordered: this block and the following ones first, unmatched first."""
        return sorted(candidates, key=lambda c: (bool(c.matched), c.block < self.block, c.block))

    def register_line(self, number, name, bits):
        candidates = [c for c in self.by_name.get(name, []) if c.kind != "bit"]
        if not candidates:
            candidates = self.half_by_suffix(name)
        if not candidates:
            self.problems.append(f"UNKNOWN  line {number} {name}: no register of that name")
            return
        right = [c for c in candidates if c.bits == bits]
        item = self.nearest(right or candidates)[0]
        if not right:
            self.problems.append(f"WRONG    line {number} {name}: writes {describe(bits)},"
                                 f" compiler: {item.path} = {describe(item.bits)}")
        item.matched.append(number)
        self.block = item.block
        self.scope = item

    def half_by_suffix(self, name):
        """A member named as a half or quarter outside a union view may
        carry any prefix (X_H): such members of this block and the following."""
        m = re.fullmatch(r".*_(H|L|A|B|HH|HL|LH|LL)", name)
        if not m:
            return []
        return [c for c in self.items if c.loose and c.block >= self.block
                and c.path.endswith("." + m.group(1))]

    def in_scope(self, item):
        """True for a field of the register written last, or of no register."""
        if not item.unions:
            return True
        scope = self.scope
        if scope is None or scope.block != item.block:
            return False
        own = scope.uid if scope.kind == "union" else (scope.unions[-1] if scope.unions else None)
        return own in item.unions

    def bit_line(self, number, name, bits):
        candidates = [c for c in self.by_name.get(name, []) if c.kind == "bit"]
        if not candidates:
            self.problems.append(f"UNKNOWN  line {number} {name}: no bit field of that name")
            return
        here = [c for c in candidates if self.in_scope(c)]
        right_here = [c for c in here if c.bits == bits]
        right_elsewhere = [c for c in candidates if c.bits == bits]
        if right_here:
            item = self.nearest(right_here)[0]
        elif right_elsewhere:
            item = self.nearest(right_elsewhere)[0]
            after = f"after {self.scope.path}" if self.scope else "before any register"
            self.problems.append(f"ORDER    line {number} {name}: {item.path} written {after}")
        else:
            item = self.nearest(here or candidates)[0]
            self.problems.append(f"WRONG    line {number} {name}: writes {describe(bits)},"
                                 f" compiler: {item.path} = {describe(item.bits)}")
        item.matched.append(number)

    def coverage(self):
        """MISSING problems for registers and bit fields without a line."""
        shown = {}                   # outermost union id -> bits shown by right lines
        lined = set()                # union ids with a line on them or inside them
        for item in self.items:
            if item.matched and item.kind != "bit":
                ids = item.unions + ((item.uid,) if item.kind == "union" else ())
                lined.update(ids)
                if ids:
                    shown.setdefault(ids[0], set()).update(item.bits)
        for item in self.items:
            if item.matched or item.view:
                continue
            if item.kind == "bit":
                missing = True
            elif item.kind == "union":
                missing = item.uid not in lined
            else:
                missing = not item.unions or not item.bits <= shown.get(item.unions[0], set())
            if missing:
                what = "bit field" if item.kind == "bit" else "register"
                self.problems.append(f"MISSING  {item.path}: no line for this {what}"
                                     f" ({describe(item.bits)})")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cpu", choices=("sh", "h8"), required=True)
    ap.add_argument("--clang", default=os.environ.get("CLANG", "clang"))
    ap.add_argument("header")
    ap.add_argument("io")
    args = ap.parse_args()
    with open(args.header, encoding="latin-1") as f:
        header_text = f.read().replace("\r\n", "\n")
    blocks = read_blocks(header_text)
    try:
        records = parse_dump(clang_dump(args.clang, header_text, args.cpu, blocks))
    except (OSError, RuntimeError, ValueError) as e:
        print(f"{args.header}: cannot lay out: {e}", file=sys.stderr)
        return 2
    try:
        layout = Layout(records, blocks)
    except (KeyError, ValueError) as e:
        print(f"{args.header}: cannot lay out: {e}", file=sys.stderr)
        return 2
    checker = Checker(layout.items)
    lines = read_io(args.io)
    checker.check(lines)
    checker.coverage()
    for p in checker.problems:
        print(p)
    counts = {k: sum(p.startswith(k) for p in checker.problems)
              for k in ("WRONG", "ORDER", "UNKNOWN", "MISSING")}
    print(f"{args.header}: {len(lines)} lines, {len(layout.items)} objects in"
          f" {len(blocks)} blocks: " + ", ".join(f"{v} {k.lower()}" for k, v in counts.items()))
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())
