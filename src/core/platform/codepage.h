// Stored texts are GBK (code page 936) on disk and UTF-8 in memory. The conversion is lossless in
// both directions for everything that can be on disk: characters outside GBK are written in
// GB18030, and bytes that decode to nothing are carried through memory as escape code points
// (U+DC80 + byte) so that a read-modify-write puts them back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace qm::codepage {

// Stored bytes (GBK / GB18030 / CP936 0x80) to UTF-8 with escapes for undecodable bytes.
std::string decode(std::string_view stored);

// UTF-8 to stored bytes. Escapes become their original byte again; bytes that are not valid
// UTF-8 are written unchanged (they can only have come from stored data).
std::string encode(std::string_view utf8);
// The same, appended to `out`: for writers of many short texts (the path file's million names),
// which then allocate nothing per text.
void encodeAppend(std::string& out, std::string_view utf8);

// True when the bytes are UTF-8 of characters throughout (no stray bytes, no surrogates). A file
// name that is not is written to stored texts as its own bytes (see the export).
bool isUtf8(std::string_view bytes);

// True when the UTF-8 text holds an escape, i.e. it came from bytes that did not decode.
bool hasEscapes(std::string_view utf8);

}  // namespace qm::codepage
