// The document information of a finished PDF file (title, author, subject, ...), written as an
// incremental update: the file's bytes stay as they are and a new information dictionary, a
// cross-reference section for it and a trailer pointing back to the old one are appended. Viewers
// and tools read the newest dictionary.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "platform/os/platform_api.h"

// One entry of the information dictionary: key without the slash ("Author") and its text.
using PdfInfoEntry = std::pair<QByteArray, QString>;

// Appends the update to the PDF file at `path`. False, with the file unchanged, when the file
// cannot be read or written or has no classic trailer (cross-reference streams are not handled).
BELMARIN_API bool UpdatePdfInfo(const QString& path, const std::vector<PdfInfoEntry>& entries);

// A PDF text string: UTF-16BE with byte-order mark, written in hex, so no text needs escaping.
BELMARIN_API QByteArray PdfTextString(const QString& text);
