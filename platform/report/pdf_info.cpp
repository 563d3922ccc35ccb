// Incremental update of a PDF file's information dictionary.
#include "platform/report/pdf_info.h"

#include <QFile>
#include <QRegularExpression>

// Reads the whole PDF, finds the newest trailer and cross-reference offset by searching from the
// end, and builds one block to append. The block holds the information object, a one-entry
// cross-reference section and a trailer derived from the old one's text. Its offsets count from
// the start of the file, so the file must not change between the reading and the append.
QByteArray PdfTextString(const QString& text) {
  QByteArray out = "<FEFF";
  // The extra 0x10000 keeps leading zeros: 'A' is 0x41, gives "10041", and dropping the first
  // digit leaves "0041".
  for (QChar c : text) out += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
  out += '>';
  return out;
}

namespace {

// The trailer dictionary's text after the last "trailer" keyword, without its outer brackets.
bool LastTrailer(const QByteArray& pdf, QByteArray& dict) {
  // Updates are appended, so the last trailer is the newest.
  const qsizetype at = pdf.lastIndexOf("trailer");
  if (at < 0) return false;
  const qsizetype open = pdf.indexOf("<<", at);
  if (open < 0) return false;
  // Trailer values are names, numbers, references and arrays; only nested dictionaries (none in
  // a trailer that tools write) would need bracket counting, which this does for safety.
  int depth = 0;
  for (qsizetype i = open; i + 1 < pdf.size(); ++i) {
    if (pdf[i] == '<' && pdf[i + 1] == '<') {
      ++depth;
      // Steps over the second bracket, so that "<<<<" counts as two openings and not three.
      ++i;
    } else if (pdf[i] == '>' && pdf[i + 1] == '>') {
      if (--depth == 0) {
        dict = pdf.mid(open + 2, i - open - 2);
        return true;
      }
      ++i;
    }
  }
  return false;
}

}  // namespace

bool UpdatePdfInfo(const QString& path, const std::vector<PdfInfoEntry>& entries) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray pdf = file.readAll();
  file.close();

  const qsizetype sx = pdf.lastIndexOf("startxref");
  if (sx < 0) return false;
  bool ok = false;
  // Skips the 9 letters of the keyword and keeps the first line after it: "\n1234\n%%EOF" gives
  // 1234.
  const long long prev = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
  if (!ok || prev <= 0 || prev >= pdf.size()) return false;
  QByteArray trailer;
  if (!LastTrailer(pdf, trailer)) return false;

  static const QRegularExpression size_re(R"(/Size\s+(\d+))");
  static const QRegularExpression info_re(R"(/Info\s+(\d+)\s+(\d+)\s+R)");
  static const QRegularExpression prev_re(R"(/Prev\s+\d+)");
  // Latin-1 maps each byte to one character, so binary strings in the trailer come back unchanged
  // from toLatin1 below.
  const QString trailer_text = QString::fromLatin1(trailer);
  const auto size_match = size_re.match(trailer_text);
  if (!size_match.hasMatch()) return false;
  int size = size_match.captured(1).toInt();

  // The update replaces the information object when there is one, else adds one.
  int info_number = size;
  int info_generation = 0;
  QString new_trailer = trailer_text;
  // The old link has to go, since a dictionary may hold only one /Prev.
  new_trailer.remove(prev_re);
  const auto info_match = info_re.match(trailer_text);
  if (info_match.hasMatch()) {
    info_number = info_match.captured(1).toInt();
    info_generation = info_match.captured(2).toInt();
  } else {
    // /Size is one above the highest object number: with /Size 12 the new object becomes 12 and
    // /Size 13.
    ++size;
    new_trailer.replace(size_re, QStringLiteral("/Size %1").arg(size));
    new_trailer += QStringLiteral(" /Info %1 0 R").arg(info_number);
  }
  new_trailer += QStringLiteral(" /Prev %1").arg(prev);

  QByteArray update;
  if (!pdf.endsWith('\n')) update += '\n';
  // Counts the line break that may just have been added, so the offset hits the object number
  // itself.
  const qsizetype object_offset = pdf.size() + update.size();
  update += QByteArray::number(info_number) + ' ' + QByteArray::number(info_generation) + " obj\n<<";
  for (const PdfInfoEntry& e : entries) update += "\n/" + e.first + ' ' + PdfTextString(e.second);
  update += "\n>>\nendobj\n";
  const qsizetype xref_offset = pdf.size() + update.size();
  update += "xref\n" + QByteArray::number(info_number) + " 1\n";
  // An entry must be exactly 20 bytes, hence the zero padding and the space before the line break.
  update += QByteArray::number(object_offset).rightJustified(10, '0') + ' ' +
            QByteArray::number(info_generation).rightJustified(5, '0') + " n \n";
  update += "trailer\n<<" + new_trailer.toLatin1() + " >>\nstartxref\n" +
            QByteArray::number(xref_offset) + "\n%%EOF\n";

  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const bool written = file.write(update) == update.size();
  // Writes are buffered, so a full disk may show only at the flush.
  return file.flush() && written;
}
