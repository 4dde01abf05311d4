// What escapes an event handler becomes the numbered error 10000 and is shown;
// a fatal signal cannot be carried on from, so its handler only says what
// happened and lets the program end.
#include "foundation/ExceptionHandlerModule.h"

#include "foundation/OrvaError.h"
#include "foundation/WinAPI.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace ExceptionHandlerModule {

QString ExceptionName(quint32 code) {
    struct Entry {
        quint32 code;
        const char* name;
    };
    static const Entry table[] = {
        {0x80000001u, "Guard Page Violation"},
        {0x80000002u, "Data Type Misalignment"},
        {0x80000003u, "Breakpoint"},
        {0x80000004u, "Single Step"},
        {0xC0000005u, "Access Violation"},
        {0xC0000006u, "In Page Error"},
        {0xC0000008u, "Invalid Handle"},
        {0xC000001Du, "Illegal Instruction"},
        {0xC0000025u, "Non Continuable Exception"},
        {0xC0000026u, "Invalid Disposition"},
        {0xC000008Cu, "Array Bounds Exceeded"},
        {0xC000008Du, "Float Denormal Operand"},
        {0xC000008Eu, "Divide By Zero"},
        {0xC000008Fu, "Floating Point Inexact Result"},
        {0xC0000090u, "Invalid Operation"},
        {0xC0000091u, "Float Overflow"},
        {0xC0000092u, "Float Stack Check"},
        {0xC0000093u, "Float Underflow"},
        {0xC0000094u, "Integer Divide By Zero"},
        {0xC0000095u, "Integer Overflow"},
        {0xC0000096u, "Privileged Instruction"},
        {0xC00000FDu, "Stack Overflow"},
        {0xC000013Au, "Control-C Exit"},
    };
    for (const Entry& entry : table) {
        if (entry.code == code) return QString::fromLatin1(entry.name);
    }
    return QStringLiteral("Unknown (&H") +
           QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper() + QLatin1Char(')');
}

OrvaError MyExceptionFilter(std::exception_ptr exception) {
    const QString source = QStringLiteral("MyExceptionFilter: ");
    try {
        if (exception) std::rethrow_exception(exception);
    } catch (const OrvaError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return OrvaError(7, WinAPI::RunTimeErrorText(7));
    } catch (const std::exception& error) {
        return OrvaError(10000, source + QString::fromLocal8Bit(error.what()));
    } catch (...) {
    }
    return OrvaError(10000, source + ExceptionName(0));
}

namespace {

// The messages are made before any signal arrives: a signal handler may only
// write bytes it already has.
struct SignalNote {
    int signal;
    quint32 code;
    char text[96];
};

SignalNote signalNotes[] = {
    {SIGSEGV, 0xC0000005u, {}},
    {SIGFPE, 0xC0000094u, {}},
    {SIGILL, 0xC000001Du, {}},
    {SIGBUS, 0xC0000006u, {}},
};

extern "C" void fatalSignalHandler(int signal) {
    for (const SignalNote& note : signalNotes) {
        if (note.signal == signal) {
            const ssize_t written = ::write(STDERR_FILENO, note.text, std::strlen(note.text));
            Q_UNUSED(written)
            break;
        }
    }
    // Let the default action end the program (and leave a core where wanted).
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void InstallExceptionFilter() {
    // A write past the process's file-size limit then fails as a full disk's does (the
    // file is kept and the author told why) instead of ending the program with the book
    // unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    for (SignalNote& note : signalNotes) {
        const QByteArray text = QByteArrayLiteral("Error 10000 (") +
                                ExceptionName(note.code).toLatin1() + QByteArrayLiteral(")\n");
        qstrncpy(note.text, text.constData(), sizeof note.text);
        std::signal(note.signal, fatalSignalHandler);
    }
}

} // namespace ExceptionHandlerModule

OrvaApplication::OrvaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrvaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const OrvaError error = ExceptionHandlerModule::MyExceptionFilter(std::current_exception());
        WinAPI::ErrorBox(error.description(), error.number());
    }
    return false;
}
