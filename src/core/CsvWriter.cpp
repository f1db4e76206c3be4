/*
 * Builds the CSV text in m_text one cell at a time. startCell writes the comma or the row break
 * that separates a cell from what came before, so a row ends only when the next cell starts a new
 * one or when endRow is called.
 */
#include "core/CsvWriter.h"

CsvWriter& CsvWriter::text(const QString& value) {
    startCell();
    m_text += guarded(value);
    return *this;
}

CsvWriter& CsvWriter::cell(const QString& value) {
    startCell();
    m_text += quoted(value);
    return *this;
}

CsvWriter& CsvWriter::integer(qint64 value) {
    startCell();
    m_text += QString::number(value);
    return *this;
}

CsvWriter& CsvWriter::empty() {
    startCell();
    return *this;
}

CsvWriter& CsvWriter::endRow() {
    // A row that got no cells still counts. On a fresh writer, endRow and then cell("a") give
    // "\r\na", whose first line is empty.
    if (!m_rowOpen) {
        if (m_rows > 0)
            m_text += QStringLiteral("\r\n");
        ++m_rows;
    }
    m_rowOpen = false;
    return *this;
}

QString CsvWriter::toString() const {
    return m_text;
}

void CsvWriter::startCell() {
    if (m_rowOpen) {
        m_text += u',';
        return;
    }
    if (m_rows > 0)
        m_text += QStringLiteral("\r\n");
    ++m_rows;
    m_rowOpen = true;
}

QString CsvWriter::quoted(const QString& value) {
    const bool needsQuotes = value.contains(u',') || value.contains(u'\n') || value.contains(u'\r') ||
                             value.contains(u'"') || value.startsWith(u' ') || value.endsWith(u' ');
    if (!needsQuotes)
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

bool CsvWriter::looksLikeFormula(const QString& value) {
    if (value.isEmpty())
        return false;
    const QChar c = value.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString CsvWriter::guarded(const QString& value) {
    // The apostrophe goes in before quoting, so "=1,2" becomes "'=1,2" and then, because of its
    // comma, "\"'=1,2\"".
    return quoted(looksLikeFormula(value) ? u'\'' + value : value);
}
