// The one exception type of the program: a numbered error with its text, as the
// run-time errors of the original are numbered (900, 99, 1, 9, 11, 10000, ...).
#pragma once

#include <QString>
#include <exception>
#include <string>

class OrvaError : public std::exception {
public:
    OrvaError(int number, QString description)
        : m_number(number), m_description(std::move(description)),
          m_what(m_description.toStdString()) {}

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};
