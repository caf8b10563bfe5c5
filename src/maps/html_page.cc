/*
 * Builds the three fixed strings that a generated register page embeds: a style sheet, a search
 * script, and a content security policy that lets the browser run only that style and that script.
 * make_style expands kStyle with one class per diagram width and per box span. sha256 and base64
 * turn a string into the digest text that the policy quotes. html_style, html_script and
 * html_policy each build their string once and hand back the same object on every later call. The
 * policy hashes the strings those two functions return, so the page has to embed exactly those
 * bytes or the browser refuses them.
 */
#include "maps/html_page.h"

#include <array>
#include <cstdint>
#include <vector>

namespace iodef {

namespace {

// The style sheet. A bit diagram (.d) is a stack of lanes, each a grid of
// one column per bit (--n of them, set by a class wN); a box spans its bits
// (class sN). Blocks and registers are laid out only when they come into
// view (content-visibility), so that a page of thousands of registers opens
// at once and a keystroke that shows or hides most of them costs little.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light; --line: #7d838c; --hit: #ffe27a; --ink: #1b1d21; --soft: #4d535c; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.4 system-ui, "Segoe UI", Helvetica, Arial, sans-serif; color: var(--ink); background: #fff; }
header { position: sticky; top: 0; z-index: 1; background: #f4f6f8; border-bottom: 1px solid #cfd4da; padding: .6em 1.2em; }
h1 { font-size: 1.35em; margin: 0; }
.facts { margin: .15em 0 .5em; color: var(--soft); }
.facts b { color: var(--ink); }
#q { font: inherit; width: min(28em, 100%); padding: .3em .5em; border: 1px solid var(--line); border-radius: 4px; }
#shown { margin-left: .8em; color: var(--soft); }
nav, main { padding: 0 1.2em; }
nav h2 { font-size: 1.05em; margin: .8em 0 .2em; }
nav ul { list-style: none; padding: 0; margin: 0 0 1em; columns: 13em; column-gap: 1.5em; }
nav li { break-inside: avoid; }
.a, code { font-family: ui-monospace, "Cascadia Mono", Consolas, "DejaVu Sans Mono", monospace; font-size: .92em; color: var(--soft); }
a { color: #1d58a0; }
section.block { margin: 1.4em 0; border-top: 2px solid #30353d; padding-top: .35em; content-visibility: auto; contain-intrinsic-size: auto 40em; }
section.block > h2 { font-size: 1.2em; margin: 0; }
.bfacts { color: var(--soft); margin: .1em 0 .4em; }
.reg { margin: .7em 0 1em; content-visibility: auto; contain-intrinsic-size: auto 7em; }
.reg h3 { font-size: 1em; margin: 0 0 .25em; }
.reg h3 .m { font-weight: normal; color: var(--soft); margin-left: .9em; }
.tag { font-size: .78em; font-weight: 600; border: 1px solid #a86a00; color: #7a4d00; background: #fff4dc; border-radius: 3px; padding: 0 .35em; margin-left: .6em; }
.d { font-size: 12px; width: min(100%, calc(var(--n) * 3.6em)); padding: 0 1px 1px 0; }
.lane { display: grid; grid-template-columns: repeat(var(--n), minmax(0, 1fr)); }
.lane + .lane { margin-top: -1px; }
.lane > div { border: 1px solid var(--line); margin-right: -1px; padding: 1px 2px; text-align: center; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; background: #fff; }
.lane > div i { display: block; font-style: normal; font-size: 10px; color: var(--soft); }
.lane > .r { background: repeating-linear-gradient(135deg, #eceef1 0 4px, #d3d7dd 4px 6px); color: #5b616a; }
.lane > .g { border-style: dashed; border-color: #c3c8cf; }
.lane > .g i { color: #a0a6ae; }
.lane > .v { color: var(--soft); border-style: dotted; }
.lane > .hit { background: var(--hit); }
.fl { list-style: none; margin: .3em 0 0; padding: 0; display: flex; flex-wrap: wrap; gap: .1em 1.3em; font-size: 12.5px; color: var(--soft); }
.fl b { font-weight: 600; color: var(--ink); }
.fl i { font-style: normal; font-size: .88em; color: #80868f; }
[hidden] { display: none !important; }
@media print {
  header { position: static; background: none; }
  #q, #shown { display: none; }
  section.block { content-visibility: visible; }
  .reg { content-visibility: visible; break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
}
)";

// The search: each keystroke shows the blocks, registers and fields
// whose lowercase names (data-s, written by the converter) hold what was
// typed; a block or register that matches shows whole. The elements are
// gathered once, at the first keystroke, in one query, and an element's `hidden` is set
// only when it changes, so that a keystroke does no more than a pass over
// plain arrays and the changes it makes.
constexpr std::string_view kScript = R"(
"use strict";
(function () {
  var q = document.getElementById("q");
  var shown = document.getElementById("shown");
  var blocks = null, total = 0, last = "";
  function lower(s) {
    return s.replace(/[A-Z]+/g, function (m) { return m.toLowerCase(); });
  }
  // One pass over the page in document order: a block, its registers, each
  // register's diagram boxes of fields and then its list of fields, whose
  // items pair with the boxes in order.
  function gather() {
    blocks = [];
    var entries = document.querySelectorAll("#index li");
    var all = document.querySelectorAll("section.block, .reg, .lane > .f, .fl > li");
    var b = null, r = null;
    for (var i = 0; i < all.length; i++) {
      var e = all[i];
      if (e.tagName === "LI") {
        r.fields.push({ el: e, box: r.boxes[r.fields.length] || null, s: e.getAttribute("data-s"), on: true, hit: false });
      } else if (e.tagName === "SECTION") {
        b = { el: e, entry: entries[blocks.length] || null, s: e.getAttribute("data-s"), on: true, regs: [] };
        blocks.push(b);
      } else if (e.className === "reg") {
        r = { el: e, s: e.getAttribute("data-s"), on: true, fields: [], boxes: [] };
        b.regs.push(r);
        total++;
      } else {
        r.boxes.push(e);
      }
    }
  }
  function show(o, on) {
    if (o.on === on) return;
    o.on = on;
    o.el.hidden = !on;
    if (o.entry) o.entry.hidden = !on;
  }
  // A block that stays hidden keeps its registers as they are, and a hidden
  // register its fields: they are brought up to date when they show again.
  function filter() {
    var text = lower(q.value.trim());
    if (text === last) return;
    last = text;
    if (!blocks) gather();
    var count = 0;
    for (var i = 0; i < blocks.length; i++) {
      var b = blocks[i], whole = text === "" || b.s.indexOf(text) >= 0, n = 0, j, k, r, f;
      for (j = 0; j < b.regs.length; j++) {
        r = b.regs[j];
        r.named = whole || r.s.indexOf(text) >= 0;
        r.want = r.named;
        for (k = 0; k < r.fields.length && !r.want; k++) r.want = r.fields[k].s.indexOf(text) >= 0;
        if (r.want) n++;
      }
      count += n;
      show(b, whole || n > 0);
      if (!b.on) continue;
      for (j = 0; j < b.regs.length; j++) {
        r = b.regs[j];
        show(r, r.want);
        if (!r.want) continue;
        for (k = 0; k < r.fields.length; k++) {
          f = r.fields[k];
          var hit = text !== "" && f.s.indexOf(text) >= 0;
          if (f.hit !== hit && f.box) f.box.classList.toggle("hit", hit);
          f.hit = hit;
          show(f, r.named || hit);
        }
      }
    }
    shown.textContent = text === "" ? "" : count + " of " + total + " registers";
  }
  q.addEventListener("input", filter);
  document.addEventListener("keydown", function (e) {
    if (e.key === "/" && document.activeElement !== q) { e.preventDefault(); q.focus(); }
  });
  // The page's elements are gathered while the reader looks at the page,
  // not at the first keystroke; a query the browser kept is applied.
  if (q.value) filter();
  else if (window.requestIdleCallback) window.requestIdleCallback(function () { if (!blocks) gather(); });
  else setTimeout(function () { if (!blocks) gather(); }, 0);
})();
)";

// The style sheet with the classes of every diagram width and box span.
std::string make_style() {
  // The generated classes go after the hand-written rules; each adds one custom property or one
  // column span, and they do not conflict with kStyle.
  std::string s(kStyle);
  // Classes w1 to w64 set --n, the number of bit columns in a lane and in the diagram width; for
  // example, an 8-bit register's diagram carries class w8 and gets { --n: 8; }. Widths above 64
  // have no class.
  for (int n = 1; n <= 64; ++n) {
    const std::string k = std::to_string(n);
    s += ".w" + k + " { --n: " + k + "; }\n";
  }
  // Classes s1 to s64 make a box span that many bit columns; for example, a 2-bit field's box gets
  // class s2, which is grid-column: span 2.
  for (int n = 1; n <= 64; ++n) {
    const std::string k = std::to_string(n);
    s += ".s" + k + " { grid-column: span " + k + "; }\n";
  }
  return s;
}

// SHA-256 as the standard defines it.
std::array<uint8_t, 32> sha256(std::string_view bytes) {
  // The 64 round constants from the standard, one for each step of the compression loop below.
  static constexpr uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
      0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
      0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
      0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
      0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
      0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
      0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
      0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
      0xc67178f2};
  // The standard's initial hash state; each block adds its result into these eight words.
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // The input is copied so the padding can be appended without touching the caller's bytes.
  std::vector<uint8_t> m(bytes.begin(), bytes.end());
  // The length is taken before padding and held in 64 bits, as the padding format requires.
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  // Padding is a single 0x80 byte, then zeros until the size is 56 modulo 64, which leaves 8 bytes
  // for the length. For a 3-byte input that is 4 + 52 zeros + 8 = 64 bytes, one block. For 55
  // bytes no zeros are added. For 56 bytes the zeros run on to 120, which gives two blocks.
  m.push_back(0x80);
  while (m.size() % 64 != 56) m.push_back(0);
  // The bit length is appended most significant byte first; a 3-byte input ends with seven zero
  // bytes and then 0x18.
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  // Rotate right. It is called only with counts from 2 to 25, so neither shift reaches 32.
  const auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  // Each 64-byte block goes through the compression separately; after padding, m.size() is a
  // multiple of 64.
  for (size_t at = 0; at < m.size(); at += 64) {
    uint32_t w[64];
    // The first 16 schedule words are the block's bytes read big-endian, four bytes to a word.
    for (int i = 0; i < 16; ++i) {
      w[i] = uint32_t{m[at + 4 * i]} << 24 | uint32_t{m[at + 4 * i + 1]} << 16 |
             uint32_t{m[at + 4 * i + 2]} << 8 | uint32_t{m[at + 4 * i + 3]};
    }
    // Words 16 to 63 are mixed from earlier words; all arithmetic is modulo 2^32 through uint32_t
    // wraparound.
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The working variables start from the state left by the previous block, or from the initial
    // values for the first block.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      // t1 combines e's rotations, the choose function of e, f and g, the round constant and the
      // schedule word.
      const uint32_t t1 =
          hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      // t2 combines a's rotations with the majority function of a, b and c.
      const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The variables shift down by one place each round, and only a and e take new values.
      hh = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // The block's result is added into the state, so the digest depends on every block in order.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
  }
  std::array<uint8_t, 32> out;
  // The digest is the eight state words written big-endian: out[0] is the top byte of h[0], and
  // out[5] is h[1] >> 16.
  for (int i = 0; i < 32; ++i) out[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

// Each group of three bytes becomes four digits, and a short final group is filled out with '='. A
// 32-byte digest gives ten full groups and one 2-byte group, so 43 digits and one '=', 44
// characters.
std::string base64(const uint8_t* p, size_t n) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    // Bytes past n count as zero; the '=' signs below then replace the digits that only those zero
    // bytes produced.
    const uint32_t v = uint32_t{p[i]} << 16 | (i + 1 < n ? uint32_t{p[i + 1]} << 8 : 0) |
                       (i + 2 < n ? uint32_t{p[i + 2]} : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kDigits[v & 63] : '=';
  }
  return out;
}

}  // namespace

// The digest of the bytes, in the base64 form that a policy's 'sha256-...' source expects.
std::string sha256_base64(std::string_view bytes) {
  const std::array<uint8_t, 32> d = sha256(bytes);
  return base64(d.data(), d.size());
}

const std::string& html_style() {
  // A function-local static is built on the first call only, and the language makes that first
  // build happen once even when several threads call.
  static const std::string style = make_style();
  return style;
}

const std::string& html_script() {
  // A copy of kScript kept as a std::string so that callers and html_policy use the same object.
  static const std::string script(kScript);
  return script;
}

const std::string& html_policy() {
  // default-src 'none' blocks every kind of resource that the page does not allow by name. Style
  // and script are allowed only when their bytes hash to these values. The hashes are computed
  // from html_style() and html_script(), so editing kStyle or kScript changes the policy along
  // with them.
  static const std::string policy = "default-src 'none'; style-src 'sha256-" +
                                    sha256_base64(html_style()) + "'; script-src 'sha256-" +
                                    sha256_base64(html_script()) +
                                    "'; base-uri 'none'; form-action 'none'";
  return policy;
}

}  // namespace iodef
