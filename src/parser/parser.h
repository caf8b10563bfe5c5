// The declaration parser: fills the declaration tables from the header.
#ifndef IODEFCONV_PARSER_PARSER_H_
#define IODEFCONV_PARSER_PARSER_H_

#include <cstdint>

#include "driver/run.h"

namespace iodef {

// The statement loop: clears the tables and parses every top-level statement
// of the input. Returns at the end of the input or when abort_run is set.
void parse_header(Run& run);

// Parses one statement (one logical line, or an aggregate with its body).
// Returns 1 for a closing line ("}" first) or the end of the input, else 0.
// With rest_of_line, the statement starts with the rest of the current line
// when anything is left on it.
int parse_statement(Run& run, int32_t& offset, bool rest_of_line = false);

// An aggregate statement: the aggregate, then its size and end marker.
void parse_aggregate_statement(Run& run, int code, int32_t& offset);

// Reads what follows "struct" or "union": a tag, a body, the closing name.
// Returns true when the tag was already known (a reference record).
bool parse_aggregate(Run& run, int code, int32_t& offset);

// The declarator of a member statement: "*", name, bit field, dimensions.
void parse_declarator(Run& run);
void parse_bit_field(Run& run);
void parse_array_dims(Run& run);
// Array dimensions after "[" into `dims` (the first four); returns `count`
// multiplied by each of them.
int32_t parse_dims(Run& run, int32_t* dims, int32_t count);

// The mask of n bits starting `shift` bits below the top bit of a unit of
// `unit_width` bits (8, 16, otherwise 32).
uint32_t bit_mask(int32_t shift, int32_t n, int32_t unit_width);

// The rest of a "#define" line, after the word itself.
void parse_define(Run& run);
// One parenthesis level of an address definition.
void parse_address_definition(Run& run);

}  // namespace iodef

#endif  // IODEFCONV_PARSER_PARSER_H_
