// The fixed parts of the HTML page: its style sheet, its script and the
// Content-Security-Policy that lets the page run these two and fetch
// nothing at all.
#ifndef IODEFCONV_MAPS_HTML_PAGE_H_
#define IODEFCONV_MAPS_HTML_PAGE_H_

#include <string>
#include <string_view>

namespace iodef {

// What stands between <style> and </style>, and between <script> and
// </script>: text that begins and ends with a line end ('\n'; the page
// writes each line with CR LF, which a browser reads as '\n').
const std::string& html_style();
const std::string& html_script();

// The policy of the page's <meta http-equiv="Content-Security-Policy">:
// nothing may be fetched (default-src 'none'); only the page's own style
// sheet and script, named by their SHA-256, may apply and run.
const std::string& html_policy();

// The SHA-256 of `bytes` in base64, as a policy names a script or style.
std::string sha256_base64(std::string_view bytes);

}  // namespace iodef

#endif  // IODEFCONV_MAPS_HTML_PAGE_H_
