// Turning what escapes an event handler into the ordinary numbered error 10000,
// and the names of the hardware exception codes.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class OrvaError;

namespace ExceptionHandlerModule {

// "Access Violation" for 0xC0000005; "Unknown (&HE06D7363)" for a code not in the table.
QString ExceptionName(quint32 code);

// The error an escaping exception stands for: an OrvaError as it is, anything
// else error 10000 with source "MyExceptionFilter" and the exception's text.
OrvaError MyExceptionFilter(std::exception_ptr exception);

// Installs handlers for fatal signals (SIGSEGV, SIGFPE, SIGILL, SIGBUS): they
// write the exception name to stderr and end the program, since a program
// cannot carry on from them. The file-size limit's signal (SIGXFSZ) is ignored,
// so such a write fails with its reason like any other. Start-up calls it first.
void InstallExceptionFilter();

} // namespace ExceptionHandlerModule

// The application object: an exception escaping an event handler is turned
// into error 10000 (or its own number) and shown in an error box, and the
// program goes on.
class OrvaApplication : public QApplication {
public:
    OrvaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
