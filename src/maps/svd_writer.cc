#include "maps/svd_writer.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace iodef {

namespace {

bool identifier_byte(unsigned char c) {
  return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What a peripheral or a cluster holds, planned before it is written: a
// register, an array of registers (dim), or an array of aggregates
// (a cluster with dim) holding the items of its first element.
struct Item {
  enum class Kind : uint8_t { kRegister, kArray, kCluster };
  Kind kind = Kind::kRegister;
  size_t first = 0;         // the block's register (a cluster: its first element's first)
  size_t count = 1;         // an array, a cluster: its elements
  size_t length = 1;        // a cluster: the registers of one element
  uint32_t stride = 0;      // an array, a cluster: bytes from one element to the next
  std::string array;        // a cluster: the array's name ("MB")
  std::vector<Item> items;  // a cluster: its first element's
};

bool same_fields(const MapRegister& a, const MapRegister& b) {
  return std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(),
                    [](const MapField& x, const MapField& y) {
                      return x.name == y.name && x.lsb == y.lsb && x.width == y.width;
                    });
}

// The same register but for its element prefix, index and address.
bool same_shape(const MapRegister& a, const MapRegister& b) {
  return a.head == b.head && a.tail == b.tail && a.joined == b.joined && a.kind == b.kind &&
         a.width == b.width && a.mask == b.mask && a.form == b.form && same_fields(a, b);
}

// The first "NAME[k]_" of an element prefix: true with NAME and k.
bool first_segment(std::string_view prefix, std::string_view& name, uint64_t& k) {
  const size_t open = prefix.find('[');
  if (open == std::string_view::npos || open == 0) return false;
  size_t i = open + 1;
  k = 0;
  const size_t digits = i;
  while (i < prefix.size() && prefix[i] >= '0' && prefix[i] <= '9' && i - digits < 9) {
    k = k * 10 + static_cast<uint64_t>(prefix[i] - '0');
    ++i;
  }
  if (i == digits || prefix.substr(i, 2) != "]_") return false;
  name = prefix.substr(0, open);
  return true;
}

std::string segment(std::string_view name, uint64_t k) {
  return std::string(name) + "[" + std::to_string(k) + "]_";
}

// Finds the arrays among a block's registers.
//
// The walk writes an array of registers as elements of the same prefix,
// head and tail whose index counts up by one: they become a dim register
// when they are alike (width, mask, form, fields) and evenly spaced. It
// writes an array of aggregates as its first element's lines as they are,
// then element k's (k from 2) with "NAME[k]_" in front of their prefixes:
// they become a cluster when every element repeats the first one's
// registers at an even stride. Anything else stays plain registers, with
// their .io names, so that nothing is lost.
class Planner {
 public:
  explicit Planner(const std::vector<MapRegister>& regs) : regs_(regs) {}

  std::vector<Item> plan(size_t begin, size_t end) {
    // Every second element found is a candidate; an array nested in an
    // aggregate array's first element is a candidate too, so the outermost
    // (the earliest, then the largest) are taken, and the rest found again
    // inside them.
    std::vector<Item> candidates;
    for (size_t j = begin; j < end;) {
      std::string_view name;
      uint64_t k = 0;
      if (regs_[j].element_prefix.empty() || !first_segment(regs_[j].element_prefix, name, k)) {
        ++j;
        continue;
      }
      const std::string seg = segment(name, k);
      size_t n = 0;
      while (j + n < end && regs_[j + n].element_prefix.starts_with(seg)) ++n;
      Item c;
      if (k == 2 && cluster_at(begin, j, n, end, name, c)) candidates.push_back(std::move(c));
      j += n;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Item& a, const Item& b) {
      return a.first != b.first ? a.first < b.first : a.count * a.length > b.count * b.length;
    });
    std::vector<Item> out;
    std::unordered_set<std::string> arrays;  // one cluster for each array name
    size_t i = begin;
    for (Item& c : candidates) {
      if (c.first < i || !arrays.insert(c.array).second) continue;
      plain(i, c.first, out);
      i = c.first + c.count * c.length;
      c.items = plan(c.first, c.first + c.length);
      out.push_back(std::move(c));
    }
    plain(i, end, out);
    return out;
  }

 private:
  // The array of aggregates NAME whose second element is the `n` registers
  // at `j`, its first element the `n` before them (from `lo` on).
  bool cluster_at(size_t lo, size_t j, size_t n, size_t end, std::string_view name, Item& c) {
    if (svd_identifier(name) != name || j - lo < n) return false;
    const size_t e1 = j - n;
    const uint32_t stride = regs_[j].address - regs_[e1].address;
    if (stride == 0) return false;
    size_t count = 1;
    for (uint64_t e = 2; e1 + e * n <= end; ++e) {
      const std::string seg = segment(name, e);
      const size_t start = e1 + (e - 1) * n;
      const uint32_t shift = static_cast<uint32_t>((e - 1) * stride);
      bool alike = true;
      for (size_t m = 0; m < n && alike; ++m) {
        const MapRegister& r = regs_[start + m];
        const MapRegister& b = regs_[e1 + m];
        alike = r.element_prefix.size() == seg.size() + b.element_prefix.size() &&
                r.element_prefix.starts_with(seg) &&
                std::string_view(r.element_prefix).substr(seg.size()) == b.element_prefix &&
                r.index == b.index && r.address == b.address + shift && same_shape(r, b);
      }
      if (!alike) break;
      count = static_cast<size_t>(e);
    }
    if (count < 2) return false;
    c.kind = Item::Kind::kCluster;
    c.first = e1;
    c.count = count;
    c.length = n;
    c.stride = stride;
    c.array = std::string(name);
    return true;
  }

  // Registers and arrays of registers.
  void plain(size_t begin, size_t end, std::vector<Item>& out) {
    size_t i = begin;
    while (i < end) {
      Item item;
      item.first = i;
      const MapRegister& a = regs_[i];
      size_t n = 1;
      if (a.kind == MapRegisterKind::kElement && a.index >= 0 && i + 1 < end) {
        const uint32_t stride = regs_[i + 1].address - a.address;
        while (i + n < end && stride != 0) {
          const MapRegister& r = regs_[i + n];
          if (r.element_prefix != a.element_prefix ||
              r.index != a.index + static_cast<int64_t>(n) ||
              r.address != a.address + static_cast<uint32_t>(n) * stride || !same_shape(r, a)) {
            break;
          }
          ++n;
        }
        if (n >= 2) {
          item.kind = Item::Kind::kArray;
          item.count = n;
          item.stride = stride;
        }
      }
      out.push_back(std::move(item));
      i += n;
    }
  }

  const std::vector<MapRegister>& regs_;
};

// The names used in one peripheral or cluster: a name met again gets "_2",
// "_3", ... (the first of those that is free).
class Names {
 public:
  std::string claim(const std::string& name) {
    if (used_.insert(name).second) return name;
    for (uint64_t n = 2;; ++n) {
      std::string other = name + "_" + std::to_string(n);
      if (used_.insert(other).second) return other;
    }
  }

 private:
  std::unordered_set<std::string> used_;
};

// Writes one block's registers.
class PeripheralWriter {
 public:
  PeripheralWriter(XmlLines& xml, const MapBlock& block) : xml_(xml), block_(block) {}

  void items(const std::vector<Item>& items, uint32_t base) {
    Scope scope;
    // Clusters are named after their array, a member name of the
    // aggregate; the registers beside them give way.
    std::vector<std::string> cluster_names;
    for (const Item& it : items) {
      if (it.kind == Item::Kind::kCluster) cluster_names.push_back(scope.names.claim(it.array));
    }
    size_t next_cluster = 0;
    for (const Item& it : items) {
      if (it.kind == Item::Kind::kCluster) {
        cluster(it, cluster_names[next_cluster++], base);
      } else {
        reg(it, base, scope);
      }
    }
  }

 private:
  struct Scope {
    Names names;
    // The plain registers written, by offset: their end and name, to find
    // the register that a later one overlaps.
    std::multimap<uint64_t, std::pair<uint64_t, std::string>> spans;
    uint64_t widest = 1;  // bytes
  };

  // The register's name relative to the peripheral, without its index: the
  // block's name and "_" are dropped from the front of a line headed by it.
  std::string relative_name(const MapRegister& r) const {
    if (r.element_prefix.empty() && r.joined && r.head == block_.name) return r.tail;
    std::string s = r.element_prefix + r.head;
    if (r.joined) s += '_';
    s += r.tail;
    return s;
  }

  void reg(const Item& it, uint32_t base, Scope& scope) {
    const MapRegister& r = block_.registers[it.first];
    const bool array = it.kind == Item::Kind::kArray;
    const uint64_t offset = static_cast<uint32_t>(r.address - base);
    const uint64_t bytes = static_cast<uint64_t>(std::max(r.width, 8) / 8);
    xml_.open("register");
    std::string name;
    std::string display;
    if (array) {
      const MapRegister& last = block_.registers[it.first + it.count - 1];
      xml_.number("dim", it.count);
      xml_.number("dimIncrement", it.stride, true);
      xml_.leaf("dimIndex", std::to_string(r.index) + "-" + std::to_string(last.index));
      name = scope.names.claim(svd_identifier(relative_name(r))) + "[%s]";
      display = r.element_prefix + r.head + (r.joined ? "_" : "") + r.tail + "[%s]";
    } else {
      std::string relative = relative_name(r);
      if (r.index >= 0) relative += "[" + std::to_string(r.index) + "]";
      name = scope.names.claim(svd_identifier(relative));
      if (r.kind != MapRegisterKind::kUnit) display = r.name;
    }
    xml_.leaf("name", name);
    if (!display.empty()) xml_.leaf("displayName", display);
    if (r.kind == MapRegisterKind::kUnit) {
      xml_.leaf("description", "bit-field unit");
    } else if (r.line > 0) {
      xml_.leaf("description", "header line " + std::to_string(r.line));
    }
    if (!array) {
      // A register over bytes that an earlier one already describes (a
      // union's other view) names that one as its alternate.
      const std::string* alternate = nullptr;
      auto it_span =
          scope.spans.lower_bound(offset >= scope.widest ? offset - scope.widest + 1 : 0);
      for (; it_span != scope.spans.end() && it_span->first < offset + bytes; ++it_span) {
        if (it_span->second.first > offset) {
          alternate = &it_span->second.second;
          break;
        }
      }
      if (alternate != nullptr) xml_.leaf("alternateRegister", *alternate);
      scope.spans.emplace(offset, std::make_pair(offset + bytes, name));
      scope.widest = std::max(scope.widest, bytes);
    }
    xml_.number("addressOffset", offset, true);
    xml_.number("size", static_cast<uint64_t>(r.width));
    fields(r);
    xml_.close("register");
  }

  void fields(const MapRegister& r) {
    if (r.fields.empty()) return;
    Names names;
    xml_.open("fields");
    for (const MapField& f : r.fields) {
      xml_.open("field");
      const std::string name = names.claim(svd_identifier(f.name));
      xml_.leaf("name", name);
      if (name != f.name && !f.name.empty()) xml_.leaf("description", f.name);
      xml_.number("bitOffset", static_cast<uint64_t>(f.lsb));
      xml_.number("bitWidth", static_cast<uint64_t>(f.width));
      xml_.close("field");
    }
    xml_.close("fields");
  }

  void cluster(const Item& c, const std::string& name, uint32_t base) {
    // The cluster starts at its first element's lowest register.
    uint32_t start = block_.registers[c.first].address;
    for (size_t m = 1; m < c.length; ++m) {
      const uint32_t a = block_.registers[c.first + m].address;
      if (static_cast<uint32_t>(a - base) < static_cast<uint32_t>(start - base)) start = a;
    }
    xml_.open("cluster");
    xml_.number("dim", c.count);
    xml_.number("dimIncrement", c.stride, true);
    xml_.leaf("dimIndex", "1-" + std::to_string(c.count));
    xml_.leaf("name", name + "[%s]");
    xml_.leaf("description", "array " + c.array + " of " + std::to_string(c.count) + " elements");
    xml_.number("addressOffset", static_cast<uint32_t>(start - base), true);
    items(c.items, start);
    xml_.close("cluster");
  }

  XmlLines& xml_;
  const MapBlock& block_;
};

}  // namespace

std::string svd_identifier(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 1);
  if (bytes.empty() || (bytes[0] >= '0' && bytes[0] <= '9')) out += '_';
  for (char c : bytes) out += identifier_byte(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

SvdWriter::SvdWriter(TextOutput& out, const MapDevice& device)
    : out_(out), device_(device), xml_(out) {}

void SvdWriter::begin() {
  begun_ = true;
  xml_.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  xml_.open("device", "schemaVersion", "1.3");
  xml_.leaf("name",
            device_.name.empty() ? std::string(kFallbackDeviceName) : svd_identifier(device_.name));
  xml_.leaf("version", "1.0");
  xml_.leaf("description", device_.file_name.empty() ? std::string("I/O registers")
                                                     : "I/O registers of " + device_.file_name);
  xml_.open("cpu");
  xml_.leaf("name", "other");
  xml_.leaf("revision", "r0p0");
  xml_.leaf("endian", "big");
  xml_.number("nvicPrioBits", 0);
  xml_.leaf("vendorSystickConfig", "false");
  xml_.close("cpu");
  xml_.number("addressUnitBits", 8);
  xml_.number("width", device_.h8 ? 16 : 32);
  xml_.open("peripherals");
}

void SvdWriter::block(const MapBlock& block) {
  if (stopped_) return;
  // A block that gives no line has nothing to describe.
  if (block.registers.empty()) return;
  if (!begun_) begin();

  std::string name = svd_identifier(block.name);
  if (!peripheral_names_.insert(name).second) {
    for (uint64_t n = 2;; ++n) {
      std::string other = name + "_" + std::to_string(n);
      if (peripheral_names_.insert(other).second) {
        name = std::move(other);
        break;
      }
    }
  }
  const std::string* base = nullptr;
  if (!block.derived_from.empty()) {
    auto it = peripheral_of_.find(block.derived_from);
    if (it != peripheral_of_.end()) base = &it->second;
  }
  if (base != nullptr) {
    xml_.open("peripheral", "derivedFrom", *base);
  } else {
    xml_.open("peripheral");
  }
  xml_.leaf("name", name);
  std::string description;
  if (!block.tag.empty()) description = "tag " + block.tag;
  if (block.line > 0) {
    if (!description.empty()) description += ", ";
    description += "header line " + std::to_string(block.line);
  }
  if (!description.empty()) xml_.leaf("description", description);
  xml_.number("baseAddress", block.address, true);
  // The block's aggregate, or, when its tag names none, as far as its
  // registers reach.
  uint64_t size = block.size;
  for (const MapRegister& r : block.registers) {
    const uint64_t end =
        uint64_t{static_cast<uint32_t>(r.address - block.address)} + std::max(r.width, 8) / 8;
    size = std::max(size, end);
  }
  xml_.open("addressBlock");
  xml_.number("offset", 0, true);
  xml_.number("size", size, true);
  xml_.leaf("usage", "registers");
  xml_.close("addressBlock");
  xml_.open("registers");
  Planner planner(block.registers);
  PeripheralWriter(xml_, block).items(planner.plan(0, block.registers.size()), block.address);
  xml_.close("registers");
  xml_.close("peripheral");
  peripheral_of_.try_emplace(block.name, name);
  if (out_.failed()) stopped_ = true;
}

void SvdWriter::finish() {
  if (stopped_ || out_.failed()) return;
  if (!begun_) begin();
  xml_.close("peripherals");
  xml_.close("device");
}

}  // namespace iodef
