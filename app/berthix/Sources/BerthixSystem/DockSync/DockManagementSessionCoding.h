#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

#include <BerthixSystem/DockSync/BerthixDockManagementSession.h>

namespace BerthixSystem {

// A session file whose property list is well formed but is not a session: a required key missing, a value of the
// wrong type, an unknown phase.
class DockManagementSessionDecodingError : public std::runtime_error
{
public:
    explicit DockManagementSessionDecodingError(const QString &detail);
};

// The session file's form: a binary property list whose top-level dictionary is keyed by the record's field
// names, absent optional fields left out.
namespace DockManagementSessionCoding {

// Throws HostPlatform::PropertyListError for a value the property-list writer cannot carry.
QByteArray encode(const BerthixDockManagementSession &session);
// Throws HostPlatform::PropertyListError when the bytes are no property list, and
// DockManagementSessionDecodingError when they are not a session, or when the launch baseline is a property list
// whose top level is not a dictionary (no restore could ever use it). Keys of no field are ignored.
BerthixDockManagementSession decode(const QByteArray &bytes);

// The second copy of a session's launch baseline, written once when the session is first stored: "id" and
// "launchBaseline" only.
QByteArray encodeBaselineCopy(const BerthixDockManagementSession &session);
// What a copy stands for once its session file is lost: the same id and baseline, in `applying` with neither
// managed state nor fingerprint, which a restore reads as "a write whose content is not known may have reached
// the Dock". Throws as decode does.
BerthixDockManagementSession decodeBaselineCopy(const QByteArray &bytes);

} // namespace DockManagementSessionCoding

} // namespace BerthixSystem
