#pragma once
// Paths where a format of Kelvo's own holds only valid UTF-8 text (the
// journal, settings, the C boundary); a document for other programs writes a
// path with json_path instead, which never hands out this escape. A file name
// may hold any bytes but "/" and NUL, so the escape is a NUL followed by two
// lower-case hexadecimal digits, one for each byte that is not part of a
// valid UTF-8 character:
// "bad\xFFname" is written "bad\0ffname" ("bad\u0000ffname" in JSON). A path
// that is valid UTF-8 is written unchanged, so files and callers that only
// ever knew such paths read exactly as before; one that is not comes back
// byte for byte. Shown to people, a path is its bytes with U+FFFD
// (utf8::lossy), never this text.

#include <string>
#include <string_view>

namespace kelvo::path_escape {

// `bytes` as valid UTF-8 text: every byte outside a valid UTF-8 character,
// and every NUL, becomes NUL and two hexadecimal digits.
std::string escaped(std::string_view bytes);

// The bytes `text` stands for: every NUL followed by two hexadecimal digits
// (either case) becomes that byte; everything else is kept as it is.
std::string unescaped(std::string_view text);

}  // namespace kelvo::path_escape
