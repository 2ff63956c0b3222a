#pragma once

#include <QString>
#include <exception>

namespace platform {

// Base of every error the program raises: a message text and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Raised by the text-to-number conversions.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised when a file-system operation such as a change of folder fails.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

} // namespace platform
