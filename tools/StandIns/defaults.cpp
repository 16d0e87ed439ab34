// The stand-in of "/usr/bin/defaults": "export <domain> <file|->" writes a preference domain as an XML property
// list; "import <domain> <file|->" replaces the domain with a property list (XML or binary) whose top level is a
// dictionary. The domain file is only ever replaced whole and atomically, and bad input leaves it untouched.

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostTools/StandInCall.h>

namespace {

using HostPlatform::PreferenceDomain;
using HostPlatform::PropertyList;
using HostPlatform::PropertyListCodec;
using HostPlatform::PropertyListFormat;
using HostTools::StandInCall;

const QString usage = QStringLiteral("usage: defaults export <domain> <path | ->\n"
                                     "       defaults import <domain> <path | ->");

int exportDomain(const StandInCall &call, const PreferenceDomain &domain, const QString &name, const QString &target)
{
    if (!QFile::exists(domain.filePath())) {
        return call.fail(QStringLiteral("Domain %1 does not exist").arg(name));
    }
    QByteArray xml;
    try {
        xml = PropertyListCodec::encode(PropertyList(domain.read()), PropertyListFormat::Xml);
    } catch (const std::exception &error) {
        return call.fail(QStringLiteral("Could not read domain %1: %2").arg(name, QString::fromUtf8(error.what())));
    }
    if (target == QStringLiteral("-")) {
        std::fwrite(xml.constData(), 1, static_cast<size_t>(xml.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : call.fail(QStringLiteral("Could not write to standard output"));
    }
    try {
        // The file the caller names is theirs: a link there is followed and the file keeps its permissions.
        HostPlatform::writeFileAtomically(target, xml, {.followLink = true, .keepPermissions = true});
    } catch (const std::exception &error) {
        return call.fail(QStringLiteral("Could not write %1: %2").arg(target, QString::fromUtf8(error.what())));
    }
    return 0;
}

int importDomain(const StandInCall &call, PreferenceDomain &domain, const QString &source)
{
    QFile input;
    const bool opened = source == QStringLiteral("-") ? input.open(stdin, QIODevice::ReadOnly)
                                                      : (input.setFileName(source), input.open(QIODevice::ReadOnly));
    if (!opened) {
        return call.fail(QStringLiteral("Could not read %1: %2").arg(source, input.errorString()));
    }
    const QByteArray bytes = input.readAll();
    const QString from = source == QStringLiteral("-") ? QStringLiteral("standard input") : source;
    PropertyList contents;
    try {
        contents = PropertyListCodec::decode(bytes);
    } catch (const HostPlatform::PropertyListError &error) {
        return call.fail(
            QStringLiteral("Could not parse a property list from %1: %2").arg(from, QString::fromUtf8(error.what())));
    }
    if (!contents.asDictionary()) {
        return call.fail(QStringLiteral("The property list from %1 is not a dictionary").arg(from));
    }
    try {
        domain.replace(*contents.asDictionary());
    } catch (const std::exception &error) {
        return call.fail(QStringLiteral("Could not write the domain: %1").arg(QString::fromUtf8(error.what())));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    StandInCall call(QStringLiteral("defaults"), arguments, &HostPaths::defaultsTool);
    const QString verb = arguments.value(0);
    if (const std::optional<int> status = call.begin(verb)) {
        return *status;
    }
    if (verb != QStringLiteral("export") && verb != QStringLiteral("import")) {
        return call.fail(QStringLiteral("unknown command \"%1\"\n%2").arg(verb, usage), 64);
    }
    if (arguments.size() != 3) {
        return call.fail(usage, 64);
    }
    const QString name = arguments.at(1);
    // Domain names only: a name that could reach outside the preferences folder is refused.
    if (!HostPaths::isValidDomainName(name)) {
        return call.fail(QStringLiteral("not a domain name: \"%1\"").arg(name), 64);
    }
    PreferenceDomain domain(call.paths(), name);
    return verb == QStringLiteral("export") ? exportDomain(call, domain, name, arguments.at(2))
                                            : importDomain(call, domain, arguments.at(2));
}
