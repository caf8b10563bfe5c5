#include "reader/expr.h"

#include "driver/warnings.h"
#include "reader/tokenizer.h"

namespace iodef {

namespace {
uint32_t eval_or(Run& run, std::string_view& tok, int depth);

// Takes 0 for a parenthesised group nested too deeply to evaluate: its tokens
// up to the matching ")" (or the end of the line) are consumed.
uint32_t skip_group(Run& run) {
  long open = 1;
  while (open > 0) {
    std::string_view t = next_token(run);
    if (run.tok.end_of_line) break;
    if (token_is(t, '(')) ++open;
    if (token_is(t, ')')) --open;
  }
  return 0;
}

// primary: "(" expression ")" | hex number | defined name | decimal number
uint32_t eval_primary(Run& run, std::string_view& tok, int depth) {
  if (run.tok.end_of_line) return 0;  // no operand here
  if (token_is(tok, '(')) {
    if (depth >= kMaxExprDepth) return skip_group(run);
    tok = next_token(run);
    if (run.tok.end_of_line) return 0;
    uint32_t v = eval_or(run, tok, depth + 1);
    tok = next_token(run);  // ")" expected; anything else is consumed
    return v;
  }
  if (tok.size() >= 3 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X')) {
    const uint32_t v = hex_value(tok.substr(2));
    if (tok.size() > 10 && number_too_large(tok)) note_number_too_large(run, tok, v);
    return v;
  }
  int32_t i = run.tables.find_address(tok);
  if (i >= 0) return run.tables.address(i).address;
  const uint32_t v = decimal_value(tok);
  if (tok.size() >= 10 && number_too_large(tok)) note_number_too_large(run, tok, v);
  return v;
}

// unary: "-" primary | primary
uint32_t eval_unary(Run& run, std::string_view& tok, int depth) {
  if (token_is(tok, '-')) {
    tok = next_token(run);
    return 0u - eval_primary(run, tok, depth);
  }
  return eval_primary(run, tok, depth);
}

// One left-associative binary level: operand { op operand }, where op is one
// of the characters of `ops`.
template <typename Operand, typename Combine>
uint32_t eval_binary(Run& run, std::string_view& tok, int depth, std::string_view ops,
                     Operand operand, Combine combine) {
  uint32_t v = operand(run, tok, depth);
  for (;;) {
    tok = next_token(run);
    if (run.tok.end_of_line) return v;
    if (tok.size() != 1 || ops.find(tok[0]) == std::string_view::npos) {
      unget_token(run);
      return v;
    }
    char op = tok[0];
    tok = next_token(run);
    v = combine(op, v, operand(run, tok, depth));
  }
}

// product: unary { ("*" | "/") unary }
uint32_t eval_product(Run& run, std::string_view& tok, int depth) {
  return eval_binary(run, tok, depth, "*/", eval_unary, [](char op, uint32_t a, uint32_t b) {
    if (op == '*') return a * b;
    return b == 0 ? 0u : a / b;  // a quotient by zero is 0
  });
}

// sum: product { ("+" | "-") product }
uint32_t eval_sum(Run& run, std::string_view& tok, int depth) {
  return eval_binary(run, tok, depth, "+-", eval_product,
                     [](char op, uint32_t a, uint32_t b) { return op == '+' ? a + b : a - b; });
}

// and: sum { "&" sum }
uint32_t eval_and(Run& run, std::string_view& tok, int depth) {
  return eval_binary(run, tok, depth, "&", eval_sum,
                     [](char, uint32_t a, uint32_t b) { return a & b; });
}

// or: and { "|" and }
uint32_t eval_or(Run& run, std::string_view& tok, int depth) {
  return eval_binary(run, tok, depth, "|", eval_and,
                     [](char, uint32_t a, uint32_t b) { return a | b; });
}
}  // namespace

uint32_t eval_expr(Run& run, std::string_view& token) { return eval_or(run, token, 0); }

uint32_t hex_value(std::string_view digits) {
  uint32_t v = 0;
  for (char c : digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    v = (v << 4) + d;
  }
  return v;
}

uint32_t decimal_value(std::string_view token) {
  uint32_t v = 0;
  uint32_t weight = 1;
  for (size_t i = token.size(); i > 0; --i) {
    char c = token[i - 1];
    if (c < '0' || c > '9') break;
    v += static_cast<uint32_t>(c - '0') * weight;
    weight *= 10;
  }
  return v;
}

}  // namespace iodef
