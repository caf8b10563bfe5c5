// Header bytes as HTML text: what a name from a header may hold (any
// bytes) made safe to stand in an element or a quoted attribute of a UTF-8
// page.
#ifndef IODEFCONV_MAPS_HTML_TEXT_H_
#define IODEFCONV_MAPS_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace iodef {

// Appends `bytes` to `out` as HTML text:
//   - & < > " ' as character references;
//   - a C0 control byte or DEL as its control picture (U+2400 + byte,
//     U+2421), so that it shows and breaks no line;
//   - valid UTF-8 as it is, except C1 controls (U+0080 to U+009F), which
//     become U+FFFD;
//   - each ill-formed piece of UTF-8 (a stray byte, an overlong form, a
//     surrogate, a sequence cut short) as one U+FFFD, the longest start of
//     a valid sequence taken as one piece, as browsers decode.
void append_html(std::string& out, std::string_view bytes);
std::string html_text(std::string_view bytes);

}  // namespace iodef

#endif  // IODEFCONV_MAPS_HTML_TEXT_H_
