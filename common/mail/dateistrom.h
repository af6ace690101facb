// A GMime stream over an open file for parsing big mails from disk:
//
//   Ref<GMimeStream> strom = DateiStrom(fd, kopfAnfang);  // takes over fd
//   Ref<GMimeParser> parser(g_mime_parser_new_with_stream(strom.get()));
//
// GMime reads 4 KB at a time, and its own file stream makes two system calls for each of them
// (a seek and a read). This one reads with pread into a buffer of its own and serves the small
// reads from there: a 20 MB mail costs some 80 system calls instead of 10,000. No mmap: a file
// cut short by another program while it is mapped would end the process with SIGBUS; here it
// only ends the stream early.
//
// Seekable and read-only (writing fails). Substreams (which the parser keeps for the parts'
// contents and reads again when a part is decoded) share the file, not the buffer: each stream
// reads on its own, and the file is closed with the last of them.
#pragma once

#include "gmimehilfe.h"

namespace gmimehilfe {

// The file behind `fd` from byte `anfang` to its end as a stream. Takes over `fd`.
Ref<GMimeStream> DateiStrom(int fd, qint64 anfang);

}  // namespace gmimehilfe
