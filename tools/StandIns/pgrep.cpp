// The stand-in of "/usr/bin/pgrep": lists the processes of its own host root only, so that tests running side by
// side never see each other's programs. Supports what the product asks: "-x" (whole name), "-u <uids>" and one
// pattern. Status as pgrep's: 0 some matched, 1 none, 2 bad usage.

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <pwd.h>

#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostTools/StandInCall.h>

namespace {

// Numeric text is taken as the uid directly, without checking that such a user exists; "0" gives
// 0. Any other text is looked up as a login name, and an unknown name gives nothing.
std::optional<uid_t> userIdentifier(const QString &text)
{
    bool numeric = false;
    const uint value = text.toUInt(&numeric);
    if (numeric) {
        return static_cast<uid_t>(value);
    }
    const passwd *user = ::getpwnam(text.toLocal8Bit().constData());
    return user ? std::optional<uid_t>(user->pw_uid) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    HostTools::StandInCall call(QStringLiteral("pgrep"), arguments, &HostPaths::pgrepTool);
    if (const std::optional<int> status = call.begin()) {
        return *status;
    }

    bool exact = false;
    QList<uid_t> users;
    QStringList patterns;
    // Options and the pattern may come in any order.
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == QStringLiteral("-x")) {
            exact = true;
        } else if (argument == QStringLiteral("-u") && index + 1 < arguments.size()) {
            // "-u 0,501" adds both uids. One bad name fails the whole call with status 2.
            for (const QString &name : arguments.at(++index).split(QLatin1Char(','))) {
                const std::optional<uid_t> user = userIdentifier(name);
                if (!user) {
                    return call.fail(QStringLiteral("invalid user name: %1").arg(name), 2);
                }
                users.append(*user);
            }
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return call.fail(QStringLiteral("invalid option %1\nusage: pgrep [-x] [-u uid,...] pattern").arg(argument),
                             2);
        } else {
            patterns.append(argument);
        }
    }
    if (patterns.size() != 1) {
        return call.fail(QStringLiteral("exactly one pattern expected\nusage: pgrep [-x] [-u uid,...] pattern"), 2);
    }
    // With -x the pattern must match the whole name, so "Dock" does not match "DockHelper".
    // Without it, a match anywhere in the name counts.
    const QRegularExpression pattern(exact ? QRegularExpression::anchoredPattern(patterns.first()) : patterns.first());
    if (!pattern.isValid()) {
        return call.fail(QStringLiteral("invalid pattern: %1").arg(pattern.errorString()), 2);
    }

    int matches = 0;
    for (const HostPlatform::HostProcess &process : HostPlatform::HostProcesses::inRoot(call.paths().root())) {
        // With no -u, processes of every user match. Only processes of this root are looked at.
        if (pattern.match(process.name()).hasMatch() && (users.isEmpty() || users.contains(process.uid))) {
            std::printf("%d\n", static_cast<int>(process.pid));
            ++matches;
        }
    }
    // Exit status 0 when at least one process was printed, 1 when none was.
    return matches > 0 ? 0 : 1;
}
