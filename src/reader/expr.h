// The constant expression evaluator: 32-bit unsigned arithmetic over the
// tokens of the current line, by recursive descent.
#ifndef IODEFCONV_READER_EXPR_H_
#define IODEFCONV_READER_EXPR_H_

#include <cstdint>
#include <string_view>

#include "driver/run.h"

namespace iodef {

// Past this depth of parentheses the evaluator takes 0 as the
// operand instead of descending further, so no line can exhaust the stack.
inline constexpr int kMaxExprDepth = 256;

// Evaluates the expression whose first token the caller has just read into
// `token`. On return either end_of_line is set or the token after the
// expression has been handed back for the caller's next next_token.
uint32_t eval_expr(Run& run, std::string_view& token);

uint32_t hex_value(std::string_view digits);
uint32_t decimal_value(std::string_view token);

}  // namespace iodef

#endif  // IODEFCONV_READER_EXPR_H_
