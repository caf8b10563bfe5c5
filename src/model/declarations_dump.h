// A readable listing of the declaration model (--dump-tables): every item
// at file scope in input order, aggregates with their members indented, each
// with the line it was read from.
#ifndef IODEFCONV_MODEL_DECLARATIONS_DUMP_H_
#define IODEFCONV_MODEL_DECLARATIONS_DUMP_H_

#include <string>

#include "model/declarations.h"

namespace iodef {

std::string dump_declarations(const Declarations& d);

}  // namespace iodef

#endif  // IODEFCONV_MODEL_DECLARATIONS_DUMP_H_
