#!/usr/bin/env python3
"""Writes the big inputs of the hostile-input table as files, for timing the
release build on them (tests/hostile_test.cc makes the same inputs in memory).

    tests/data/hostile/make_inputs.py DIR
"""
import os
import random
import sys

CAPACITY = 0x100000  # records per table
BLOCK = "struct st_p {\n  unsigned char DR;\n};\n#define P (*(volatile struct st_p *)0x1000)\n"
DEEP = 100000
DEFINE = "#define R%x (*(volatile char *)0x2000)\n"


def members(n):
    return ("struct st_p {\n" + "char wk;\n" * (n - 1) +
            "char DR;\n};\n#define P (*(volatile struct st_p *)0x1000)\n")


def inputs():
    opened, closed = "(" * DEEP, ")" * DEEP
    yield "empty.h", ""
    yield "comments.h", "/* a\n b */\n// c\n" * 1000
    yield "garbage.h", bytes(random.Random(1).getrandbits(8) for _ in range(300000))
    yield "nul_sub.h", BLOCK.replace("\n", "\0") + "\x1a" + BLOCK
    # A directive needs a line of its own: the line end before it stays.
    yield "lone_cr.h", BLOCK.replace("\n", "\r").replace("\r#", "\n#")
    yield "line_10mb.h", ("struct st_p {\n unsigned char " + "N" * (10 << 20) +
                          ";\n unsigned char DR;\n};\n#define P (*(volatile struct st_p *)0x1000)\n")
    yield "words_10mb.h", "ab " * ((10 << 20) // 3) + ";\n" + BLOCK
    yield "nested_aggregates.h", ("struct s0 {\nunsigned char R;\n" +
                                  "".join("struct s%d {\n" % i for i in range(1, DEEP)) +
                                  "unsigned char S;\n" + "};\n" * DEEP +
                                  "#define P (*(volatile struct s0 *)0x1000)\n")
    yield "nested_define.h", ("struct st_p {\n unsigned char DR;\n};\n#define P " + opened +
                              "*(volatile struct st_p *)0x1000" + closed + "\n")
    yield "nested_width.h", ("struct st_p {\n unsigned char B:" + opened + "4" + closed +
                             ";\n unsigned char DR;\n};\n#define P (*(volatile struct st_p *)0x1000)\n")
    yield "nested_dimension.h", ("struct st_p {\n unsigned char A[" + opened + "4" + closed +
                                 "];\n unsigned char DR;\n};\n"
                                 "#define P (*(volatile struct st_p *)0x1000)\n")
    yield "own_tag.h", ("struct st_a {\n unsigned char X;\n struct st_a SELF;\n unsigned char Y;\n};\n"
                        "#define A (*(volatile struct st_a *)0x1000)\n")
    yield "each_others_tags.h", ("struct st_a {\n unsigned char X;\n struct st_b {\n  unsigned char Y;\n"
                                 "  struct st_a A;\n } B;\n unsigned char Z;\n};\n"
                                 "#define A (*(volatile struct st_a *)0x1000)\n"
                                 "#define B (*(volatile struct st_b *)0x2000)\n")
    yield "members_full.h", members(CAPACITY - 4)
    yield "members_one_more.h", members(CAPACITY - 3)
    yield "types_full.h", BLOCK + "".join("typedef char T%d;\n" % i for i in range(1, CAPACITY - 1))
    yield "types_one_more.h", BLOCK + "".join("typedef char T%d;\n" % i for i in range(1, CAPACITY))
    yield "defines_full.h", BLOCK + "".join(DEFINE % i for i in range(1, CAPACITY - 1))
    yield "defines_one_more.h", BLOCK + "".join(DEFINE % i for i in range(1, CAPACITY))
    # Blocks that overlap each other: large ones, a step apart, and many at
    # one address. The overlap warning looks at a bounded amount of them.
    big = "".join("unsigned char R%d;\n" % i for i in range(4000))
    yield "overlapping_blocks.h", ("struct st_a {\n" + big + "};\n" +
                                   "".join("#define A%d (*(volatile struct st_a *)0x%x)\n" %
                                           (i, 0x1000 + i) for i in range(1500)))
    yield "blocks_at_one_address.h", ("struct st_a {\n unsigned char R;\n};\n" +
                                      "#define A (*(volatile struct st_a *)0x1000)\n" * 500000)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, text in inputs():
        data = text if isinstance(text, bytes) else text.encode("latin-1")
        with open(os.path.join(sys.argv[1], name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
