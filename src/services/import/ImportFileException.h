#pragma once

#include <QString>

#include <exception>
#include <string>

// The one error of reading a spreadsheet file: a complete sentence for the user, shown unchanged.
class ImportFileException : public std::exception {
public:
    explicit ImportFileException(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toStdString()) {}

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};
