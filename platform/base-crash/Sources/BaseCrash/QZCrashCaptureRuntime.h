#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A crash report a run left behind: its file and its text.
struct QZCrashReport
{
    QString path;
    QString text;

    bool operator==(const QZCrashReport &) const = default;
};

// Crash capture for the whole process. Installing opens this run's report file and sets handlers for the crash
// signals on an alternate stack; a handler writes the signal, a backtrace and the account number last published into
// that file with nothing but system calls, then lets the signal's default action end the process. The session token
// is never known here. One per process; installed first thing in `main`.
class QZCrashCaptureRuntime final
{
public:
    // The folder is made when missing. Reports earlier runs left there are read before this run's file is opened.
    // When the folder or the file cannot be made, the program runs without capture rather than not at all.
    static std::shared_ptr<QZCrashCaptureRuntime> install(const QString &reportDirectory);
    // Removes the handlers and this run's report file when nothing was written to it.
    ~QZCrashCaptureRuntime();

    QZCrashCaptureRuntime(const QZCrashCaptureRuntime &) = delete;
    QZCrashCaptureRuntime &operator=(const QZCrashCaptureRuntime &) = delete;

    // The account number a report names from now on; none when signed out. Main thread only. Only printable ASCII
    // is kept, at most 63 characters.
    void updateAccountNo(const std::optional<QString> &accountNo);
    // The account number a report would name now.
    std::optional<QString> accountNo() const;

    const QString &reportDirectory() const { return m_reportDirectory; }
    // Whether a crash now leaves a report.
    bool isCapturing() const { return !m_reportPath.isEmpty(); }
    // The reports of earlier runs, found at installation, oldest first.
    const QList<QZCrashReport> &pendingReports() const { return m_pendingReports; }

private:
    struct Passkey
    {
    };

public:
    QZCrashCaptureRuntime(Passkey, QString reportDirectory, QList<QZCrashReport> pendingReports, QString reportPath);

private:
    QString m_reportDirectory;
    QList<QZCrashReport> m_pendingReports;
    QString m_reportPath;
};
