// A file-size limit for the life of the object: the kernel then refuses a write past it,
// for root too, much as a full disk refuses it, so a test sees a write fail only when its
// bytes are flushed. The limit's signal is ignored meanwhile (as the program ignores it
// from start-up), unless the test keeps the signal as it is to see that start-up did so.
#pragma once

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    enum class Signal { Ignore, AsItIs };

    explicit FileSizeLimit(rlim_t bytes, Signal signal = Signal::Ignore) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        if (signal == Signal::Ignore) {
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            m_restoreSignal = true;
        }
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }

    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        if (m_restoreSignal) std::signal(SIGXFSZ, m_oldHandler);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_restoreSignal = false;
};
