#pragma once
// Text for the printer in code page PC850 (Multilingual Latin-1), which holds
// every Portuguese letter (ç, ã, õ, á, é, í, ó, ú, â, ê, ô, à and capitals).
// A character the code page lacks, a control character and an unpaired
// surrogate become '?': a text never breaks the command stream.

#include <QByteArray>
#include <QString>

namespace vx::dotmatrix {

// Appends the PC850 bytes of text to out.
void appendPc850(QByteArray& out, QStringView text);
// Writes the PC850 bytes of text from dst on (at most text.size() bytes) and
// returns the end of what it wrote.
char* writePc850(QStringView text, char* dst);
QByteArray toPc850(QStringView text);

// The text as the printer prints it: characters replaced as above.
QString printableText(QStringView text);

}  // namespace vx::dotmatrix
