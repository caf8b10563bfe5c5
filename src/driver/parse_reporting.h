// The parser's findings as the run reports them: warnings into the run's
// list, problems and full tables through the reports of diagnostics.h.
#ifndef IODEFCONV_DRIVER_PARSE_REPORTING_H_
#define IODEFCONV_DRIVER_PARSE_REPORTING_H_

#include "driver/run.h"
#include "model/parse_sink.h"

namespace iodef {

class RunParseSink : public ParseSink {
 public:
  explicit RunParseSink(Run& run) : run_(run) {}
  void warning(const Warning& warning) override;
  bool problem(int32_t line, ProblemKind kind, std::string_view reason) override;
  void table_full(int32_t line, TableKind table) override;

 private:
  Run& run_;
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_PARSE_REPORTING_H_
